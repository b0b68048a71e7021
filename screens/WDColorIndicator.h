#pragma once

// The circular marker that every colour control places over its track: a
// white ring with a soft shadow, filled with a colour when it has one. It
// never takes touches, so they reach the control beneath.
//
// Made with create() (or colorIndicator()), which adds the ring.

#include "platform/ui/View.h"

#include <memory>

class WDColor;

class WDColorIndicator : public ui::View {
public:
    // The side of colorIndicator().
    static constexpr double kSide = 25;
    static constexpr double kRingWidth = 3;

    explicit WDColorIndicator(const gfx::Rect& frame);
    static std::shared_ptr<WDColorIndicator> create(const gfx::Rect& frame);
    static std::shared_ptr<WDColorIndicator> colorIndicator();

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Redraws only when the colour is not equal to the one shown; nullptr
    // shows the ring alone.
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] bool alphaMode() const { return alphaMode_; }
    // A translucent colour is then drawn over a black and white mark so
    // that its transparency shows; takes effect at the next drawing.
    void setAlphaMode(bool alphaMode) { alphaMode_ = alphaMode; }
    [[nodiscard]] const ui::ViewPtr& ring() const { return ring_; }

    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<WDColor> color_;
    bool alphaMode_ = false;
    ui::ViewPtr ring_;
};
