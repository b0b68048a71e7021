// The more menu: where its bubble hangs, how it opens and closes, and what
// its rows do.

#include "app/tests/LayersPanelFixture.h"

#include "app/PXPopperView.h"
#include "platform/sys/Localized.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/PXIntroView.h"
#include "screens/PXMenuCell.h"
#include "screens/SetViewController.h"

namespace apptest {
namespace {

class MoreMenuTest : public LayersPanelTest {
protected:
    // The menu counts as open exactly while its full-screen mask is shown; the bubble's own
    // visibility is not consulted.
    [[nodiscard]] bool menuOpen() const { return !screen->moreMaskView->isHidden(); }
};

// Checks each of the four parts of a frame within 1e-3 and labels the part, so a failure names the
// coordinate that is off; layout arithmetic can leave fractions.
void expectRect(const gfx::Rect& actual, const gfx::Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << "x";
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << "y";
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << "width";
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << "height";
}

TEST_F(MoreMenuTest, OnAPadTheBubbleHangsUnderTheButtonAndFollowsItOnLayout) {
    start(ui::DeviceProfile::pad());
    auto& bubble = *screen->popperView;
    // Centred under "…", which ends the top row at 804, where the shown
    // layers panel begins: its centre is at 771.
    expectRect(bubble.frame(), {671, 66, 200, 490});
    // At first layout the arrow stands at 0.8 of the bubble's width; the relayout below centres it
    // at 0.5.
    EXPECT_EQ(bubble.arrowPos(), (gfx::Point{0.8, 0}));
    EXPECT_EQ(screen->menuItems.size(), 7u);
    EXPECT_EQ(screen->menuItems[6], "layer_set_background");
    EXPECT_EQ(screen->moreMaskView->frame(), (gfx::Rect{0, 0, 1024, 768}));
    EXPECT_TRUE(screen->moreMaskView->isHidden());
    EXPECT_EQ(screen->menuCollectionView->tag(), 3);
    // The list sits 6 points under the bubble's top, and 6 + 484 fills the bubble's 490.
    expectRect(screen->menuCollectionView->frame(), {0, 6, 200, 484});

    // A layout of the same size re-places the bubble about the button.
    screen->loadUIWithInterfaceSize({1024, 768});
    EXPECT_NEAR(bubble.center().x, 771, 1e-3);
    EXPECT_NEAR(bubble.center().y, 278, 1e-3);
    // After the relayout the arrow sits at the bubble's middle, matching the centre x of 771.
    EXPECT_NEAR(bubble.arrowPos().x, 0.5, 1e-9);
    EXPECT_EQ(bubble.arrowPos().y, 0);
}

TEST_F(MoreMenuTest, OnAPhoneTheBubbleKeepsItsReserveFromTheRightEdge) {
    ui::DeviceProfile phone = ui::DeviceProfile::phone();
    phone.size = {375, 812};
    // Top and bottom insets, so only vertical placement is pushed by the safe area.
    phone.safeAreaInsets = {44, 0, 34, 0};
    start(phone);
    // The safe area's arrival laid the screen out again: the bubble's top
    // now lies at the button's centre, and the arrow has moved right by
    // the distance the bubble keeps from the button's centre.
    auto& bubble = *screen->popperView;
    const gfx::Rect more = screen->moreBtn->frame();
    EXPECT_EQ(more.maxY(), 91);
    // The bubble's right edge is 215 + 150 = 365, which keeps 10 points from the 375-wide screen's
    // right edge.
    expectRect(bubble.frame(), {215, more.midY(), 150, 385});
    // 0.8333 of 150 puts the arrow about 125 points into the bubble, near x 340 on screen.
    EXPECT_NEAR(bubble.arrowPos().x, 0.8333, 1e-4);
    EXPECT_EQ(PXCanvasViewController::menuMetrics().rowHeight, 55);
}

TEST_F(MoreMenuTest, TheButtonOpensAndClosesAndAMaskTapCloses) {
    start(ui::DeviceProfile::pad());
    tapOn(screen->moreBtn);
    EXPECT_TRUE(menuOpen());
    tapOn(screen->moreBtn);
    // The mask covers the button, so its tap closes the menu.
    EXPECT_FALSE(menuOpen());
    // Opens the menu directly, without a tap, so the mask tap below is the only thing that can
    // close it.
    screen->more();
    EXPECT_TRUE(menuOpen());
    // A point well left of the bubble's 671 to 871 span, so the touch lands on the mask rather
    // than on a row.
    tapAt({100, 600});
    host->advance(0.5);
    EXPECT_FALSE(menuOpen());
    // A late mask tap does not open a closed menu again.
    ui::TapGestureRecognizer late;
    screen->tapMoreMask(late);
    EXPECT_FALSE(menuOpen());
}

TEST_F(MoreMenuTest, RowsHideTheMenuThenOpenSettingsHelpAndImport) {
    start(ui::DeviceProfile::pad());
    auto root = app->window->rootViewController();

    screen->more();
    // Row 4 presents the settings full screen inside a navigation controller.
    screen->chooseMenuItem(4);
    host->advance(1);
    EXPECT_FALSE(menuOpen());
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    auto settings = std::dynamic_pointer_cast<SetViewController>(navigation->viewControllers()[0]);
    ASSERT_NE(settings, nullptr);
    // The settings screen keeps a reference back to the canvas screen that opened it.
    EXPECT_EQ(settings->controller(), screen);
    settings->clickDone();
    host->advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    screen->more();
    screen->chooseMenuItem(5);
    // No time is advanced here: the help row closes the menu and adds its pager at once.
    EXPECT_FALSE(menuOpen());
    auto pager = std::dynamic_pointer_cast<PXIntroView>(screen->view()->subviews().back());
    ASSERT_NE(pager, nullptr);
    // Removing the pager leaves the view tree as it was before the next row is tried.
    pager->removeFromSuperview();

    screen->more();
    // Row 6 asks how to import, with two choices and a Cancel as its three actions.
    screen->chooseMenuItem(6);
    host->advance(1);
    EXPECT_FALSE(menuOpen());
    auto choices = shownChoices();
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->title(), sys::localized("Import Picture"));
    ASSERT_EQ(choices->actions().size(), 3u);
    EXPECT_EQ(choices->actions()[0]->title(), sys::localized("Reference Figure"));
    EXPECT_EQ(choices->actions()[1]->title(), sys::localized("Import To Current Layer"));
    EXPECT_EQ(choices->actions()[2]->style(), ui::AlertActionStyle::Cancel);
    choose(sys::localized("Cancel"));
}

TEST_F(MoreMenuTest, RowsShowTheirItemsAndATappedRowRunsOnceWithTheMenuClosed) {
    start(ui::DeviceProfile::pad());
    auto& list = *screen->menuCollectionView;
    list.layoutIfNeeded();
    ASSERT_EQ(list.numberOfItemsInSection(0), 7);
    for (int64_t row = 0; row < 7; ++row) {
        auto cell = std::dynamic_pointer_cast<PXMenuCell>(
            list.cellForItemAtIndexPath(ui::IndexPath::forItem(row)));
        ASSERT_NE(cell, nullptr) << row;
        // Seven rows share the list's 484 points: 484 / 7 ≈ 69.143 each.
        EXPECT_NEAR(cell->frame().size.height, 69.143, 1e-3);
        EXPECT_EQ(cell->titleLabel()->text(), sys::localized(screen->menuItems[size_t(row)]));
        // Only the last row hides its separator line.
        EXPECT_EQ(cell->lineView()->isHidden(), row == 6) << row;
    }
    EXPECT_EQ(sys::localized("layer_set_background"), "Import Picture");

    // Opens the menu with a real tap on the button and then taps the row's centre, so the whole
    // touch path runs, unlike chooseMenuItem.
    auto tapRow = [&](int64_t row) {
        tapOn(screen->moreBtn);
        EXPECT_TRUE(menuOpen());
        tapAt(centreOf(*list.cellForItemAtIndexPath(ui::IndexPath::forItem(row))));
        host->advance(1);
        EXPECT_FALSE(menuOpen()) << row;
    };
    auto root = app->window->rootViewController();

    tapRow(4);
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SetViewController>(navigation->viewControllers()[0]),
              nullptr);
    // Closes the settings without going through its Done button, leaving nothing presented for the
    // next row.
    root->dismissViewControllerAnimated(false);
    host->advance(1);

    // Counting subviews before the tap shows whether the row ran once or twice.
    const size_t before = screen->view()->subviews().size();
    tapRow(5);
    // One help pager, not two.
    EXPECT_EQ(screen->view()->subviews().size(), before + 1);
    EXPECT_NE(std::dynamic_pointer_cast<PXIntroView>(screen->view()->subviews().back()), nullptr);
    screen->view()->subviews().back()->removeFromSuperview();

    tapRow(6);
    auto choices = shownChoices();
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->title(), sys::localized("Import Picture"));
    choose(sys::localized("Cancel"));
    // Cancelling the import choices does not reopen the menu.
    EXPECT_FALSE(menuOpen());
}

} // namespace
} // namespace apptest
