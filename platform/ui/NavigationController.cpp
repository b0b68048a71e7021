/*
 * Keeps a stack of child view controllers and shows the top one under a NavigationBar, with a
 * Toolbar at the bottom. Push, pop, pop-to-root and setViewControllers change stack_ first, then
 * call transition. transition installs the new top's view, refreshes the bar and drives appearance
 * callbacks; when the motion ends, it removes the old view and releases controllers that left the
 * stack. Changes are refused while a transition runs. updateBar subscribes to the top item's
 * changed callback so edits reach the bar, and each update or the destructor clears the previous
 * subscription.
 */
#include "platform/ui/NavigationController.h"

#include "platform/gfx/Context.h"
#include "platform/sys/Log.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SharedViewTransition.h"

#include <algorithm>

namespace ui {

NavigationController::NavigationController(ViewControllerPtr root) {
    // A null root leaves the stack empty.
    if (root) stack_.push_back(std::move(root));
}

std::shared_ptr<NavigationController> NavigationController::create(ViewControllerPtr root) {
    auto nav = std::make_shared<NavigationController>(std::move(root));
    // Adoption runs after make_shared returns, once the controller is owned by a shared_ptr.
    for (const ViewControllerPtr& child : nav->stack_)
        nav->adoptChild(child);
    return nav;
}

NavigationController::~NavigationController() {
    // Detaches the callback that updateBar installed on the item still being observed.
    if (observedItem_) observedItem_->changed = nullptr;
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    // view() is called for its side effect: loading the view runs loadView, which creates bar_.
    view();
    return bar_;
}

void NavigationController::loadView() {
    setView(View::create(Screen::main().bounds()));
    bar_ = std::make_shared<NavigationBar>();
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The back button pops through a weak pointer, so the bar does not keep its controller alive.
    bar_->backAction = [weak] {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(weak.lock()))
            nav->popViewControllerAnimated(true);
    };
    bar_->setHidden(barHidden_);
    // Children made before the view are adopted now.
    for (const ViewControllerPtr& child : stack_)
        adoptChild(child);
    // Only the top controller's view is installed; the others get theirs when they become the top.
    if (ViewControllerPtr top = topViewController()) {
        top->view()->setFrame(contentFrame(*top));
        top->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view()->addSubview(top->view());
        top->setSafeAreaInsets(safeAreaInsets());
    }
    // The bar and toolbar are added after the content, so they sit above it.
    view()->addSubview(bar_);
    view()->addSubview(toolbar());
    updateBar();
}

const std::shared_ptr<Toolbar>& NavigationController::toolbar() {
    if (!toolbar_) {
        toolbar_ = std::make_shared<Toolbar>();
        toolbar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
        toolbar_->setHidden(toolbarHidden_);
    }
    return toolbar_;
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    if (toolbar_) toolbar_->setHidden(hidden);
    // The change applies at once; the toolbar's items are refreshed from the top controller and
    // the view is laid out again.
    updateToolbar();
    if (isViewLoaded()) view()->setNeedsLayout();
}

void NavigationController::updateToolbar() {
    if (!toolbar_) return;
    ViewControllerPtr top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<BarButtonItem::Ptr>{});
}

void NavigationController::viewWillLayoutSubviews() { layoutBarAndContent(); }

void NavigationController::layoutBarAndContent() {
    if (!bar_) return;
    // The bar sits just under the top safe-area inset at 44 points high. The toolbar sits just
    // above the bottom inset and is raised above any content views inserted since.
    bar_->setFrame({0, safeAreaInsets().top, view()->bounds().width(), NavigationBar::kHeight});
    if (toolbar_) {
        const gfx::Rect b = view()->bounds();
        toolbar_->setFrame({0, b.height() - safeAreaInsets().bottom - Toolbar::kHeight, b.width(),
                            Toolbar::kHeight});
        view()->bringSubviewToFront(toolbar_);
    }
    if (ViewControllerPtr top = topViewController(); top && top->isViewLoaded())
        if (!top->view()->isAnimating()) top->view()->setFrame(contentFrame(*top));
}

