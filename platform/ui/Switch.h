#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off control. A tap (touch up inside) flips it and reports a value
// change; setting it from code reports nothing.
class Switch : public Control {
public:
    // The size every switch has, whatever frame it is given.
    static constexpr gfx::Size kSize{51, 31};

    explicit Switch(const gfx::Rect& frame = {});

    [[nodiscard]] bool isOn() const { return on_; }
    void setOn(bool on);
    [[nodiscard]] const Colour& onTintColour() const { return onTint_; }
    void setOnTintColour(const Colour& colour);

    void setFrame(const gfx::Rect& frame) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    bool on_ = false;
    Colour onTint_{0.3, 0.85, 0.39, 1};
};

} // namespace ui
