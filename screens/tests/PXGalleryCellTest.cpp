/*
 * Tests for the gallery tile. They check how ageText and timeText turn a painting's times into
 * label text, and how the dimension label names the editing direction. Tag 0 turns a tile into a
 * centred new-painting icon with its labels and buttons hidden. Button icons are shared between
 * tiles, the button side follows the screen profile, and share reaches the delegate at once while
 * delete waits on a confirming alert. Recorder logs delegate calls as strings so a whole call
 * sequence can be compared in one check, and UtcTime pins the time zone so formatted times do not
 * depend on the machine.
 */
#include "screens/PXGalleryCell.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "screens/PXGalleryCellDelegate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Logs each delegate call as one string in call order, carrying the cell's tag for share and
// delete, so a test compares the full sequence against a vector in a single EXPECT_EQ.
class Recorder : public PXGalleryCellDelegate {
public:
    std::vector<std::string> calls;
    // Records only the flag: "garbage+" when isDelete is true, "garbage-" otherwise.
    void moveToGarbage(PXGalleryCell&, bool isDelete) override {
        calls.push_back(isDelete ? "garbage+" : "garbage-");
    }
    void toShare(PXGalleryCell& cell) override {
        calls.push_back("share " + std::to_string(cell.tag()));
    }
    void deleteGalleryCell(PXGalleryCell& cell) override {
        calls.push_back("delete " + std::to_string(cell.tag()));
    }
};

// Times read in UTC for the length of a test.
class UtcTime {
public:
    // Saves TZ only when it was set, so the destructor can tell a set value from an absent one.
    // tzset makes the C library reread TZ at once; without it, local-time conversions could keep
    // using the previous zone.
    UtcTime() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Restores the saved value or unsets TZ, then calls tzset again. The destructor runs on scope
    // exit even after a failed EXPECT, so later tests start with the zone they had before.
    ~UtcTime() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was absent at construction.
    std::optional<std::string> saved_;
};

// Checks each unit's boundary. An age just under a unit's length still reads in the smaller unit,
// and the count is the age divided by the unit, rounded down: 2591999 / 604800 is about 4.28, so
// "4 weeks ago". Negative, sub-minute and NaN ages all read "Just now".
TEST(PXGalleryCellTest, AgesCountWholeUnitsByIntegerDivision) {
    struct Case {
        double age;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {-5, "Just now"},
             {0, "Just now"},
             {59, "Just now"},
             {59.9, "Just now"},
             {60, "1 minutes ago"},
             {3599, "59 minutes ago"},
             {3600, "1 hours ago"},
             {86399, "23 hours ago"},
             {86400, "1 days ago"},
             {604800, "1 weeks ago"},
             {2591999, "4 weeks ago"},
             {2592000, "1 months ago"},
             {31535999, "12 months ago"},
             {31536000, "1 years ago"},
             {NAN, "Just now"},
         }) {
        // Attaches the age to any failure in this iteration, so a failing row can be identified.
        SCOPED_TRACE(c.age);
        EXPECT_EQ(PXGalleryCell::ageText(c.age), c.text);
    }
    // An absurd age is still a count of years, not an overflow.
    const std::string huge = PXGalleryCell::ageText(INFINITY);
    // INFINITY must not overflow into a garbage or negative count. The text must end in " years
    // ago", which is 10 characters (hence size() - 10), and must not start with a minus sign.
    EXPECT_EQ(huge.substr(huge.size() - 10), " years ago");
    EXPECT_NE(huge[0], '-');
}

