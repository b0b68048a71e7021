/*
 * Draws a single path filled with a single colour. Each setter stores its value and marks the view
 * for redraw. drawRect fills the whole stored path whatever rect it is asked to draw.
 */
#include "app/PXGlueShapeView.h"

#include "platform/gfx/Context.h"

void PXGlueShapeView::setPath(gfx::Path path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

void PXGlueShapeView::setFillColour(const ui::Colour& colour) {
    fill_ = colour;
    setNeedsDisplay();
}

void PXGlueShapeView::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    context.setFillColor(fill_);
    context.fillPath(path_);
}
