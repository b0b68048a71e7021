/*
 * Draws its content by calling the stored function with its own bounds, over no background colour.
 */
#include "tools/corepictures/DrawnView.h"

namespace corepictures {

DrawnView::DrawnView(const gfx::Rect& frame, Draw draw) : ui::View(frame), draw_(std::move(draw)) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

void DrawnView::drawRect(gfx::Context& context, const gfx::Rect&) { draw_(context, bounds()); }

} // namespace corepictures
