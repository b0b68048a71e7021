/*
 * Runs the life of a controller: its view loads lazily, appearance callbacks pass on to its
 * children, and other controllers are presented over it. presentViewController puts the shown
 * controller's view, or a popover background holding a PopoverView, into the presenter's window.
 * It stores a Presentation on the shown controller and sets presented_ on the presenter's topmost
 * ancestor. dismissPresented undoes this in its finish closure. A file-wide count of animated
 * transitions makes present and dismiss refuse while one runs. interfaceChanged re-places popovers
 * and renews safe-area insets down the chain of presented controllers.
 */
#include "platform/ui/ViewController.h"

#include "platform/sys/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverBackgroundView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PopoverView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Shared by every controller. Raised when an animated present or dismiss starts and lowered in its
// animation's completion.
int transitionsInFlight = 0;
constexpr double kSlideDuration = 0.3;
constexpr double kFadeDuration = 0.2;
// Content of a popover whose controller asks for no size.
constexpr gfx::Size kDefaultPopoverSize{320, 480};

} // namespace

// Kept by the presented controller. presenting is weak, so the presentation does not keep its
// presenter alive.
struct ViewController::Presentation {
    std::weak_ptr<ViewController> presenting;
    ModalPresentationStyle style = ModalPresentationStyle::FullScreen;
    // What was put into the window: the content itself, or the popover's
    // background with the popover on it.
    ViewPtr container;
    std::shared_ptr<PopoverView> popover;
    std::weak_ptr<Window> window;
};

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (view_) view_->controller_.reset();
}

// loading_ stops recursion: a call to view() from inside loadView returns the still-null view.
// When loadView sets no view, a screen-sized one is made. viewDidLoad runs after loading_ is
// cleared.
const ViewPtr& ViewController::view() {
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_) setView(View::create(Screen::main().bounds()));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

// Moves the view's back-link, so the old view no longer names this controller.
void ViewController::setView(ViewPtr view) {
    if (view_) view_->controller_.reset();
    view_ = std::move(view);
    if (view_) view_->controller_ = weak_from_this();
}

void ViewController::loadView() { setView(View::create(Screen::main().bounds())); }

void ViewController::viewWillTransitionToSize(gfx::Size size) {
    for (const ViewControllerPtr& child : appearanceChildren())
        child->viewWillTransitionToSize(size);
    if (presented_) presented_->viewWillTransitionToSize(size);
}

void ViewController::viewSafeAreaInsetsDidChange() {}

void ViewController::setSafeAreaInsets(const EdgeInsets& insets) {
    // Unchanged insets are stored without a layout request or callback.
    const bool changed = insets.top != safeArea_.top || insets.left != safeArea_.left ||
                         insets.bottom != safeArea_.bottom || insets.right != safeArea_.right;
    safeArea_ = insets;
    if (!changed) return;
    if (view_) view_->setNeedsLayout();
    viewSafeAreaInsetsDidChange();
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    if (navigationItem_ && navigationItem_->changed) navigationItem_->changed();
}

void ViewController::setEditing(bool editing, bool /*animated*/) { editing_ = editing; }

NavigationItem& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return *navigationItem_;
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    toolbarItems_ = std::move(items);
    if (auto nav = navigationController()) nav->updateToolbar();
}

// Searches ancestors only, nearest first; a navigation controller does not find itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (ViewControllerPtr p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

void ViewController::adoptChild(const ViewControllerPtr& child) {
    if (child) child->parent_ = weak_from_this();
}

void ViewController::releaseChild(const ViewControllerPtr& child) {
    if (child) child->parent_.reset();
}

// Appearance -------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A repeated call in the same direction is ignored, so each will-callback comes once per
        // transition. Appearing loads the view before viewWillAppear.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
        view();
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)
            return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (const ViewControllerPtr& child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // Only a transition that has begun is completed. A settled state returns without reaching the
    // children.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const ViewControllerPtr& child : appearanceChildren())
        child->endAppearanceTransition();
}

