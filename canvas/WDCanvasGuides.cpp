// WDCanvas: pulling a stroke onto the ruler or the compasses. The guides are
// views of the main screen; their geometry is in its root view's
// coordinates, which the canvas covers from its origin. A stroke that comes
// down near a guide starts on it and stays on it, on the side where it came
// down, until the finger lifts.

#include "canvas/GuideGeometry.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"

namespace {

// The ruler or compasses, when the screen shows it and it is switched on.
std::shared_ptr<PXRulerView> activeRuler(const std::shared_ptr<WDCanvasHost>& controller) {
    auto ruler = controller ? controller->rulerView() : nullptr;
    return ruler && ruler->rulerOn() ? ruler : nullptr;
}

std::shared_ptr<PXCompasses> activeCompasses(const std::shared_ptr<WDCanvasHost>& controller) {
    auto compasses = controller ? controller->compassesView() : nullptr;
    return compasses && compasses->compassesOn() ? compasses : nullptr;
}

} // namespace

gfx::Point WDCanvas::toGuideSpace(gfx::Point canvasPoint) const {
    const auto controller = controller_.lock();
    const auto root = controller ? controller->view() : nullptr;
    // Without a controller or a root view, the point passes through unchanged.
    return root ? convertPointToView(canvasPoint, root.get()) : canvasPoint;
}

gfx::Point WDCanvas::fromGuideSpace(gfx::Point rootPoint) const {
    const auto controller = controller_.lock();
    const auto root = controller ? controller->view() : nullptr;
    return root ? convertPointFromView(rootPoint, root.get()) : rootPoint;
}

// Both snapping flags are reset, then the ruler is tried before the compasses. When the ruler is
// on, the compasses never get the stroke, even if the touch misses the ruler.
gfx::Point WDCanvas::guideStrokeStart(gfx::Point canvasPoint) {
    rulerOnDraw_ = false;
    compassesOnDraw_ = false;
    const auto controller = controller_.lock();
    const gfx::Point p = toGuideSpace(canvasPoint);
    if (const auto ruler = activeRuler(controller)) {
        const auto snap =
            guides::rulerSnapTouchDown(ruler->line(), ruler->center(), ruler->bounds().height(), p);
        // The side is recorded even when the touch does not snap.
        rulerSign_ = snap.side;
        if (!snap.snapped) return canvasPoint;
        // The guide is dimmed to 0.7 while drawing; guideStrokeEnded restores full opacity.
        ruler->setAlpha(0.7);
        // The marker starts and ends at the snap point, in the ruler's own coordinates.
        const gfx::Point marker =
            ruler->convertPointFromView(snap.marker, ruler->superview().get());
        ruler->setStart(marker);
        ruler->setEnd(marker);
        ruler->setInDraw(true);
        ruler->setNeedsDisplay();
        rulerOnDraw_ = true;
        return fromGuideSpace(snap.point);
    }
    if (const auto compasses = activeCompasses(controller)) {
        const auto snapped =
            guides::compassesSnapTouchDown(compasses->center(), compasses->scaleRadius(), p);
        if (!snapped) return canvasPoint;
        compasses->setAlpha(0.7);
        compassesOnDraw_ = true;
        // compassesPoint_ holds the last point on the circle; compassesFollow takes it as the
        // previous position.
        compassesPoint_ = *snapped;
        const gfx::Point marker =
            compasses->convertPointFromView(*snapped, compasses->superview().get());
        compasses->setStart(marker);
        compasses->setEnd(marker);
        compasses->setInDraw(true);
        compasses->setNeedsDisplay();
        return fromGuideSpace(*snapped);
    }
    return canvasPoint;
}

// Called for each later touch; ending marks the final one and clears the in-draw flag. If the
// guide was switched off mid-stroke, the raw point is returned.
gfx::Point WDCanvas::guideStrokePoint(gfx::Point canvasPoint, bool ending) {
    const auto controller = controller_.lock();
    const gfx::Point p = toGuideSpace(canvasPoint);
    const auto ruler = activeRuler(controller);
    if (ruler && rulerOnDraw_) {
        const gfx::Point kept = guides::rulerFollow(ruler->line(), ruler->center(),
                                                    ruler->bounds().height(), rulerSign_, p);
        ruler->setEnd(ruler->convertPointFromView(kept, ruler->superview().get()));
        ruler->setInDraw(!ending);
        ruler->setNeedsDisplay();
        return fromGuideSpace(kept);
    }
    const auto compasses = activeCompasses(controller);
    if (compasses && compassesOnDraw_) {
        compassesPoint_ = guides::compassesFollow(compasses->center(), compasses->scaleRadius(), p,
                                                  compassesPoint_);
        compasses->setEnd(
            compasses->convertPointFromView(compassesPoint_, compasses->superview().get()));
        compasses->setInDraw(!ending);
        compasses->setNeedsDisplay();
        return fromGuideSpace(compassesPoint_);
    }
    return canvasPoint;
}

// Restores full opacity on both guides whether or not either took the stroke. The snapping flags
// are left for guideStrokeStart to reset.
void WDCanvas::guideStrokeEnded() {
    const auto controller = controller_.lock();
    if (!controller) return;
    if (auto ruler = controller->rulerView()) ruler->setAlpha(1.0);
    if (auto compasses = controller->compassesView()) compasses->setAlpha(1.0);
}
