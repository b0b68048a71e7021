#pragma once

// The pointer of the hue shifter: a colour square in a white frame with a
// tip pointing down, 32 points square. It takes no touches.

#include "platform/ui/View.h"

#include <memory>

class WDColor;
class WDHueIndicatorOverlay;

class WDHueIndicator : public ui::View {
public:
    explicit WDHueIndicator(const gfx::Rect& frame = {});
    // A white indicator of 32 × 32 points with its frame.
    static std::shared_ptr<WDHueIndicator> hueIndicator();

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] static gfx::Rect colorRect() { return {7, 5, 17, 17}; }
    [[nodiscard]] const std::shared_ptr<WDHueIndicatorOverlay>& overlay() const { return overlay_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<WDColor> color_;
    std::shared_ptr<WDHueIndicatorOverlay> overlay_;
};
