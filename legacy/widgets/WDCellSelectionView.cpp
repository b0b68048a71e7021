/*
 * Draws a two-colour gradient from top to bottom over the whole view; each colour setter asks for
 * a redraw, so the next drawRect uses the new colour.
 */
#include "legacy/widgets/WDCellSelectionView.h"

#include "platform/gfx/Context.h"

WDCellSelectionView::WDCellSelectionView(const gfx::Rect& frame) : ui::View(frame) {
    rebuildGradient();
}

void WDCellSelectionView::setStartColor(const gfx::Color& color) {
    startColor_ = color;
    rebuildGradient();
}

void WDCellSelectionView::setEndColor(const gfx::Color& color) {
    endColor_ = color;
    rebuildGradient();
}

void WDCellSelectionView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.save();
    // The gradient extends past both ends, so clipping to the bounds keeps the end colours inside
    // the view.
    context.clipToRect(b);
    context.drawLinearGradient(gfx::Gradient::evenlySpaced({startColor_, endColor_}),
                               {b.midX(), b.minY()}, {b.midX(), b.maxY()},
                               gfx::GradientExtend::Both);
    context.restore();
}
