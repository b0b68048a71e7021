#include "platform/ui/NavigationController.h"

#include "platform/sys/Log.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace ui {

NavigationController::NavigationController(ViewControllerPtr root) {
    if (root) stack_.push_back(std::move(root));
}

std::shared_ptr<NavigationController> NavigationController::create(ViewControllerPtr root) {
    auto nav = std::make_shared<NavigationController>(std::move(root));
    for (const ViewControllerPtr& child : nav->stack_)
        nav->adoptChild(child);
    return nav;
}

NavigationController::~NavigationController() {
    if (observedItem_) observedItem_->changed = nullptr;
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    view();
    return bar_;
}

void NavigationController::loadView() {
    setView(View::create(Screen::main().bounds()));
    bar_ = std::make_shared<NavigationBar>();
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    std::weak_ptr<ViewController> weak = weak_from_this();
    bar_->backAction = [weak] {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(weak.lock()))
            nav->popViewControllerAnimated(true);
    };
    bar_->setHidden(barHidden_);
    // Children made before the view are adopted now.
    for (const ViewControllerPtr& child : stack_)
        adoptChild(child);
    if (ViewControllerPtr top = topViewController()) {
        top->view()->setFrame(view()->bounds());
        top->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view()->addSubview(top->view());
        top->setSafeAreaInsets(safeAreaInsets());
    }
    view()->addSubview(bar_);
    updateBar();
}

void NavigationController::viewWillLayoutSubviews() { layoutBarAndContent(); }

void NavigationController::layoutBarAndContent() {
    if (!bar_) return;
    bar_->setFrame({0, safeAreaInsets().top, view()->bounds().width(), NavigationBar::kHeight});
    if (ViewControllerPtr top = topViewController(); top && top->isViewLoaded())
        if (!top->view()->isAnimating()) top->view()->setFrame(view()->bounds());
}

void NavigationController::viewSafeAreaInsetsDidChange() {
    for (const ViewControllerPtr& child : stack_)
        child->setSafeAreaInsets(safeAreaInsets());
    if (isViewLoaded()) view()->setNeedsLayout();
}

std::vector<ViewControllerPtr> NavigationController::appearanceChildren() const {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

ViewControllerPtr NavigationController::visibleViewController() const {
    ViewControllerPtr top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

gfx::Size NavigationController::preferredContentSize() const {
    ViewControllerPtr top = topViewController();
    gfx::Size size = top ? top->preferredContentSize() : ViewController::preferredContentSize();
    if (size.width <= 0 || size.height <= 0) return size;
    if (!barHidden_) size.height += NavigationBar::kHeight;
    return size;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    barHidden_ = hidden;
    if (!bar_) return;
    if (!animated) {
        bar_->setHidden(hidden);
        return;
    }
    bar_->setHidden(false);
    View::performWithoutAnimation([&] { bar_->setAlpha(hidden ? 1 : 0); });
    std::shared_ptr<NavigationBar> bar = bar_;
    View::animate(
        NavigationBar::kHideShowDuration, 0, AnimationCurve::EaseInOut,
        [bar, hidden] { bar->setAlpha(hidden ? 0 : 1); },
        [bar, hidden, weak = weak_from_this()](bool) {
            auto nav = std::dynamic_pointer_cast<NavigationController>(weak.lock());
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
    if (stack_.size() > 1) back = stack_[stack_.size() - 2]->title();
    bar_->showItem(&item, top->title(), back);
    observedItem_ = &item;
    std::weak_ptr<ViewController> weak = weak_from_this();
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
    if (controller->parentViewController() ||
        std::find(stack_.begin(), stack_.end(), controller) != stack_.end() ||
        controller->presentingViewController()) {
        sys::log("Refusing to push a controller that is already shown");
        return;
    }
    ViewControllerPtr from = topViewController();
    stack_.push_back(controller);
    adoptChild(controller);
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
    std::vector<ViewControllerPtr> released;
    for (const ViewControllerPtr& old : stack_)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            released.push_back(old);
    stack_ = std::move(controllers);
    for (const ViewControllerPtr& child : stack_)
        adoptChild(child);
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
    if (!isViewLoaded() || from == to) {
        updateBar();
        releaseAll();
        return;
    }
    const ViewPtr& container = view();
    const gfx::Rect bounds = container->bounds();
    if (to) {
        to->view()->setFrame(bounds);
        to->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        to->setSafeAreaInsets(safeAreaInsets());
        container->insertSubviewBelow(to->view(), bar_);
    }
    updateBar();
    const bool visible = isVisible();
    if (visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    auto finish = [from, to, visible, releaseAll, bounds] {
        if (from && from->isViewLoaded()) {
            from->view()->removeFromSuperview();
            View::performWithoutAnimation([&] { from->view()->setFrame(bounds); });
        }
        if (visible) {
            if (from) from->endAppearanceTransition();
            if (to) to->endAppearanceTransition();
        }
        releaseAll();
    };
    if (!animated || !from || !to) {
        finish();
        return;
    }
    // The new screen slides in from the side it comes from.
    const double w = bounds.width();
    const ViewPtr toView = to->view();
    const ViewPtr fromView = from->view();
    View::performWithoutAnimation(
        [&] { toView->setFrame(bounds.offsetBy(forward ? w : -w * 0.3, 0)); });
    if (!forward) container->insertSubviewAbove(fromView, toView);
    transitionBegan();
    View::animate(
        kPushDuration, 0, AnimationCurve::EaseOut,
        [=] {
            toView->setFrame(bounds);
            fromView->setFrame(bounds.offsetBy(forward ? -w * 0.3 : w, 0));
        },
        [finish](bool) {
            transitionEnded();
            finish();
        });
}

} // namespace ui
