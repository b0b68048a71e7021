/*
 * Holds three float shifts that start at zero and are changed only by the factory or by decoding,
 * since there are no setters, and overrides sys::Object's equality, hash and description as well
 * as the coding interface.
 */
#pragma once

// A live hue, saturation and brightness shift of a layer's display.

#include "document/WDCoding.h"
#include "platform/sys/Object.h"

#include <memory>

class WDHueSaturation : public sys::Object, public WDCoding {
public:
    WDHueSaturation() = default;
    // Returns a new shared record holding the three arguments unchanged.
    static std::shared_ptr<WDHueSaturation> hueSaturationWithHue(float hue, float saturation,
                                                                 float brightness);

    [[nodiscard]] std::string className() const override { return "WDHueSaturation"; }
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;
    [[nodiscard]] std::string description() const override;
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

    [[nodiscard]] float hueShift() const { return hueShift_; }
    [[nodiscard]] float saturationShift() const { return saturationShift_; }
    [[nodiscard]] float brightnessShift() const { return brightnessShift_; }

private:
    // A default-constructed record equals hueSaturationWithHue(0, 0, 0).
    float hueShift_ = 0;
    float saturationShift_ = 0;
    float brightnessShift_ = 0;
};