// UtcTime fixes the zone so the formatted local time is stable. A zero time counts as no time and
// prints "Unknown" with no age.
TEST(PXGalleryCellTest, TimeLabelsReadLocalTimeAndAgeOrUnknown) {
    UtcTime utc;
    EXPECT_EQ(PXGalleryCell::timeText("Created At", 1700000000, 1700000000 + 86400),
              "Created At: 2023-11-14 22:13:20 (1 days ago)");
    EXPECT_EQ(PXGalleryCell::timeText("Modified At", 1700000000, 1700000030),
              "Modified At: 2023-11-14 22:13:20 (Just now)");
    EXPECT_EQ(PXGalleryCell::timeText("Created At", 0, 1700000000), "Created At: Unknown");

    // A fresh cell has no times, so both labels start as Unknown. A non-zero tag makes it an
    // ordinary painting tile rather than the new-painting tile.
    auto cell = PXGalleryCell::create({0, 0, 300, 300});
    cell->setTag(1);
    EXPECT_EQ(cell->createLabel()->text(), "Created At: Unknown");
    EXPECT_EQ(cell->modifyLabel()->text(), "Modified At: Unknown");
    cell->setCreatedTime(1700000000);
    // Only the prefix is checked, with rfind(..., 0) == 0, because the age in brackets depends on
    // the real current clock.
    EXPECT_EQ(cell->createLabel()->text().rfind("Created At: 2023-11-14 22:13:20 (", 0), 0u)
        << cell->createLabel()->text();
    EXPECT_EQ(cell->createdTime(), 1700000000);
    // Times that are no time at all read as none.
    cell->setModifiedTime(NAN);
    // A NaN time is stored as 0, which the label then shows as Unknown.
    EXPECT_EQ(cell->modifiedTime(), 0);
    EXPECT_EQ(cell->modifyLabel()->text(), "Modified At: Unknown");
    cell->setCreatedTime(0);
    EXPECT_EQ(cell->createLabel()->text(), "Created At: Unknown");
}

// Directions 1 and 2 read Portrait and 3 and 4 read Landscape; both 0 and the out-of-range 5 fall
// back to Device. A width of 2048.7 prints as 2048, so the label truncates rather than rounds.
TEST(PXGalleryCellTest, SizeLabelNamesTheEditingDirection) {
    auto cell = PXGalleryCell::create({0, 0, 300, 300});
    cell->setTag(1);
    struct Case {
        int32_t direction;
        std::string word;
    };
    for (const Case& c : {Case{0, "Device"}, Case{5, "Device"}, Case{1, "Portrait"},
                          Case{2, "Portrait"}, Case{3, "Landscape"}, Case{4, "Landscape"}}) {
        cell->setPaintingDirection(c.direction);
        cell->setDimension({2048.7, 1536});
        EXPECT_EQ(cell->dimensionLabel()->text(), "2048 X 1536 (" + c.word + " Edit)");
    }
}

// The pad profile is set first because the button side depends on the screen: 50 on a pad. That
// gives 50×50 buttons inset 5 from the edges, so 307 - 55 = 252 on the bottom and right. The
// labels stack at the top: 12 high for the dimension line, then 10 each for the two times.
TEST(PXGalleryCellTest, TagZeroIsTheNewPaintingTileWithoutLabelsOrButtons) {
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    auto cell = PXGalleryCell::create({0, 0, 307, 307});
    EXPECT_EQ(cell->deleteButton()->frame(), (gfx::Rect{5, 307 - 55, 50, 50}));
    EXPECT_EQ(cell->shareButton()->frame(), (gfx::Rect{307 - 55, 307 - 55, 50, 50}));
    EXPECT_TRUE(cell->deleteButton()->isHidden());
    EXPECT_EQ(cell->dimensionLabel()->frame(), (gfx::Rect{0, 0, 307, 12}));
    EXPECT_EQ(cell->createLabel()->frame(), (gfx::Rect{0, 12, 307, 10}));
    EXPECT_EQ(cell->modifyLabel()->frame(), (gfx::Rect{0, 22, 307, 10}));

    cell->setTag(0);
    // Tag 0 shrinks the image to a 60-point square centred in the 307 tile, at (307 - 60) / 2 =
    // 123.5, and gives the content a 1-point border.
    EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect{123.5, 123.5, 60, 60}));
    EXPECT_EQ(cell->contentView()->borderWidth(), 1);
    for (const ui::ViewPtr& part :
         {ui::ViewPtr(cell->deleteButton()), ui::ViewPtr(cell->shareButton()),
          ui::ViewPtr(cell->dimensionLabel()), ui::ViewPtr(cell->createLabel()),
          ui::ViewPtr(cell->modifyLabel())})
        EXPECT_TRUE(part->isHidden());
    // Even with delete enabled and the deletion animation started, the new-painting tile keeps its
    // delete button hidden.
    cell->setShowDelete(true);
    cell->animateDeletion();
    EXPECT_TRUE(cell->deleteButton()->isHidden());

    // A non-zero tag again restores the full-bounds image, removes the border and shows the share
    // button and labels.
    cell->setTag(4);
    EXPECT_EQ(cell->imageView()->frame(), cell->bounds());
    EXPECT_EQ(cell->contentView()->borderWidth(), 0);
    EXPECT_FALSE(cell->shareButton()->isHidden());
    EXPECT_FALSE(cell->createLabel()->isHidden());
    // For a painting tile, the delete button is shown by animateDeletion and hidden by
    // finishDeletion, even when showDelete is false.
    cell->setShowDelete(false);
    EXPECT_TRUE(cell->deleteButton()->isHidden());
    cell->animateDeletion();
    EXPECT_FALSE(cell->deleteButton()->isHidden());
    cell->finishDeletion();
    EXPECT_TRUE(cell->deleteButton()->isHidden());

    // Status 1 shows the delete button selected and lays a half-transparent grey over the tile;
    // status 0 clears both.
    cell->setStatus(1);
    EXPECT_TRUE(cell->deleteButton()->isSelected());
    EXPECT_EQ(cell->maskView()->backgroundColour(), ui::Colour::grey(0.5, 0.5));
    cell->setStatus(0);
    EXPECT_FALSE(cell->deleteButton()->isSelected());
    EXPECT_EQ(cell->maskView()->backgroundColour(), ui::Colour::clear());
}

