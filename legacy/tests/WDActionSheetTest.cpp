/*
 * Tests the action-sheet wrapper through a fixture that builds a sheet of three tagged buttons
 * plus Cancel, whose callbacks record each sender's tag, and a delegate that counts dismissals and
 * drops the sheet it keeps. Buttons are found by title among the platform sheet's buttons and
 * tapped at their window centre, so a sheet must be shown before tapButton is used. The phone
 * tests cover callbacks, tag forwarding, Cancel and the release of the sheet. The pad test covers
 * a tap outside the popover.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "legacy/widgets/WDActionSheet.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using legacytest::PhoneWidgetTest;
using legacytest::WidgetTest;

// Stands in for a sheet's owner: kept is the fixture's reference to the sheet, so resetting it on
// dismissal lets a weak pointer show whether the sheet was freed.
class Dismissals : public WDActionSheetDelegate {
public:
    int dismissed = 0;
    std::shared_ptr<WDActionSheet> kept;
    void actionSheetDismissed(WDActionSheet& sheet) override {
        ++dismissed;
        // As the owners do: forget the sheet it kept.
        if (kept.get() == &sheet) kept.reset();
    }
};

// The blend-mode sheet of a layer panel: three modes tagged 0, 5 and 7.
template <typename Base> class SheetFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        makeSheet();
    }
    // Replaces owner, tags and sheet, so a second call within one test starts a fresh dismissal
    // count at zero. Cancel is added after the three modes, which gives it index 3.
    void makeSheet() {
        owner = std::make_shared<Dismissals>();
        tags.clear();
        auto sheet = WDActionSheet::sheet();
        for (auto [title, tag] :
             {std::pair{"Normal", 0}, std::pair{"Multiply", 5}, std::pair{"Screen", 7}})
            sheet->addButtonWithTitleActionTag(
                title, [this](WDTagProvider& sender) { tags.push_back(sender.tag()); }, tag);
        sheet->addCancelButton();
        // After this method returns, the local pointer is gone and kept is the fixture's only
        // reference to the sheet.
        sheet->setDelegate(owner);
        owner->kept = sheet;
    }
    // Taps the centre of the first button with this title, converted to window coordinates, then
    // advances half a second so the dismissal can finish. A missing title records a failure
    // without stopping the test.
    void tapButton(const std::string& title) {
        for (const auto& b : owner->kept->platformSheet()->buttons())
            if (b->currentTitle() == title) {
                this->tapAt(b->convertRectToView(b->bounds(), nullptr).center());
                this->advance(0.5);
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }
    std::shared_ptr<Dismissals> owner;
    std::vector<int> tags;
};

class WDActionSheetTest : public SheetFixture<PhoneWidgetTest> {};

TEST_F(WDActionSheetTest, AButtonCallsItsCallbackWithItsTagAndCancelCallsNothing) {
    std::weak_ptr<WDActionSheet> weak = owner->kept;
    const auto& platform = owner->kept->platformSheet();
    EXPECT_EQ(platform->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
    EXPECT_EQ(platform->cancelButtonIndex(), 3);
    EXPECT_EQ(platform->buttonTitleAtIndex(3), "Cancel");
    platform->showInView(window);
    advance(0.5);
    tapButton("Multiply");
    EXPECT_EQ(tags, (std::vector<int>{5}));
    EXPECT_EQ(owner->dismissed, 1);
    // The owner dropped it; nothing else keeps it.
    EXPECT_TRUE(weak.expired());

    // makeSheet replaces owner, so dismissed restarts at zero and the 1 below counts only the
    // cancelled sheet's dismissal, with no tag recorded.
    makeSheet();
    owner->kept->platformSheet()->showInView(window);
    advance(0.5);
    tapButton("Cancel");
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(owner->dismissed, 1);
}

// Drives the platform click handler directly, without showing the sheet. Index 0 is Fill, whose
// tag turns out to be 0. Index 1 is Cancel, 2 is the late button, and -1 matches no button. None
// of the last three runs a callback, so only {0} is recorded.
TEST_F(WDActionSheetTest, ButtonsWithoutTagsOrCallbacks) {
    auto sheet = WDActionSheet::sheet();
    std::vector<int> got;
    sheet->addButtonWithTitle("Fill", [&](WDTagProvider& sender) { got.push_back(sender.tag()); });
    sheet->addCancelButton();
    // Added after Cancel: its index has no callback of its own.
    sheet->addButtonWithTitle("Late", [&](WDTagProvider&) { got.push_back(-1); });
    sheet->actionSheetClickedButtonAtIndex(*sheet->platformSheet(), 0);
    sheet->actionSheetClickedButtonAtIndex(*sheet->platformSheet(), 1);
    sheet->actionSheetClickedButtonAtIndex(*sheet->platformSheet(), 2);
    sheet->actionSheetClickedButtonAtIndex(*sheet->platformSheet(), -1);
    EXPECT_EQ(got, (std::vector<int>{0}));
    EXPECT_EQ(WDTagProvider::tagProviderWithNumber(42)->tag(), 42);
}

class PadWDActionSheetTest : public SheetFixture<WidgetTest> {};

// On the pad base, (30, 30) lies outside the shown sheet. No callback runs, the delegate is told
// exactly once, and its reset leaves kept empty.
TEST_F(PadWDActionSheetTest, ATapOutsideThePopoverCancels) {
    owner->kept->platformSheet()->showInView(window);
    tapAt({30, 30});
    advance(0.5);
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(owner->dismissed, 1);
    EXPECT_EQ(owner->kept, nullptr);
}

} // namespace
