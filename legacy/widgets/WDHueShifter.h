#pragma once

// A horizontal control for a hue offset in −1..1: two hue strips, the upper
// one shifted by the offset and wrapping round, the lower one fixed, and a
// pointer that follows the finger. It sends touch-down and drag events while
// the value follows the finger and touch-up events at the end.

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"

#include <memory>

class WDHueIndicator;

class WDHueShifter : public ui::Control {
public:
    static constexpr int kStripHeight = 15;
    static constexpr double kTouchMargin = 10;

    explicit WDHueShifter(const gfx::Rect& frame = {});
    // As an interface file makes it: see-through, with its pointer.
    static std::shared_ptr<WDHueShifter> createFromInterfaceFile(const gfx::Rect& frame);

    [[nodiscard]] float floatValue() const { return value_; }
    // Stored as given (not clamped); only the pointer stays on the control.
    void setFloatValue(float value);
    [[nodiscard]] const std::shared_ptr<WDHueIndicator>& indicator() const { return indicator_; }
    // The strip once built (at the first drawing).
    [[nodiscard]] const gfx::ImagePtr& hueImage() const { return hueImage_; }
    // One strip of the width in whole pixels, 15 high: column i has hue
    // i / width at full saturation and brightness. None under a pixel wide.
    [[nodiscard]] static gfx::ImagePtr buildHueImage(double width);

    void computeValue(gfx::Point point);
    void positionIndicator();

    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;
    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    float value_ = 0;
    gfx::ImagePtr hueImage_;
    // The overlay faded for its width, kept between drawings.
    gfx::ImagePtr overlay_;
    std::shared_ptr<WDHueIndicator> indicator_;
};