gfx::Rect NavigationController::contentFrame(const ViewController& child) {
    const gfx::Rect bounds = view()->bounds();
    // Controllers that extend under the top bar, and every child while the bar is hidden, get the
    // whole bounds. Others start below the inset plus the bar: with a 20-point inset and bounds
    // 480 high, the frame starts at 64 and is 416 high.
    if (child.extendsUnderTopBar() || barHidden_) return bounds;
    const double top = safeAreaInsets().top + NavigationBar::kHeight;
    return {bounds.minX(), bounds.minY() + top, bounds.width(),
            std::max(0.0, bounds.height() - top)};
}

void NavigationController::viewSafeAreaInsetsDidChange() {
    for (const ViewControllerPtr& child : stack_)
        child->setSafeAreaInsets(safeAreaInsets());
    if (isViewLoaded()) view()->setNeedsLayout();
}

std::vector<ViewControllerPtr> NavigationController::appearanceChildren() const {
    if (stack_.empty()) return {};
    // Only the top child gets appearance callbacks forwarded from this container.
    return {stack_.back()};
}

ViewControllerPtr NavigationController::visibleViewController() const {
    // A controller on the stack presents through this container, so what is
    // presented over the stack is this controller's own presentation.
    if (ViewControllerPtr presented = presentedViewController()) return presented;
    ViewControllerPtr top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

gfx::Size NavigationController::preferredContentSize() const {
    ViewControllerPtr top = topViewController();
    gfx::Size size = top ? top->preferredContentSize() : ViewController::preferredContentSize();
    // A size with zero or negative width or height is passed through unchanged; otherwise the
    // heights of the visible bars are added.
    if (size.width <= 0 || size.height <= 0) return size;
    if (!barHidden_) size.height += NavigationBar::kHeight;
    if (!toolbarHidden_) size.height += Toolbar::kHeight;
    return size;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    barHidden_ = hidden;
    // Children laid below the bar take the room it leaves.
    if (isViewLoaded()) view()->setNeedsLayout();
    if (!bar_) return;
    if (!animated) {
        bar_->setHidden(hidden);
        return;
    }
    bar_->setHidden(false);
    // The bar first jumps to the opposite alpha so the fade can run either way: hiding goes from 1
    // to 0 and showing from 0 to 1, with the bar unhidden meanwhile.
    View::performWithoutAnimation([&] { bar_->setAlpha(hidden ? 1 : 0); });
    std::shared_ptr<NavigationBar> bar = bar_;
    View::animate(
        NavigationBar::kHideShowDuration, 0, AnimationCurve::EaseInOut,
        [bar, hidden] { bar->setAlpha(hidden ? 0 : 1); },
        [bar, hidden, weak = weak_from_this()](bool) {
            auto nav = std::dynamic_pointer_cast<NavigationController>(weak.lock());
            // If the bar was toggled again during the fade, this stale completion does nothing.
            if (!nav || nav->barHidden_ != hidden) return;
            bar->setHidden(hidden);
            bar->setAlpha(1);
        });
}

void NavigationController::updateBar() {
    if (!bar_) return;
    if (observedItem_) observedItem_->changed = nullptr;
    observedItem_ = nullptr;
    ViewControllerPtr top = topViewController();
    if (!top) {
        bar_->showItem(nullptr, {}, std::nullopt);
        return;
    }
    NavigationItem& item = top->navigationItem();
    std::optional<std::string> back;
    // The back title is the title of the controller just below the top; with one controller there
    // is none, so no back button.
    if (stack_.size() > 1) back = stack_[stack_.size() - 2]->title();
    bar_->showItem(&item, top->title(), back);
    updateToolbar();
    observedItem_ = &item;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Any change to the top item rebuilds the bar through this weak callback.
    item.changed = [weak] {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(weak.lock()))
            nav->updateBar();
    };
}

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated) {
    if (!controller) return;
    if (isTransitionRunning()) {
        sys::log("Refusing to push while a transition is running");
        return;
    }
    // A controller that has a parent, is already on the stack or is presented is refused, so one
    // controller never appears in two places.
    if (controller->parentViewController() ||
        std::find(stack_.begin(), stack_.end(), controller) != stack_.end() ||
        controller->presentingViewController()) {
        sys::log("Refusing to push a controller that is already shown");
        return;
    }
    ViewControllerPtr from = topViewController();
    stack_.push_back(controller);
    adoptChild(controller);
    // from is null when the stack was empty; a push releases nothing.
    transition(from, true, animated, {});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    if (isTransitionRunning()) {
        sys::log("Refusing to pop while a transition is running");
        return nullptr;
    }
    ViewControllerPtr from = stack_.back();
    stack_.pop_back();
    // The popped controller is released when the transition ends, not now, so its view can slide
    // out first.
    transition(from, false, animated, {from});
    return from;
}

