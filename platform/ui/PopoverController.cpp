/*
 * Shows a content controller's view inside a PopoverView, laid over a PopoverBackgroundView that
 * fills the window, and takes both down again. presentPopoverFromRect builds the two views, places
 * them through placePopover, watches the screen and fades the catcher in, and place reruns the
 * placement when the size or screen changes. Every way out (a tap outside, dismissPopoverAnimated,
 * the content dismissing itself) goes through close. close clears background_ at once, so
 * isPopoverVisible turns false before any fade. Lambdas holding shared_from_this keep the
 * controller alive while it is shown and until close has finished.
 */
#include "platform/ui/PopoverController.h"

#include "platform/sys/Log.h"
#include "platform/ui/PopoverBackgroundView.h"
#include "platform/ui/PopoverView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kFadeDuration = 0.2;
constexpr gfx::Size kDefaultSize{320, 480};
} // namespace

std::shared_ptr<PopoverController> PopoverController::create(ViewControllerPtr content) {
    std::shared_ptr<PopoverController> popover(new PopoverController(std::move(content)));
    // The back link needs the shared_ptr, which exists only once construction is over, so building
    // goes through create.
    if (popover->content_) popover->content_->hostingPopover_ = popover;
    return popover;
}

PopoverController::~PopoverController() {
    if (screenObserver_) Screen::main().removeObserver(screenObserver_);
}

gfx::Size PopoverController::popoverContentSize() const {
    if (contentSize_) return *contentSize_;
    gfx::Size size = content_ ? content_->preferredContentSize() : gfx::Size{};
    // A non-positive width or height falls back to the default: a preferred 300 by 0 gives 320 by
    // 480, not 300 by 480.
    if (size.width <= 0 || size.height <= 0) size = kDefaultSize;
    return size;
}

void PopoverController::setPopoverContentSize(gfx::Size size) {
    contentSize_ = size;
    // A shown popover is resized at once; while hidden, place returns early and the size waits for
    // the next show.
    place();
}

std::vector<ViewPtr> PopoverController::passthroughViews() const {
    std::vector<ViewPtr> views;
    for (const auto& weak : passthrough_)
        if (ViewPtr view = weak.lock()) views.push_back(view);
    return views;
}

void PopoverController::setPassthroughViews(const std::vector<ViewPtr>& views) {
    passthrough_.assign(views.begin(), views.end());
    if (background_) background_->passthroughViews = passthrough_;
}

std::optional<gfx::Rect> PopoverController::popoverFrame() const {
    if (!popover_ || !background_ || !background_->window()) return std::nullopt;
    return popover_->convertRectToView(popover_->bounds(), nullptr);
}

void PopoverController::place() {
    if (!popover_ || !background_) return;
    ViewPtr anchor = anchorView_.lock();
    auto window = background_->window();
    if (!window) return;
    // Anchors inside bars move at layout: place against the current one.
    window->layoutIfNeeded();
    // Without a live anchor in this same window, the popover points at a zero-size rectangle at
    // the window's centre.
    gfx::Rect rect{window->bounds().center(), {0, 0}};
    if (anchor && anchor->window() == window)
        rect = anchor->convertRectToView(anchorRect_, window.get());
    const PopoverPlacement placement =
        placePopover(rect, popoverContentSize(), window->bounds(), arrows_);
    arrow_ = placement.arrow;
    popover_->setPlacement(placement);
}

void PopoverController::presentPopoverFromRect(const gfx::Rect& rect, const ViewPtr& view,
                                               unsigned arrows, bool animated) {
    if (!content_) return;
    std::shared_ptr<Window> window = view ? view->window() : nullptr;
    if (!window) {
        sys::log("Refusing to show a popover from a view that is not in a window");
        return;
    }
    // Showing again closes the old popover without a fade and without telling the delegate (report
    // false).
    if (isPopoverVisible()) close(false, false, {});
    // Checked after that close, which takes the content view out of its superview, so presenting
    // the same popover twice passes.
    if (content_->isViewLoaded() && content_->view()->superview()) {
        sys::log("Refusing to show a popover whose content is already shown");
        return;
    }
    anchorView_ = view;
    anchorRect_ = rect;
    arrows_ = arrows;
    background_ = std::make_shared<PopoverBackgroundView>(window->bounds());
    background_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    background_->passthroughViews = passthrough_;
    popover_ = std::make_shared<PopoverView>(content_->view());
    background_->addSubview(popover_);
    window->addSubview(background_);
    content_->setSafeAreaInsets({});
    place();
    std::weak_ptr<PopoverController> weak = weak_from_this();
    if (!screenObserver_)
        screenObserver_ = Screen::main().addObserver([weak](const Screen&) {
            if (auto popover = weak.lock()) popover->place();
        });

    // The popover keeps itself alive while shown, through its catcher.
    std::shared_ptr<PopoverController> self = shared_from_this();
    // The catcher's handler owns the controller; close clears the handler, ending that ownership.
    background_->touchedOutside = [self] {
        if (auto delegate = self->delegate();
            delegate && !delegate->popoverControllerShouldDismissPopover(*self))
            return;
        self->close(true, true, {});
    };

    content_->beginAppearanceTransition(true, animated);
    if (!animated) {
        content_->endAppearanceTransition();
        return;
    }
    // When the fade ends, only a showing that is still current ends its appearance transition; one
    // closed or replaced meanwhile leaves the ending of the transition to close.
    std::shared_ptr<PopoverBackgroundView> shown = background_;
    View::performWithoutAnimation([&] { shown->setAlpha(0); });
    View::animate(
        kFadeDuration, 0, AnimationCurve::EaseOut, [shown] { shown->setAlpha(1); },
        [self, shown](bool) {
            if (self->background_ == shown) self->content_->endAppearanceTransition();
        });
}

void PopoverController::dismissPopoverAnimated(bool animated) { close(animated, false, {}); }

void PopoverController::contentDismissed(bool animated, ViewController::Completion completion) {
    close(animated, true, std::move(completion));
}

void PopoverController::close(bool animated, bool report, ViewController::Completion completion) {
    if (!background_) return;
    // Moving the members out first makes isPopoverVisible false and makes a second close do
    // nothing, even during the fade.
    std::shared_ptr<PopoverBackgroundView> background = std::move(background_);
    std::shared_ptr<PopoverView> popover = std::move(popover_);
    // Stops taps during the fade-out from closing again, and breaks the ownership loop between
    // controller and catcher.
    background->touchedOutside = nullptr;
    background->setUserInteractionEnabled(false);
    if (screenObserver_) Screen::main().removeObserver(screenObserver_);
    screenObserver_ = 0;
    // Held until the end, so the delegate hears from a live popover.
    std::shared_ptr<PopoverController> self = shared_from_this();
    content_->beginAppearanceTransition(false, animated);
    auto finish = [self, background, report, completion = std::move(completion)] {
        background->removeFromSuperview();
        if (self->content_->isViewLoaded()) self->content_->view()->removeFromSuperview();
        self->content_->endAppearanceTransition();
        // report is true for a tap outside and for contentDismissed, never for
        // dismissPopoverAnimated.
        if (report) {
            if (auto delegate = self->delegate())
                delegate->popoverControllerDidDismissPopover(*self);
        }
        if (completion) completion();
    };
    if (!animated) {
        finish();
        return;
    }
    View::animate(
        kFadeDuration, 0, AnimationCurve::EaseIn, [background] { background->setAlpha(0); },
        [finish](bool) { finish(); });
}

} // namespace ui
