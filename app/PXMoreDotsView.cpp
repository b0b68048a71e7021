#include "app/PXMoreDotsView.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

PXMoreDotsView::PXMoreDotsView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(std::nullopt);
    setOpaque(false);
}

void PXMoreDotsView::setSelected(bool selected) {
    selected_ = selected;
    setNeedsDisplay();
}

void PXMoreDotsView::setDotColor(const ui::Colour& colour) {
    dotColor_ = colour;
    setNeedsDisplay();
}

void PXMoreDotsView::setSelectColor(const ui::Colour& colour) {
    selectColor_ = colour;
    setNeedsDisplay();
}

void PXMoreDotsView::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    const int64_t n = dotCount_;
    if (n < 2) return;
    context.save();
    // The dots sit in the middle 30% of the width; each gap is 3.5 radii
    // wide (4.5 from centre to centre) with 2.5 radii of margin at the ends.
    const float w = float(bounds().width());
    const float h = float(bounds().height());
    const float m = w * 0.7f * 0.5f;
    const float r = (w - 2 * m) / (3.5f * float(n) + 2.5f);
    const float y = h / 2;
    float x = m + 2.5f * r;
    context.setFillColor(selected_ ? selectColor_ : dotColor_);
    for (int64_t i = 0; i < n; ++i) {
        context.fillPath(gfx::Path::ellipse({double(x) - r, double(y) - r, 2.0 * r, 2.0 * r}));
        x += 4.5f * r;
    }
    context.restore();
}
