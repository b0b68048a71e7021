/*
 * Fills the stored path with the stored colour. Setting either one asks for a redraw, and an empty
 * path draws nothing.
 */
#include "legacy/widgets/WDPathView.h"

#include "platform/gfx/Context.h"

WDPathView::WDPathView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // Drawing only: the view takes no touches.
    setUserInteractionEnabled(false);
}

void WDPathView::setColor(const ui::Colour& color) {
    color_ = color;
    setNeedsDisplay();
}

void WDPathView::setPath(gfx::Path path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

void WDPathView::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (path_.isEmpty()) return;
    context.setFillColor(color_);
    context.fillPath(path_);
}
