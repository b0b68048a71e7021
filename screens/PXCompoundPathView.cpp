/*
 * Draws a compound path's subpaths as outlines in a view whose frame is fitted to the painting's
 * aspect inside its superview. The painting size and painting transform together give
 * scaleTransform_, which is rebuilt and redrawn whenever either changes.
 */
#include "screens/PXCompoundPathView.h"

#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"

namespace {

// The outline only: no handles, no node marks.
constexpr int32_t kOutlineDisplayMode = 0;

bool hasArea(gfx::Size size) { return size.width > 0 && size.height > 0; }

} // namespace

PXCompoundPathView::PXCompoundPathView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(ui::Colour::white());
}

void PXCompoundPathView::setCompoundPath(std::shared_ptr<WDCompoundPath> path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

void PXCompoundPathView::setPaintingSize(gfx::Size size) {
    if (size == paintingSize_) return;
    paintingSize_ = size;
    if (!hasArea(size)) return;
    if (auto parent = superview()) {
        const double sw = parent->bounds().width(), sh = parent->bounds().height();
        const double pw = size.width, ph = size.height;
        // A parent wider than the painting gives full height, centred across; a 400x200 parent and
        // a 100x100 painting give x = 100 and a 200x200 frame.
        if (sh > 0 && sw / sh > pw / ph) {
            const double x = (sw - sh * pw / ph) / 2;
            setFrame({x, 0, sw - 2 * x, sh});
        } else if (sw > 0) {
            const double y = (sh - sw * ph / pw) / 2;
            setFrame({0, y, sw, sh - 2 * y});
        }
    }
    updateScaleTransform();
}

void PXCompoundPathView::setPaintingTransform(const gfx::AffineTransform& transform) {
    paintingTransform_ = transform;
    updateScaleTransform();
}

void PXCompoundPathView::updateScaleTransform() {
    if (!hasArea(paintingSize_)) return;
    const double bw = bounds().width(), bh = bounds().height();
    if (!(bw > 0) || !(bh > 0)) return;
    const double pw = paintingSize_.width, ph = paintingSize_.height;
    float scale = 0, shiftX = 0, shiftY = 0;
    // Scale by the tighter axis and centre on the other: 300x100 bounds for a 100x100 painting
    // give scale 1 and shiftX 100.
    if (bw / bh > pw / ph) {
        scale = float(bh / ph);
        shiftX = float((bw - pw * scale) / 2);
    } else {
        scale = float(bw / pw);
        shiftY = float((bh - ph * scale) / 2);
    }
    scaleTransform_ = paintingTransform_.scaled(scale, scale).translated(shiftX, shiftY);
    setNeedsDisplay();
}

void PXCompoundPathView::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    if (!path_) return;
    for (const auto& subpath : path_->subpaths())
        if (subpath)
            subpath->drawInContext(context, kOutlineColour, false, scaleTransform_,
                                   kOutlineDisplayMode);
}
