// Finding the controller on top of a window: through presentations and
// navigation controllers, and along the children that decide the status bar.

#include "base/DeviceData.h"
#include "base/WindowSnapshot.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ui::ViewController;
using ui::ViewControllerPtr;

// A container that hands the status bar to a child of its choosing.
class StatusParent : public ViewController {
public:
    [[nodiscard]] ViewControllerPtr childViewControllerForStatusBarStyle() const override {
        return styleChild;
    }
    [[nodiscard]] ViewControllerPtr childViewControllerForStatusBarHidden() const override {
        return hiddenChild;
    }
    ViewControllerPtr styleChild, hiddenChild;
};

class CurrentControllerTest : public ui::testing::WindowFixture {};

TEST_F(CurrentControllerTest, ThePresentedAndTheVisibleControllersLeadToTheTop) {
    EXPECT_FALSE(DeviceData::currentController()) << "a window without a root";
    EXPECT_FALSE(currentViewController(*window));

    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    EXPECT_EQ(DeviceData::currentController(), root);

    // Presented: a navigation controller whose top is the second pushed.
    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    auto navigation = ui::NavigationController::create(first);
    navigation->pushViewController(second, false);
    root->presentViewController(navigation, false);
    advance(1);
    EXPECT_EQ(DeviceData::currentController(), second);
    EXPECT_EQ(DeviceData::getCurrentVCFrom(root), second);
    EXPECT_EQ(currentViewController(*window), navigation)
        << "the window looks at presentations only";

    // What the visible controller presents is on top of all.
    auto sheet = std::make_shared<ViewController>();
    second->presentViewController(sheet, false);
    advance(1);
    EXPECT_EQ(DeviceData::currentController(), sheet);
    EXPECT_FALSE(DeviceData::getCurrentVCFrom(nullptr));
}

TEST_F(CurrentControllerTest, TheStatusBarQuestionsFollowTheChildrenThatAnswerThem) {
    auto root = std::make_shared<StatusParent>();
    auto styled = std::make_shared<StatusParent>();
    auto innermost = std::make_shared<ViewController>();
    root->styleChild = styled;
    styled->styleChild = innermost;
    window->setRootViewController(root);
    EXPECT_EQ(jt_viewControllerForStatusBarStyle(*window), innermost);
    EXPECT_EQ(jt_viewControllerForStatusBarHidden(*window), root) << "no child for visibility";
    root->hiddenChild = styled;
    EXPECT_EQ(jt_viewControllerForStatusBarHidden(*window), styled);
}

} // namespace
