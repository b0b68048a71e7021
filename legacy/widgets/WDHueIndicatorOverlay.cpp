/*
 * Draws the indicator's white frame as one path: a box around the colour square with a tip
 * reaching the bottom of the view, plus a smaller rect inside it. Filling even-odd cuts that rect
 * out, so the colour shows through. The same path shapes the shadow.
 */
#include "legacy/widgets/WDHueIndicatorOverlay.h"

#include "legacy/widgets/WDHueIndicator.h"
#include "platform/gfx/Context.h"

WDHueIndicatorOverlay::WDHueIndicatorOverlay(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    setUserInteractionEnabled(false);
    setShadowOpacity(0.5);
    setShadowRadius(1);
    setShadowOffset({0, 0});
    // The frame's outline casts the shadow, not the see-through view.
    setShadowPath(std::make_shared<gfx::Path>(framePath()));
}

gfx::Path WDHueIndicatorOverlay::framePath() const {
    const gfx::Rect square = WDHueIndicator::colorRect();
    // With the square at (7, 5, 17, 17), the box becomes (5, 3, 21, 20), so its lower edge sits at
    // 23 and the tip runs down to the bottom of the bounds, 32 in the factory size.
    gfx::Rect r = square.insetBy(-2, -2);
    r.size.height -= 1;
    gfx::Path path;
    path.moveTo({r.minX(), r.minY()});
    path.lineTo({r.maxX(), r.minY()});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.midX(), bounds().maxY()});
    path.lineTo({r.minX(), r.maxY()});
    path.closeSubpath();
    path.addRect(square.insetBy(1, 1));
    return path;
}

void WDHueIndicatorOverlay::drawRect(gfx::Context& context, const gfx::Rect&) {
    context.setFillColor(gfx::Color::white());
    context.fillPath(framePath(), gfx::FillRule::EvenOdd);
}
