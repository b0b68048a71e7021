/*
 * Tests ActionSheet in the fixture's window. A window-sized Control placed beneath counts
 * touch-downs, showing whether taps got past the sheet, and a listener logs each delegate call
 * with whether the sheet is still shown. One test checks the button indexes; the phone variant
 * expects the sheet to rise from the bottom; the pad variant, on the default profile, expects a
 * popover with no cancel button.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Strings = std::vector<std::string>;

// The shown/gone suffixes record whether the click came while the sheet was visible and the
// dismiss report after it had left its window.
class SheetListener : public ActionSheetDelegate {
public:
    Strings log;
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int64_t index) override {
        log.push_back("clicked " + std::to_string(index) + (sheet.isVisible() ? " shown" : ""));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int64_t index) override {
        log.push_back("did " + std::to_string(index) + (sheet.window() ? " shown" : " gone"));
    }
};

class ActionSheetTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Added before any sheet, so it lies beneath; any tap that reaches it raises
        // touchedBeneath.
        beneath = std::make_shared<Control>(window->bounds());
        beneath->addTarget(
            "t", [this](Control&, const Event*) { ++touchedBeneath; }, ControlEventTouchDown);
        window->addSubview(beneath);
        listener = std::make_shared<SheetListener>();
    }
    // The delete sheet of a browser: destructive first, Cancel last.
    std::shared_ptr<ActionSheet> deleteSheet() {
        // No title, cancel "Cancel", destructive "Delete Painting" and one other, which gives
        // indexes 0 destructive, 1 Duplicate and 2 Cancel.
        auto sheet =
            ActionSheet::create(std::nullopt, listener, "Cancel", "Delete Painting", {"Duplicate"});
        sheet->setActionSheetStyle(ActionSheetStyle::BlackTranslucent);
        return sheet;
    }
    // Returns the button's centre in window coordinates (convertRectToView with nullptr); a
    // missing title fails the test and returns a default point.
    static gfx::Point centreOf(const ActionSheet& sheet, const std::string& title) {
        for (const auto& b : sheet.buttons())
            if (b->currentTitle() == title)
                return b->convertRectToView(b->bounds(), nullptr).center();
        ADD_FAILURE() << "no button " << title;
        return {};
    }
    std::shared_ptr<Control> beneath;
    int touchedBeneath = 0;
    std::shared_ptr<SheetListener> listener;
};

TEST_F(ActionSheetTest, IndexesFollowTheOrderButtonsWereAdded) {
    auto sheet = deleteSheet();
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Duplicate");
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    // With no cancel button the index is -1, and the first button added takes index 0 as the first
    // other.
    auto empty = ActionSheet::create();
    EXPECT_EQ(empty->cancelButtonIndex(), -1);
    EXPECT_EQ(empty->addButtonWithTitle("Fill"), 0);
    EXPECT_EQ(empty->firstOtherButtonIndex(), 0);
}

class PhoneActionSheetTest : public ActionSheetTest {
protected:
    DeviceProfile profile() const override { return DeviceProfile::phone(); }
};

TEST_F(PhoneActionSheetTest, RisesFromTheBottomWithCancelLastAndReportsAChoiceOnce) {
    auto sheet = deleteSheet();
    sheet->showInView(window);
    const double height = Screen::main().bounds().height();
    // It starts below the screen and rises.
    EXPECT_NEAR(sheet->presentedFrame().minY(), height, 0.5);
    // The margin past kRiseDuration lets the animation finish, so the bottom edge rests on the
    // screen's bottom.
    advance(ActionSheet::kRiseDuration + 0.05);
    EXPECT_NEAR(sheet->frame().maxY(), height, 0.01);
    ASSERT_EQ(sheet->buttons().size(), 3u);
    // On the phone the cancel row is shown last, and its tag carries the cancel index 2.
    EXPECT_EQ(sheet->buttons().back()->tag(), sheet->cancelButtonIndex());
    const gfx::Point destroy = centreOf(*sheet, "Delete Painting");
    const gfx::Point cancel = centreOf(*sheet, "Cancel");
    EXPECT_LT(destroy.y, centreOf(*sheet, "Duplicate").y);
    EXPECT_GT(cancel.y, centreOf(*sheet, "Duplicate").y);

    // The dimmed window takes taps outside the sheet; they choose nothing.
    tapAt({100, 100});
    EXPECT_EQ(touchedBeneath, 0);
    EXPECT_TRUE(sheet->isVisible());

    // The click is reported while the sheet is still visible, and the dismiss report only after
    // the fall animation, once the sheet is out of its window.
    tapAt(destroy);
    advance(ActionSheet::kRiseDuration + 0.05);
    EXPECT_EQ(listener->log, (Strings{"clicked 0 shown", "did 0 gone"}));
    EXPECT_FALSE(sheet->isVisible());
    // Once the sheet has gone, the dimming goes with it and the tap reaches the control beneath.
    tapAt({100, 100});
    EXPECT_EQ(touchedBeneath, 1);
}

class PadActionSheetTest : public ActionSheetTest {};

TEST_F(PadActionSheetTest, IsAPopoverWithoutCancelAndATapOutsideCancels) {
    auto sheet = deleteSheet();
    auto anchor = View::create({900, 700, 44, 44});
    window->addSubview(anchor);
    sheet->showFromRect(anchor->bounds(), anchor, false);
    ASSERT_TRUE(sheet->popover());
    EXPECT_TRUE(sheet->popover()->isPopoverVisible());
    // Only two buttons are shown, because the popover drops the cancel row.
    ASSERT_EQ(sheet->buttons().size(), 2u);
    for (const auto& b : sheet->buttons())
        EXPECT_NE(b->tag(), sheet->cancelButtonIndex());
    // Two rows, each kRowHeight plus half a point, at the fixed popover width.
    EXPECT_EQ(sheet->popover()->popoverContentSize(),
              (gfx::Size{ActionSheet::kPopoverWidth, 2 * (ActionSheet::kRowHeight + 0.5)}));

    // A tap outside the popover is swallowed, yet it is reported as a click on cancel index 2 even
    // though no cancel button is shown.
    tapAt({100, 100});
    advance(0.3);
    EXPECT_EQ(touchedBeneath, 0);
    EXPECT_EQ(listener->log, (Strings{"clicked 2 shown", "did 2 gone"}));
    EXPECT_FALSE(sheet->isVisible());

    // Shown again, a button is chosen; each report comes once.
    listener->log.clear();
    sheet->showInView(window);
    advance(0.5);
    // Laying out before locating the button makes its frame current for centreOf.
    layoutWindows();
    tapAt(centreOf(*sheet, "Duplicate"));
    advance(0.3);
    EXPECT_EQ(listener->log, (Strings{"clicked 1 shown", "did 1 gone"}));
    // Dismissed by code: no click, one report.
    listener->log.clear();
    sheet->showInView(window);
    // With animation off, only the dismiss report comes, at once; a dismissal by code reports no
    // click.
    sheet->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(listener->log, (Strings{"did 0 gone"}));
}

} // namespace
} // namespace ui
