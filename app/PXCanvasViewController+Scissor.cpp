// The scissor tool bar: once a lasso outline is finished the interface hides
// and a bar with the cut, copy, clear and done commands slides up along the
// bottom edge. The bar is built on the first show and only moved afterwards.

#include "app/PXCanvasViewController.h"

#include "base/DeviceData.h"
#include "canvas/WDCanvas.h"
#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toolbar.h"

namespace {

// The bar's height is used for its shown frame and its hidden frame alike.
constexpr double kBarHeight = 44;
// Used for both the slide up and the slide down.
constexpr double kSlideSeconds = 0.2;

} // namespace

void PXCanvasViewController::showScissorView() {
    // The interface is hidden before the bar appears, on every call.
    hideInterface();
    const gfx::Rect bounds = view()->bounds();
    if (!scissorToolbar) {
        // The bar is first placed with its top at the bottom edge, just out of sight, so the
        // animation below slides it up.
        auto bar = std::make_shared<ui::Toolbar>(
            gfx::Rect{bounds.minX(), bounds.height(), bounds.width(), kBarHeight});
        const std::weak_ptr<PXCanvasViewController> weak = sharedController();
        // Each button calls the given member function on the screen, and does nothing once the
        // screen is gone.
        auto item = [weak](const char* title, void (PXCanvasViewController::*command)()) {
            return ui::BarButtonItem::withTitle(sys::localized(title),
                                                ui::BarButtonItemStyle::Bordered,
                                                [weak, command](ui::BarButtonItem&) {
                                                    if (auto self = weak.lock())
                                                        ((*self).*command)();
                                                });
        };
        const auto space = ui::BarButtonItem::flexibleSpace();
        bar->setItems({item("Cut", &PXCanvasViewController::cutLayerRegion), space,
                       item("Copy Layer", &PXCanvasViewController::copyLayerRegion), space,
                       item("Copy Canvas", &PXCanvasViewController::copyCanvasRegion), space,
                       item("Clear", &PXCanvasViewController::clearLayerRegion), space,
                       item("Done", &PXCanvasViewController::doneSicssor)});
        // Stretches with the view's width and keeps to the bottom when the view is resized.
        bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
        bar->setTranslucent(true);
        view()->addSubview(bar);
        scissorToolbar = bar;
        showScissorTool_ = false;
    }
    // The shown frame sits above the bottom safe-area inset: with a view height of 800 and an
    // inset of 34, the bar's top is 800 − 44 − 34 = 722.
    const double bottom = DeviceData::Instance()->safeAreaInsets().bottom;
    auto bar = scissorToolbar;
    const gfx::Rect shown{0, bounds.height() - kBarHeight - bottom, bounds.width(), kBarHeight};
    ui::View::animate(kSlideSeconds, 0, ui::AnimationCurve::EaseInOut, [this, bar, shown] {
        bar->setFrame(shown);
        // The flag is set only inside the animation block, after it was cleared when the bar was
        // first built.
        showScissorTool_ = true;
    });
}

// The animated flag is ignored; the bar always slides. The show flag is cleared at once, and again
// when the slide ends.
void PXCanvasViewController::dismissScissorView(bool /*animated*/) {
    showScissorTool_ = false;
    if (!scissorToolbar) {
        // With no bar yet built, the interface comes back at once.
        showInterface();
        return;
    }
    const gfx::Rect bounds = view()->bounds();
    auto bar = scissorToolbar;
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    ui::View::animate(
        kSlideSeconds, 0, ui::AnimationCurve::EaseInOut,
        [bar, bounds] {
            // Slides back to the same out-of-sight frame the bar is first built with.
            bar->setFrame({0, bounds.height(), bounds.width(), kBarHeight});
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->showScissorTool_ = false;
            // The interface returns only after the bar has left the screen.
            self->showInterface();
        });
}

void PXCanvasViewController::setShowScissorTool(bool show) {
    // The flag is set first, but both paths below set it again themselves.
    showScissorTool_ = show;
    if (show)
        showScissorView();
    else
        dismissScissorView(false);
}

namespace {

// Cut and both copies: the bar leaves at once, the interface stays hidden
// while the lifted piece is placed.
void moveBarAway(const std::shared_ptr<ui::Toolbar>& bar, const gfx::Rect& bounds) {
    if (!bar) return;
    // Running animations are removed and the move happens without animation, so a slide-up still
    // in progress cannot carry the bar back into view.
    ui::View::performWithoutAnimation([&] {
        bar->removeAllAnimations();
        bar->setFrame({0, bounds.height(), bounds.width(), kBarHeight});
    });
}

} // namespace

void PXCanvasViewController::cutLayerRegion() {
    moveBarAway(scissorToolbar, view()->bounds());
    // Cut and both copies clear the flag before the canvas acts, and they do not call
    // showInterface.
    showScissorTool_ = false;
    if (canvas_) canvas_->cutScissorRegion();
}

void PXCanvasViewController::copyLayerRegion() {
    moveBarAway(scissorToolbar, view()->bounds());
    showScissorTool_ = false;
    if (canvas_) canvas_->copyLayerScissorRegion();
}

void PXCanvasViewController::copyCanvasRegion() {
    moveBarAway(scissorToolbar, view()->bounds());
    showScissorTool_ = false;
    if (canvas_) canvas_->copyCanvasScissorRegion();
}

void PXCanvasViewController::clearLayerRegion() {
    // Clearing leaves the bar up, so further commands can follow on the same outline.
    if (canvas_) canvas_->clearScissorRegion();
}

void PXCanvasViewController::doneSicssor() {
    // Done dismisses the bar and restores the interface, then tells the canvas to finish.
    dismissScissorView(false);
    if (canvas_) canvas_->doneScissor();
}
