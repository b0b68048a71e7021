#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A stack of controllers, the top one shown under a navigation bar. The bar
// lies over the content (which runs under it) at the top safe-area inset;
// the controllers' screens leave room for it themselves. There is no swipe
// back: the back button or code pops.
class NavigationController : public ViewController {
public:
    static constexpr double kPushDuration = 0.35;

    explicit NavigationController(ViewControllerPtr root = nullptr);
    // Made this way, the root knows its navigation controller at once.
    static std::shared_ptr<NavigationController> create(ViewControllerPtr root);
    ~NavigationController() override;

    [[nodiscard]] const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated);
    [[nodiscard]] ViewControllerPtr topViewController() const {
        return stack_.empty() ? nullptr : stack_.back();
    }
    // What is presented over the stack, else the top controller.
    [[nodiscard]] ViewControllerPtr visibleViewController() const;

    // Refused (and logged) during another transition, or for a controller
    // already in a container.
    void pushViewController(const ViewControllerPtr& controller, bool animated);
    // The popped controller; none when only the root is left.
    ViewControllerPtr popViewControllerAnimated(bool animated);
    std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);

    [[nodiscard]] const std::shared_ptr<NavigationBar>& navigationBar();
    [[nodiscard]] bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // The tool bar along the bottom, with the top controller's tool bar
    // items; hidden at first.
    [[nodiscard]] const std::shared_ptr<Toolbar>& toolbar();
    [[nodiscard]] bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated);
    // Shows the top controller's tool bar items again.
    void updateToolbar();

    // The top controller's preferred size plus the bars that are shown.
    [[nodiscard]] gfx::Size preferredContentSize() const override;

    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewSafeAreaInsetsDidChange() override;

protected:
    [[nodiscard]] std::vector<ViewControllerPtr> appearanceChildren() const override;

private:
    // Replaces the shown top (from `from` to the present top).
    void transition(const ViewControllerPtr& from, bool forward, bool animated,
                    std::vector<ViewControllerPtr> released);
    // A push or pop with a travelling view between the two screens.
    void sharedViewTransition(const ViewControllerPtr& from, const ViewControllerPtr& to,
                              std::function<void()> finish);
    void updateBar();
    void layoutBarAndContent();
    // Where a child's view lies: the whole view, or below the bar.
    [[nodiscard]] gfx::Rect contentFrame(const ViewController& child);

    std::vector<ViewControllerPtr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    NavigationItem* observedItem_ = nullptr;
};

} // namespace ui
