#pragma once

// A drop-shadow description: colour, blur radius, offset distance and the
// angle of the offset. Immutable, so a copy is the shadow itself.

#include "base/WDColor.h"

#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <functional>
#include <memory>

class WDShadow : public sys::Object {
public:
    WDShadow(std::shared_ptr<const WDColor> color, float radius, float offset, float angle);

    static std::shared_ptr<WDShadow> shadowWithColor(std::shared_ptr<const WDColor> color,
                                                     float radius, float offset, float angle);
    // The keyed-archive form: the colour (its dictionary) under
    // "WDShadowColorKey" and the floats under "WDShadowRadiusKey",
    // "WDShadowOffsetKey" and "WDShadowAngleKey".
    void encodeWithCoder(sys::Dictionary& coder) const;
    // A missing or damaged float reads 0, a missing colour black.
    static std::shared_ptr<WDShadow> initWithCoder(const sys::Dictionary& coder);

    [[nodiscard]] const std::shared_ptr<const WDColor>& color() const { return color_; }
    [[nodiscard]] float radius() const { return radius_; }
    [[nodiscard]] float offset() const { return offset_; }
    [[nodiscard]] float angle() const { return angle_; }

    // The same shadow with its colour adjusted.
    [[nodiscard]] std::shared_ptr<WDShadow> adjustColor(
        const std::function<std::shared_ptr<WDColor>(std::shared_ptr<const WDColor>)>& adjustment)
        const;

    [[nodiscard]] std::string className() const override { return "WDShadow"; }
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;

private:
    float radius_ = 0;
    float offset_ = 0;
    float angle_ = 0;
    std::shared_ptr<const WDColor> color_;
};
