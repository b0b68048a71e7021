// The ruler and the compasses over the canvas: made on the first layout,
// re-centred on later ones, shown one at a time for the assist tool chosen.

#include "app/PXCanvasViewController.h"

#include "app/RulerPanPlacement.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"

#include <cmath>

namespace {

constexpr int64_t kRulerType = 2080;
constexpr int64_t kCompassesType = 2081;
constexpr double kRulerHeight = 140;
constexpr double kCompassesSide = 180;
// The ruler starts turned by 45°.
constexpr double kRulerStartRotation = 0.7853981633974483;
// The rotation handler's wrap-around step (2/π).
constexpr double kRotationWrap = 0.6366197723675814;

} // namespace

void PXCanvasViewController::initRuler(gfx::Size size) {
    const double W = size.width, H = size.height;
    if (rulerView_) {
        rulerView_->setCenter({W / 2, H / 2});
        return;
    }
    // Longer than the screen's diagonal, so it spans the screen at any angle.
    const double L = 1.3 * std::sqrt(W * W + H * H);
    rulerView_ = PXRulerView::create({(W - L) / 2, (H - kRulerHeight) / 2, L, kRulerHeight});
    rulerView_->setRootController(sharedController());
    view()->insertSubviewAbove(rulerView_, separatorView);
    rulerView_->setRotaion(kRulerStartRotation);
    rulerView_->setHidden(true);
}

void PXCanvasViewController::initCompasses(gfx::Size size) {
    const gfx::Point center{size.width / 2, size.height / 2};
    if (compassesView_) {
        compassesView_->setCenter(center);
        return;
    }
    compassesView_ = PXCompasses::create({0, 0, kCompassesSide, kCompassesSide});
    compassesView_->setCenter(center);
    compassesView_->setRootController(sharedController());
    // Directly above the separator, so below the ruler made before it.
    view()->insertSubviewAbove(compassesView_, separatorView);
    compassesView_->setHidden(true);
}

void PXCanvasViewController::showGuideForBrushType(int64_t brushType) {
    if (rulerView_) rulerView_->setHidden(brushType != kRulerType);
    if (compassesView_) compassesView_->setHidden(brushType != kCompassesType);
}

void PXCanvasViewController::panRuler(ui::GestureRecognizer& recognizer) {
    auto ruler = recognizer.view();
    if (!ruler) return;
    auto root = view();
    const gfx::Point location = recognizer.locationInView(root.get());
    if (recognizer.state() == ui::GestureState::Began) {
        rulerStartPoint = location;
        rulerStartCenter = ruler->center();
        return;
    }
    if (recognizer.state() != ui::GestureState::Changed) return;
    const gfx::Point dragged{rulerStartCenter.x + location.x - rulerStartPoint.x,
                             rulerStartCenter.y + location.y - rulerStartPoint.y};
    const double rotation = rulerView_ && ruler == rulerView_ ? rulerView_->rotaion() : 0;
    const RulerPanPlacement placed =
        rulerPanPlacement(rotation, dragged, rulerStartCenter, root->bounds().size);
    ruler->setCenter(placed.center);
    if (rulerView_ && ruler == rulerView_) rulerView_->setMoveDistance(placed.moveDistance);
}

void PXCanvasViewController::rotateRuler(ui::GestureRecognizer& recognizer) {
    auto* rotation = dynamic_cast<ui::RotationGestureRecognizer*>(&recognizer);
    if (!rotation || !rulerView_) return;
    double r = rotation->rotation();
    if (r <= 0) r += kRotationWrap;
    if (r > kRotationWrap) r -= kRotationWrap;
    rulerView_->setRotaion(r);
}
