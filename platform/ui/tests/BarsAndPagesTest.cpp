// The navigation tool bar, the page control, and text fields that end on
// return, end by force and clear themselves.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using BarsAndPagesTest = testing::WindowFixture;

TEST_F(BarsAndPagesTest, TheToolBarShowsTheTopControllersItemsOnlyWhenAskedFor) {
    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    auto one = BarButtonItem::withTitle("One", BarButtonItemStyle::Bordered, {});
    auto two = BarButtonItem::withTitle("Two", BarButtonItemStyle::Bordered, {});
    first->setToolbarItems({one});
    second->setToolbarItems({BarButtonItem::flexibleSpace(), two});
    auto nav = NavigationController::create(first);
    window->setRootViewController(nav);
    // advance lets the controller's view appear before the bars are checked.
    advance(0.5);
    ASSERT_NE(nav->toolbar(), nullptr);
    // The tool bar exists from the start but stays hidden until asked for.
    EXPECT_TRUE(nav->isToolbarHidden());
    EXPECT_TRUE(nav->toolbar()->isHidden());

    nav->setToolbarHidden(false, false);
    window->layoutIfNeeded();
    EXPECT_FALSE(nav->toolbar()->isHidden());
    EXPECT_EQ(nav->toolbar()->items(), std::vector<BarButtonItem::Ptr>{one});
    const gfx::Rect b = nav->view()->bounds();
    // Once shown, the tool bar sits on the bottom safe-area inset at the bar's fixed height.
    EXPECT_EQ(nav->toolbar()->frame().maxY(), b.maxY() - nav->safeAreaInsets().bottom);
    EXPECT_EQ(nav->toolbar()->frame().height(), Toolbar::kHeight);

    nav->pushViewController(second, false);
    advance(0.5);
    // A push shows the items of the new top controller.
    EXPECT_EQ(nav->toolbar()->items().back(), two);
    // Items set while shown replace the shown ones.
    second->setToolbarItems({one});
    EXPECT_EQ(nav->toolbar()->items(), std::vector<BarButtonItem::Ptr>{one});
    nav->popViewControllerAnimated(false);
    advance(0.5);
    // After the pop, the first controller's own items, {one}, are shown again.
    EXPECT_EQ(nav->toolbar()->items(), std::vector<BarButtonItem::Ptr>{one});

    first->setPreferredContentSize({300, 200});
    // The preferred height adds each shown bar to the content height: the navigation bar always,
    // the tool bar only while it is visible.
    EXPECT_EQ(nav->preferredContentSize().height, 200 + NavigationBar::kHeight + Toolbar::kHeight);
    nav->setToolbarHidden(true, false);
    EXPECT_EQ(nav->preferredContentSize().height, 200 + NavigationBar::kHeight);
}

TEST_F(BarsAndPagesTest, APageControlStepsOnePageTowardsTheTap) {
    auto pages = std::make_shared<PageControl>(gfx::Rect{100, 100, 200, 36});
    window->addSubview(pages);
    pages->setNumberOfPages(4);
    // The natural width is one dot spacing per page: 4 pages give 4 * kDotSpacing.
    EXPECT_EQ(pages->sizeForNumberOfPages(4).width, 4 * PageControl::kDotSpacing);
    int changes = 0;
    pages->addTarget(
        "changed", [&](Control&, const Event*) { ++changes; }, ControlEventValueChanged);
    // Converting with a null view gives the dot centres in window coordinates, the form tapAt
    // takes.
    const gfx::Point right = pages->convertPointToView(pages->dotCentre(3), nullptr);
    const gfx::Point left = pages->convertPointToView(pages->dotCentre(0), nullptr);
    tapAt(right);
    // A tap on the last dot moves one page from 0, not to page 3, and fires one change event.
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(changes, 1);
    tapAt(left);
    tapAt(left);
    EXPECT_EQ(pages->currentPage(), 0) << "never before the first page";
    // The second tap on the left at page 0 moves nothing and fires no event.
    EXPECT_EQ(changes, 2);
    // Deferred: the dots wait for the owner.
    pages->setDefersCurrentPageDisplay(true);
    tapAt(right);
    EXPECT_EQ(pages->currentPage(), 1);
    // While display is deferred, the current page moves but the shown dot stays until
    // updateCurrentPageDisplay.
    EXPECT_EQ(pages->displayedPage(), 0);
    pages->updateCurrentPageDisplay();
    EXPECT_EQ(pages->displayedPage(), 1);
    pages->setCurrentPage(9);
    // An out-of-range page is clamped to the last one, page 3 of 4.
    EXPECT_EQ(pages->currentPage(), 3);
}

TEST_F(BarsAndPagesTest, ReturnEndsAFieldThatAsksForItAndAForcedEndIgnoresTheDelegate) {
    struct Stubborn : TextFieldDelegate {
        bool textFieldShouldEndEditing(TextField&) override { return false; }
    };
    auto stubborn = std::make_shared<Stubborn>();
    auto field = std::make_shared<TextField>(gfx::Rect{100, 100, 300, 40});
    window->addSubview(field);
    std::vector<std::string> events;
    // Each target records its own name; n copies it so every lambda keeps its own value.
    for (auto [event, name] : {std::pair{ControlEventEditingDidEndOnExit, "exit"},
                               std::pair{ControlEventEditingDidEnd, "end"}})
        field->addTarget(
            name, [&events, n = name](Control&, const Event*) { events.push_back(n); }, event);
    ASSERT_TRUE(field->becomeFirstResponder());
    window->sendEditingKey(EditingKey::Return);
    EXPECT_FALSE(field->isFirstResponder());
    // Return with an end-on-exit target resigns the field and sends the exit event before the end
    // event.
    EXPECT_EQ(events, (std::vector<std::string>{"exit", "end"}));

    // Without the end-on-return action, return keeps editing.
    field->removeTarget("exit", ControlEventEditingDidEndOnExit);
    events.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    window->sendEditingKey(EditingKey::Return);
    EXPECT_TRUE(field->isFirstResponder());

    field->setDelegate(stubborn);
    // An unforced end asks the delegate, which refuses; a forced end skips the delegate and sends
    // only the end event.
    field->endEditing(false);
    EXPECT_TRUE(field->isFirstResponder()) << "the delegate may keep it";
    field->endEditing(true);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
}

TEST_F(BarsAndPagesTest, TheClearButtonEmptiesTheFieldWhileEditing) {
    auto field = std::make_shared<TextField>(gfx::Rect{100, 100, 300, 40});
    window->addSubview(field);
    field->setText("Harbour");
    field->setClearButtonWhileEditing(true);
    // 18 points in from the field's right edge (100 + 300 - 18 = 382), at its vertical middle (100
    // + 40 / 2 = 120).
    const gfx::Point clear{100 + 300 - 18, 120};
    tapAt(clear); // not editing yet: the tap starts editing
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "Harbour");
    // Once the field is editing, the same tap empties the text and the field keeps editing.
    tapAt(clear);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_GT(field->fittingHeight(), field->font().pointSize());
}

} // namespace
} // namespace ui
