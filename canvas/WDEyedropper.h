#pragma once

// The loupe shown while a colour is picked from the painting: a ring filled
// with the colour under the finger, with a crosshair. It never takes
// touches, so the finger keeps dragging the canvas beneath it.

#include "platform/ui/View.h"

#include <memory>

class WDColor;

class WDEyedropper : public ui::View {
public:
    explicit WDEyedropper(const gfx::Rect& frame = {});

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Redraws only when the colour differs.
    void setColor(const std::shared_ptr<WDColor>& color);
    [[nodiscard]] float borderWidth() const { return borderWidth_; }
    void setBorderWidth(float width);
    // How many times the loupe was marked for redrawing by a colour change.
    [[nodiscard]] int colorRedisplayCount() const { return colorRedisplays_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    [[nodiscard]] bool pointInside(gfx::Point, const ui::Event*) const override { return false; }

private:
    float borderWidth_ = 0;
    std::shared_ptr<WDColor> color_;
    int colorRedisplays_ = 0;
};