std::vector<ViewControllerPtr>
NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return {};
    if (isTransitionRunning()) {
        sys::log("Refusing to pop while a transition is running");
        return {};
    }
    // Every controller above the root is popped and released together; the animation shows only
    // the old top leaving.
    std::vector<ViewControllerPtr> popped(stack_.begin() + 1, stack_.end());
    ViewControllerPtr from = stack_.back();
    stack_.resize(1);
    transition(from, false, animated, popped);
    return popped;
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers,
                                              bool animated) {
    if (isTransitionRunning()) {
        sys::log("Refusing to replace the controllers while a transition is running");
        return;
    }
    ViewControllerPtr from = topViewController();
    // Controllers missing from the new list are released after the transition; those kept are
    // adopted again.
    std::vector<ViewControllerPtr> released;
    for (const ViewControllerPtr& old : stack_)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            released.push_back(old);
    stack_ = std::move(controllers);
    for (const ViewControllerPtr& child : stack_)
        adoptChild(child);
    // Runs as a push when the old top is still in the new stack or the new stack has more than one
    // controller. For example, replacing [A, B] with [C] runs backward, and replacing it with [A,
    // B, C] runs forward.
    const bool forward =
        std::find(stack_.begin(), stack_.end(), from) != stack_.end() || stack_.size() > 1;
    transition(from, forward, animated, std::move(released));
}