// Both tiles hold the very same image objects despite their different sizes, and icon() returns
// the same object by name. An unknown name yields an empty result.
TEST(PXGalleryCellTest, TilesShareTheirButtonIconsReadOnce) {
    // A grid builds a dozen tiles each time it opens: their icons are read
    // once, not once a tile.
    auto first = PXGalleryCell::create({0, 0, 151.5, 151.5});
    auto second = PXGalleryCell::create({0, 0, 307, 307});
    const auto deleteIcon = first->deleteButton()->imageForState(ui::ControlStateNormal);
    const auto shareIcon = first->shareButton()->imageForState(ui::ControlStateNormal);
    ASSERT_TRUE(deleteIcon);
    ASSERT_TRUE(shareIcon);
    EXPECT_NE(deleteIcon, shareIcon);
    EXPECT_EQ(second->deleteButton()->imageForState(ui::ControlStateNormal), deleteIcon);
    EXPECT_EQ(second->shareButton()->imageForState(ui::ControlStateNormal), shareIcon);
    EXPECT_EQ(PXGalleryCell::icon("gallery_delete"), deleteIcon);
    EXPECT_FALSE(PXGalleryCell::icon("no such icon"));
}

// The side is 40 on a 320-wide phone, 45 on a 375-wide phone and 50 on a pad. Changing the main
// screen's profile between calls is enough to change the result.
TEST(PXGalleryCellTest, ButtonSideFollowsTheDevice) {
    auto profile = ui::DeviceProfile::phone();
    profile.size = {320, 568};
    ui::Screen::main().setProfile(profile);
    EXPECT_EQ(PXGalleryCell::buttonSide(), 40);
    profile.size = {375, 812};
    ui::Screen::main().setProfile(profile);
    EXPECT_EQ(PXGalleryCell::buttonSide(), 45);
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    EXPECT_EQ(PXGalleryCell::buttonSide(), 50);
}

// Share reaches the delegate at once with the cell's tag. Delete first opens an alert tagged
// kDeleteAlertTag; only button index 1 on that alert calls deleteGalleryCell, while index 0
// dismisses with no call.
TEST(PXGalleryCellTest, ShareAtOnceAndDeleteOnlyAfterConfirming) {
    auto recorder = std::make_shared<Recorder>();
    auto cell = PXGalleryCell::create({0, 0, 300, 300});
    cell->setTag(3);
    cell->setDelegate(recorder);
    cell->shareButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"share 3"}));

    recorder->calls.clear();
    cell->deleteButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto alert = cell->deleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), PXGalleryCell::kDeleteAlertTag);
    EXPECT_EQ(alert->title(), "Delete painting?");
    EXPECT_EQ(alert->message(), "Once deleted, these paintings cannot be recovered.");
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(recorder->calls.empty());

    // clickDelete opens the same confirming alert that a tap on the delete button opens.
    cell->clickDelete();
    ASSERT_NE(cell->deleteAlert(), nullptr);
    cell->deleteAlert()->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"delete 3"}));

    // Another alert's answer is not a confirmation.
    recorder->calls.clear();
    // An alert with a different tag is ignored even when its button 1 is answered, so only the
    // cell's own delete alert can delete.
    auto other = ui::AlertView::create("x", "y", cell, "Cancel", {"Delete"});
    other->setTag(7);
    cell->alertViewDidDismissWithButtonIndex(*other, 1);
    EXPECT_TRUE(recorder->calls.empty());
}

} // namespace
