// The one popover of the screen on a pad; full-screen presentation on a
// phone.

#include "app/PXCanvasViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"

namespace {

// Passes the platform's word that the popover closed on to the screen,
// which it holds weakly.
class PopoverListener : public ui::PopoverControllerDelegate {
public:
    // Takes the screen by weak pointer so that a popover still open cannot keep the screen alive
    // through its delegate.
    explicit PopoverListener(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override {
        // If the screen is already gone, the notice is dropped.
        if (auto screen = screen_.lock()) screen->popoverControllerDidDismissPopover(popover);
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

// The anchor's bounds less this much on every side.
constexpr double kAnchorInset = 10;

} // namespace

void PXCanvasViewController::showController(const std::shared_ptr<ui::ViewController>& content,
                                            const std::shared_ptr<ui::View>& anchor,
                                            bool animated) {
    // A null content controller is ignored, so nothing is shown on either device kind.
    if (!content) return;
    // On a pad the content goes into a popover; on every other idiom it is presented modally at
    // full screen, and only that path honours the animated flag.
    if (ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) {
        // A popover always animates.
        runPopoverWithController(content, anchor);
        return;
    }
    content->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(content, animated);
}

std::shared_ptr<ui::PopoverController>
PXCanvasViewController::runPopoverWithController(const std::shared_ptr<ui::ViewController>& content,
                                                 const std::shared_ptr<ui::View>& anchor) {
    // Only one popover is kept at a time: any current one is dismissed, without animation, before
    // the new one is built.
    hidePopovers();
    auto popover = ui::PopoverController::create(content);
    // The listener is made once and reused for every later popover of this screen.
    if (!popoverListener) popoverListener = std::make_shared<PopoverListener>(sharedController());
    popover->setDelegate(popoverListener);
    // Stored before presenting, so hidePopovers and popoverShows see the new popover at once.
    popoverController = popover;
    // With an anchor, its bounds shrink by 10 on each side: bounds (0, 0, 100, 40) give (10, 10,
    // 80, 20). Without one, an empty rect is used and the screen's own view hosts the popover.
    const gfx::Rect rect =
        (anchor ? anchor->bounds() : gfx::Rect{}).insetBy(kAnchorInset, kAnchorInset);
    popover->presentPopoverFromRect(rect, anchor ? anchor : view(),
                                    ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown,
                                    true);
    // A tip still showing is moved out from under it.
    if (tipLabel && tipLabel->isAnimating()) placeTip();
    return popover;
}

void PXCanvasViewController::hidePopovers() {
    if (!popoverController) return;
    // The member is cleared before the dismissal, so any code reacting to the dismissal already
    // finds no current popover.
    auto popover = std::move(popoverController);
    popoverController = nullptr;
    popover->dismissPopoverAnimated(false);
}

void PXCanvasViewController::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // Only the current popover clears the member, so a late notice from a replaced popover leaves
    // the newer one in place.
    if (popoverController.get() == &popover) popoverController = nullptr;
}

// Tests the current popover's content with isOfClass; nulls give false.
bool PXCanvasViewController::popoverShows(
    const std::function<bool(const ui::ViewController&)>& isOfClass,
    bool insideNavController) const {
    if (!popoverController) return false;
    const auto& content = popoverController->contentViewController();
    if (!content) return false;
    // When asked to look inside, a navigation controller is judged only by the controllers on its
    // stack, never by itself. Content of any other type falls through to the direct test below.
    if (insideNavController) {
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(content)) {
            for (const auto& controller : navigation->viewControllers())
                if (controller && isOfClass(*controller)) return true;
            return false;
        }
    }
    return isOfClass(*content);
}
