// The gradient tool on the main screen: opening the overlay over the hidden
// interface with the painting fitted into its frame, and closing it after
// Cancel, Done or a new interface size.

#include "app/PXCanvasViewController.h"

#include "app/PXToolButton.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/ui/View.h"
#include "screens/PXGradientBackground.h"

namespace {

constexpr int32_t kAssistTool = 3;
constexpr int32_t kNoAssistTool = -1;

} // namespace

// Hears the overlay and tells the screen, which it holds weakly.
class PXGradientToolDelegate : public PXGradientDelegate {
public:
    explicit PXGradientToolDelegate(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void gradientAdjustCancel() override {
        if (auto s = screen_.lock()) s->gradientAdjustCancel();
    }
    void gradientAdjustDone() override {
        if (auto s = screen_.lock()) s->gradientAdjustDone();
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

void PXCanvasViewController::loadGradientTool() {
    const auto current = painting();
    if (!current || !isViewLoaded()) return;
    hideInterface();
    const gfx::Rect bounds = view()->bounds();
    if (gradientBackgroundView) {
        // A new frame lays the overlay out again, which resets its stops and
        // its end handles.
        gradientBackgroundView->setFrame(bounds);
        gradientBackgroundView->setHidden(false);
    } else {
        gradientBackgroundView = PXGradientBackground::create(bounds);
        gradientBackgroundView->setBackgroundColour(ui::Colour::clear());
        gradientBackgroundView->setUserInteractionEnabled(true);
        view()->addSubview(gradientBackgroundView);
    }
    // The layer keeps a snapshot of its pixels that Cancel writes back and
    // Done records for undo.
    if (const auto& layer = current->storeActiveLayer()) layer->stateFramebufferForFilter();
    if (!gradientDelegate)
        gradientDelegate = std::make_shared<PXGradientToolDelegate>(sharedController());
    gradientBackgroundView->setDelegate(gradientDelegate);
    gradientBackgroundView->setPainting(current);
    gradientBackgroundView->updateGradient();
    if (canvas()) canvas()->scaleToFitRect(gradientBackgroundView->panelRect(), true);
}

void PXCanvasViewController::hideGradientTool() {
    showInterface();
    if (const auto current = painting()) current->clearPaintingActive();
    if (gradientBackgroundView) gradientBackgroundView->setHidden(true);
    if (canvas()) canvas()->scaleDocumentToFit(true);
    if (rulerTool && rulerTool->isSelected()) {
        auto none = std::make_shared<WDBrush>();
        none->setToolType(kAssistTool);
        none->setBrushType(kNoAssistTool);
        didSelectBrush(none);
    }
}

void PXCanvasViewController::gradientAdjustCancel() {
    if (const auto current = painting())
        if (const auto& layer = current->storeActiveLayer()) layer->filterCancel();
    hideGradientTool();
}

void PXCanvasViewController::gradientAdjustDone() {
    if (const auto current = painting())
        if (const auto& layer = current->storeActiveLayer()) layer->filterDone();
    hideGradientTool();
}

void PXCanvasViewController::dropGradientTool() {
    if (!gradientBackgroundView) return;
    // An edit still open is cancelled first: dropped as it stands, it would
    // leave the layer's snapshot open, the interface hidden and the
    // uncommitted gradient on the canvas.
    if (gradientBackgroundView->superview() && !gradientBackgroundView->isHidden())
        gradientAdjustCancel();
    gradientBackgroundView->removeFromSuperview();
    gradientBackgroundView.reset();
}