bool ViewController::isTransitionRunning() { return transitionsInFlight > 0; }
void ViewController::transitionBegan() { ++transitionsInFlight; }
void ViewController::transitionEnded() {
    // Clamped, so an unmatched end cannot make the count negative.
    if (transitionsInFlight > 0) --transitionsInFlight;
}

// Presentation -----------------------------------------------------------------------

ViewControllerPtr ViewController::presentationRoot() {
    // Presentations hang from the topmost ancestor, so presenting from a child controller presents
    // from its container.
    ViewControllerPtr c = shared_from_this();
    while (ViewControllerPtr p = c->parent_.lock())
        c = p;
    return c;
}

ViewControllerPtr ViewController::presentingViewController() const {
    if (presentation_) return presentation_->presenting.lock();
    // A child of a presented container answers with the container's presenter.
    if (ViewControllerPtr p = parent_.lock()) return p->presentingViewController();
    return nullptr;
}

PopoverPresentationController& ViewController::popoverPresentationController() {
    if (!popoverPresentation_)
        popoverPresentation_ = std::make_shared<PopoverPresentationController>();
    return *popoverPresentation_;
}

// Only popovers on a phone adapt. Without a delegate they become full screen. With a delegate,
// None keeps the popover, and any other answer gives full screen.
ModalPresentationStyle ViewController::effectiveStyle(const ViewControllerPtr& controller) {
    const ModalPresentationStyle asked = controller->modalStyle_;
    if (asked != ModalPresentationStyle::Popover) return asked;
    if (Screen::main().userInterfaceIdiom() != UserInterfaceIdiom::Phone) return asked;
    auto& pc = controller->popoverPresentationController();
    ModalPresentationStyle adapted = ModalPresentationStyle::FullScreen;
    if (auto delegate = pc.delegate())
        adapted = delegate->adaptivePresentationStyleForPresentationController(pc);
    return adapted == ModalPresentationStyle::None ? asked : ModalPresentationStyle::FullScreen;
}

// Acts only on a popover whose window is still alive. A zero or negative preferred size falls back
// to 320x480.
void ViewController::placePresented() {
    if (!presentation_ || !presentation_->popover) return;
    auto window = presentation_->window.lock();
    if (!window) return;
    gfx::Size size = preferredContentSize();
    if (size.width <= 0 || size.height <= 0) size = kDefaultPopoverSize;
    auto& pc = popoverPresentationController();
    // Anchors inside bars move at layout: place against the current one.
    window->layoutIfNeeded();
    // The anchor stays a zero-size rectangle at the window's centre unless the source view is in
    // this same window.
    gfx::Rect anchor{window->bounds().center(), {0, 0}};
    if (ViewPtr source = pc.sourceView(); source && source->window() == window)
        anchor = source->convertRectToView(pc.sourceRect(), window.get());
    else
        sys::log("Popover without a source view in the window: shown at the centre");
    const PopoverPlacement placement =
        placePopover(anchor, size, window->bounds(), pc.permittedArrowDirections());
    // The chosen arrow is stored on the presentation controller so that it can be read from there.
    pc.arrow_ = placement.arrow;
    presentation_->popover->setPlacement(placement);
}