void NavigationController::transition(const ViewControllerPtr& from, bool forward, bool animated,
                                      std::vector<ViewControllerPtr> released) {
    ViewControllerPtr to = topViewController();
    auto releaseAll = [released] {
        for (const ViewControllerPtr& c : released)
            releaseChild(c);
    };
    // Without a loaded view, or when the top did not change, nothing moves; only the bar and the
    // releases are handled.
    if (!isViewLoaded() || from == to) {
        updateBar();
        releaseAll();
        return;
    }
    const ViewPtr& container = view();
    const gfx::Rect bounds = container->bounds();
    const gfx::Rect toFrame = to ? contentFrame(*to) : bounds;
    const gfx::Rect fromFrame = from ? contentFrame(*from) : bounds;
    if (to) {
        to->view()->setFrame(toFrame);
        to->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        to->setSafeAreaInsets(safeAreaInsets());
        // The new view goes under the bar so the bar stays in front.
        container->insertSubviewBelow(to->view(), bar_);
    }
    updateBar();
    const bool visible = isVisible();
    // Appearance callbacks are sent only while this container is visible, and each begin here is
    // matched by an end in finish.
    if (visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    auto finish = [from, to, visible, releaseAll, fromFrame] {
        if (from && from->isViewLoaded()) {
            from->view()->removeFromSuperview();
            // After removal, the old view gets its content frame back without animation, ready if
            // it is shown again.
            View::performWithoutAnimation([&] { from->view()->setFrame(fromFrame); });
        }
        if (visible) {
            if (from) from->endAppearanceTransition();
            if (to) to->endAppearanceTransition();
        }
        releaseAll();
    };
    // Unanimated changes, and changes with no controller on one side, finish at once.
    if (!animated || !from || !to) {
        finish();
        return;
    }
    // If either side takes part in shared-view transitions, a fade with a moving picture replaces
    // the slide.
    if (dynamic_cast<SharedViewTransitionParticipant*>(from.get()) ||
        dynamic_cast<SharedViewTransitionParticipant*>(to.get())) {
        sharedViewTransition(from, to, finish);
        return;
    }
    // The new screen slides in from the side it comes from.
    const double w = bounds.width();
    const ViewPtr toView = to->view();
    const ViewPtr fromView = from->view();
    View::performWithoutAnimation(
        [&] { toView->setFrame(toFrame.offsetBy(forward ? w : -w * 0.3, 0)); });
    // On a pop the old view is raised above the new one so it slides off over it.
    if (!forward) container->insertSubviewAbove(fromView, toView);
    // Paired with transitionEnded in the completion below.
    transitionBegan();
    View::animate(
        kPushDuration, 0, AnimationCurve::EaseOut,
        [=] {
            toView->setFrame(toFrame);
            fromView->setFrame(fromFrame.offsetBy(forward ? -w * 0.3 : w, 0));
        },
        [finish](bool) {
            transitionEnded();
            finish();
        });
}

namespace {

// Where a participant's travelling view lies, in the container.
std::optional<gfx::Rect> sharedFrame(const ViewControllerPtr& controller, const View& container) {
    auto* participant = dynamic_cast<SharedViewTransitionParticipant*>(controller.get());
    ViewPtr shared = participant ? participant->viewForSharedViewTransition() : nullptr;
    if (!shared) return std::nullopt;
    ViewPtr parent = shared->superview();
    // A shared view with no superview is taken to lie in the controller's root view.
    if (!parent) parent = controller->view();
    return parent->convertRectToView(shared->frame(), &container);
}

// The part of a screen under a rectangle (in the screen's coordinates).
ViewPtr pictureOf(View& screen, const gfx::Rect& rect) {
    const double scale = Screen::main().scale();
    auto whole = renderToImage(screen, scale);
    // If rendering fails, a plain grey view with the same frame is used as the picture.
    if (!whole.ok()) {
        auto stand = View::create(rect);
        stand->setBackgroundColour(Colour::grey(0.8));
        return stand;
    }
    auto context = gfx::Context::imageContext(rect.size, scale);
    // The whole render is drawn shifted by the rectangle's origin, so only the part under the
    // rectangle lands in the smaller context.
    context->drawImage(**whole, {{-rect.minX(), -rect.minY()}, screen.bounds().size});
    auto picture = std::make_shared<ImageView>(context->makeImage());
    picture->setFrame(rect);
    return picture;
}

} // namespace

void NavigationController::sharedViewTransition(const ViewControllerPtr& from,
                                                const ViewControllerPtr& to,
                                                std::function<void()> finish) {
    const ViewPtr& container = view();
    const ViewPtr toView = to->view();
    const ViewPtr fromView = from->view();
    // The new screen is laid over the old one and faded in rather than slid.
    container->insertSubviewAbove(toView, fromView);
    const std::optional<gfx::Rect> source = sharedFrame(from, *container);
    const std::optional<gfx::Rect> target = sharedFrame(to, *container);
    ViewPtr picture;
    if (source || target) {
        // The picture is cut from the old screen at the source frame, or at the target frame when
        // only the new side has a shared view. It floats above both screens.
        const gfx::Rect start = source.value_or(*target);
        picture = pictureOf(*fromView, fromView->convertRectFromView(start, container.get()));
        picture->setFrame(start);
        picture->setUserInteractionEnabled(false);
        container->insertSubviewAbove(picture, toView);
    }
    // Without a place to land on, the picture fades with the old screen.
    const bool lands = target.has_value();
    // With a target, the picture moves there and stays opaque; without one, it stays where it
    // started and fades out.
    const gfx::Rect end = target.value_or(source.value_or(gfx::Rect{}));
    View::performWithoutAnimation([&] { toView->setAlpha(0); });
    transitionBegan();
    View::animate(
        kPushDuration, 0, AnimationCurve::EaseInOut,
        [=] {
            toView->setAlpha(1);
            if (picture) {
                picture->setFrame(end);
                if (!lands) picture->setAlpha(0);
            }
        },
        [=](bool) {
            transitionEnded();
            if (picture) picture->removeFromSuperview();
            View::performWithoutAnimation([&] { toView->setAlpha(1); });
            finish();
            // Participants are told only after finish has removed the old view and ended the
            // appearance transitions.
            for (const ViewControllerPtr& c : {from, to})
                if (auto* p = dynamic_cast<SharedViewTransitionParticipant*>(c.get()))
                    p->sharedViewTransitionDidEnd();
        });
}

} // namespace ui