void ViewController::presentViewController(const ViewControllerPtr& controller, bool animated,
                                           Completion completion) {
    // The checks run in order: null controller, running transition, presenter already presenting,
    // controller already shown, no window. Each refusal logs and returns without running the
    // completion.
    if (!controller) return;
    if (isTransitionRunning()) {
        sys::log("Refusing to present while a transition is running");
        return;
    }
    ViewControllerPtr presenter = presentationRoot();
    if (presenter->presented_) {
        sys::log("Refusing to present: the controller already presents another");
        return;
    }
    // Already shown means presented elsewhere, a child of another controller, or with its view
    // already in a superview.
    if (controller->presentation_ || controller->parent_.lock() ||
        (controller->isViewLoaded() && controller->view_->superview())) {
        sys::log("Refusing to present a controller that is already shown");
        return;
    }
    std::shared_ptr<Window> window =
        presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
    if (!window) {
        sys::log("Refusing to present from a controller that is not in a window");
        return;
    }

    const ModalPresentationStyle style = presenter->effectiveStyle(controller);
    auto presentation = std::make_unique<Presentation>();
    presentation->presenting = presenter;
    presentation->style = style;
    presentation->window = window;
    // view() loads the content before any container is built around it.
    const ViewPtr& content = controller->view();
    if (style == ModalPresentationStyle::Popover) {
        auto background = std::make_shared<PopoverBackgroundView>(window->bounds());
        background->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        auto popover = std::make_shared<PopoverView>(content);
        background->addSubview(popover);
        std::weak_ptr<ViewController> weak = controller;
        // The delegate can veto. The dismissal passes tappedOutside true, so the delegate later
        // hears that the popover was dismissed.
        background->touchedOutside = [weak] {
            ViewControllerPtr shown = weak.lock();
            if (!shown || !shown->presentation_) return;
            auto& pc = shown->popoverPresentationController();
            if (auto delegate = pc.delegate();
                delegate && !delegate->popoverPresentationControllerShouldDismissPopover(pc))
                return;
            if (ViewControllerPtr from = shown->presentation_->presenting.lock())
                from->dismissPresented(true, {}, true);
        };
        presentation->container = background;
        presentation->popover = popover;
        // presentation_ must be set before placePresented, which returns early without it. Popover
        // content gets zero insets.
        controller->presentation_ = std::move(presentation);
        controller->setSafeAreaInsets({});
        controller->placePresented();
    } else {
        content->setFrame(window->bounds());
        content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        presentation->container = content;
        controller->presentation_ = std::move(presentation);
        controller->setSafeAreaInsets(Screen::main().safeAreaInsets());
        // Not shown as a popover, so any arrow from an earlier popover presentation no longer
        // applies.
        if (controller->popoverPresentation_)
            controller->popoverPresentation_->arrow_ = PopoverArrowDirectionUnknown;
    }
    // Set on the presentation root, which dismissPresented later clears.
    presenter->presented_ = controller;
    const ViewPtr container = controller->presentation_->container;
    window->addSubview(container);

    // Only full screen hides the presenter, so only then does it get disappear callbacks; a
    // popover leaves it appeared.
    const bool covers = style == ModalPresentationStyle::FullScreen;
    controller->beginAppearanceTransition(true, animated);
    if (covers) presenter->beginAppearanceTransition(false, animated);
    auto finish = [controller, presenter, covers, completion = std::move(completion)] {
        controller->endAppearanceTransition();
        if (covers) presenter->endAppearanceTransition();
        if (completion) completion();
    };
    // Without animation, appearance ends and the completion runs before this call returns.
    if (!animated) {
        finish();
        return;
    }
    transitionBegan();
    std::function<void()> changes;
    if (style == ModalPresentationStyle::FullScreen) {
        const gfx::Rect end = container->frame();
        // The start frame, one window height below, is set outside any enclosing animation block
        // so that it is not animated; the block below then slides the container up.
        View::performWithoutAnimation(
            [&] { container->setFrame(end.offsetBy(0, window->bounds().height())); });
        changes = [container, end] { container->setFrame(end); };
    } else {
        View::performWithoutAnimation([&] { container->setAlpha(0); });
        changes = [container] { container->setAlpha(1); };
    }
    // transitionBegan blocks other presents and dismissals until the completion. The finished flag
    // is ignored, so finish runs even when the animation is interrupted.
    View::animate(covers ? kSlideDuration : kFadeDuration, 0, AnimationCurve::EaseOut, changes,
                  [finish](bool) {
                      transitionEnded();
                      finish();
                  });
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    if (isTransitionRunning()) {
        // The transition's end settles the screen; nothing for a person to do.
        sys::logDebug("Refusing to dismiss while a transition is running");
        return;
    }
    // When this controller's root presents something, that is dismissed. Otherwise the walk up
    // looks for a controller that was presented, or one that hosts a popover.
    ViewControllerPtr root = presentationRoot();
    if (root->presented_) {
        root->dismissPresented(animated, std::move(completion), false);
        return;
    }
    for (ViewControllerPtr c = shared_from_this(); c; c = c->parent_.lock()) {
        if (c->presentation_) {
            if (ViewControllerPtr from = c->presentation_->presenting.lock()) {
                from->dismissPresented(animated, std::move(completion), false);
                return;
            }
        }
        if (auto popover = c->hostingPopover_.lock()) {
            popover->contentDismissed(animated, std::move(completion));
            return;
        }
    }
    sys::log("Nothing to dismiss");
}

void ViewController::dismissPresented(bool animated, Completion completion, bool tappedOutside) {
    ViewControllerPtr shown = presented_;
    if (!shown || !shown->presentation_) return;
    // Whatever the shown controller presents itself goes first, at once.
    if (shown->presented_) shown->dismissPresented(false, {}, false);

    Presentation& p = *shown->presentation_;
    const bool covers = p.style == ModalPresentationStyle::FullScreen;
    const ViewPtr container = p.container;
    // Tap handling and interaction are switched off so that taps during the fade cannot start a
    // second dismissal.
    if (auto background = std::dynamic_pointer_cast<PopoverBackgroundView>(container))
        background->touchedOutside = nullptr;
    container->setUserInteractionEnabled(false);

    shown->beginAppearanceTransition(false, animated);
    if (covers) beginAppearanceTransition(true, animated);
    ViewControllerPtr self = shared_from_this();
    auto finish = [self, shown, covers, container, tappedOutside,
                   completion = std::move(completion)] {
        // Interaction and alpha are restored because the container may be the shown controller's
        // own view, which can be presented again.
        container->removeFromSuperview();
        container->setUserInteractionEnabled(true);
        container->setAlpha(1);
        // Popover content sits inside the background container, so it is removed from its
        // superview separately.
        if (shown->isViewLoaded() && shown->view_ != container) shown->view_->removeFromSuperview();
        shown->presentation_.reset();
        // presented_ is cleared only when it still names this controller.
        if (self->presented_ == shown) self->presented_.reset();
        shown->endAppearanceTransition();
        if (covers) self->endAppearanceTransition();
        if (tappedOutside && shown->popoverPresentation_) {
            auto& pc = *shown->popoverPresentation_;
            if (auto delegate = pc.delegate())
                delegate->popoverPresentationControllerDidDismissPopover(pc);
        }
        if (completion) completion();
    };
    if (!animated) {
        finish();
        return;
    }
    transitionBegan();
    std::function<void()> changes;
    if (covers) {
        // Slides down by the container's own height, off the bottom of the screen.
        const gfx::Rect end = container->frame().offsetBy(0, container->frame().height());
        changes = [container, end] { container->setFrame(end); };
    } else {
        changes = [container] { container->setAlpha(0); };
    }
    View::animate(covers ? kSlideDuration : kFadeDuration, 0, AnimationCurve::EaseIn, changes,
                  [finish](bool) {
                      transitionEnded();
                      finish();
                  });
}

InterfaceOrientation ViewController::interfaceOrientation() const {
    // The window's, which answers the old orientation during will-rotate.
    if (view_)
        if (const auto window = view_->window()) return window->interfaceOrientation();
    return Screen::main().interfaceOrientation();
}

// Order: this controller, then its children, then the presented chain, each depth first.
void ViewController::collectVisibleControllers(std::vector<ViewControllerPtr>& out) {
    if (isVisible()) out.push_back(shared_from_this());
    for (const ViewControllerPtr& child : appearanceChildren())
        child->collectVisibleControllers(out);
    if (presented_) presented_->collectVisibleControllers(out);
}

void ViewController::interfaceChanged() {
    // Popovers are re-placed against the new layout, and full-screen presentations take the
    // screen's new insets. The call then passes down the presented chain.
    if (presentation_ && presentation_->popover)
        placePresented();
    else if (presentation_ && presentation_->style != ModalPresentationStyle::Popover)
        setSafeAreaInsets(Screen::main().safeAreaInsets());
    if (presented_) presented_->interfaceChanged();
}

} // namespace ui
