// The snapping strips: the blend mode picker's titles and the stamp
// picker's images, centring, sending, snapping and their pointer panels.

#include "legacy/widgets/WDBlendModePicker.h"
#include "legacy/widgets/WDStampPicker.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Makes an image of the given size from a fresh image context at scale 1; no test reads its
// pixels.
gfx::ImagePtr blankImage(double width, double height) {
    auto context = gfx::Context::imageContext({width, height}, 1);
    return context->makeImage();
}

// Builds a 500 by 73 blend mode picker in the window with four titles and records each index the
// strip's action reports, so tests compare the whole list of sends.
class StripTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // With a width of 500 the picker's middle is at 250 in its own coordinates, the value
        // middleOf is compared with.
        picker = WDBlendModePicker::create({100, 100, 500, 73});
        window->addSubview(picker);
        picker->setTitles({"Normal", "Multiply", "Screen", "Exclude"});
        picker->setAction(
            [this](WDSnappingStrip& sender) { sent.push_back(sender.selectedIndex()); });
        layoutWindows();
    }
    void TearDown() override {
        picker.reset();
        WindowFixture::TearDown();
    }
    // The strip's offset that centres the item, as shown after animations.
    double middleOf(size_t index) const {
        // Subtracts the content offset from the item's middle in content coordinates, giving where
        // that middle sits within the picker.
        const gfx::Rect item = picker->buttonBounds()[index];
        return item.midX() - picker->scrollView()->contentOffset().x;
    }
    // Converts an item's centre from the scroll view's content to window coordinates (a null
    // target view), the space tapAt uses.
    gfx::Point onScreen(size_t index) const {
        return picker->scrollView()->convertPointToView(picker->buttonBounds()[index].center(),
                                                        nullptr);
    }

    std::shared_ptr<WDBlendModePicker> picker;
    std::vector<uint64_t> sent;
};

TEST_F(StripTest, TitlesAreLowerCasedSideBySideAndTheFirstIsCentred) {
    EXPECT_EQ(picker->titles(),
              (std::vector<std::string>{"normal", "multiply", "screen", "exclude"}));
    ASSERT_EQ(picker->buttons().size(), 4u);
    double x = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Each button is its lower-cased title's measured width rounded to float plus 20 points,
        // and starts where the previous one ends; the same float sum is computed here so the
        // rectangles compare exactly.
        const double w =
            double(float(gfx::measureText(picker->titles()[i], picker->font()).width) + 20.0f);
        EXPECT_EQ(picker->buttonBounds()[i], gfx::Rect(x, 0, w, 41)) << i;
        EXPECT_EQ(picker->buttons()[i]->titleForState(ui::ControlStateNormal), picker->titles()[i]);
        x += w;
    }
    // The strip is 41 high and sits at y 32, against the bottom of the 73-high picker.
    EXPECT_EQ(picker->scrollView()->frame(), gfx::Rect(0, 32, 500, 41));
    EXPECT_EQ(picker->selectedIndex(), 0u);
    EXPECT_NEAR(middleOf(0), 250, 0.01);
    EXPECT_TRUE(sent.empty()); // no action yet while the titles were set
    // The first and the last item can both reach the middle.
    const auto& inset = picker->scrollView()->contentInset();
    // The left inset is the distance from the middle 250 to item 0's middle, so item 0 is centred
    // at offset zero; the right inset needs only half the last item's width because that item ends
    // at the content's right edge.
    EXPECT_DOUBLE_EQ(inset.left, 250 - picker->buttonBounds()[0].midX());
    EXPECT_DOUBLE_EQ(inset.right, 250 - picker->buttonBounds()[3].size.width / 2);
}

TEST_F(StripTest, ChoosingSendsOnlyForAnotherRequest) {
    // A choice sends when the index differs from the selected one: 2 differs from 0 and sends, the
    // repeated 2 matches and sends nothing.
    picker->chooseItemAtIndex(2);
    EXPECT_EQ(sent, std::vector<uint64_t>{2});
    picker->chooseItemAtIndex(2);
    EXPECT_EQ(sent.size(), 1u);
    // Beyond the last: the last is centred, and the request (9, not 3) sends.
    picker->chooseItemAtIndex(9);
    EXPECT_EQ(picker->selectedIndex(), 3u);
    EXPECT_NEAR(middleOf(3), 250, 0.01);
    // The selected index is now 3, so the repeated request for 9 still differs from it and sends a
    // second 3.
    picker->chooseItemAtIndex(9);
    EXPECT_EQ(sent, (std::vector<uint64_t>{2, 3, 3}));
    // Silently: nothing now, nothing for the same index later.
    picker->chooseItemAtIndexSilent(1);
    EXPECT_EQ(picker->selectedIndex(), 1u);
    EXPECT_NEAR(middleOf(1), 250, 0.01);
    // The silent choice already made 1 the selection, so asking for 1 again changes nothing and
    // sends nothing.
    picker->chooseItemAtIndex(1);
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(StripTest, ATapCentresItsTitleAndSendsOnce) {
    // advance(1) gives the centring animation time to finish before the offset is read.
    tapAt(onScreen(2));
    advance(1);
    EXPECT_EQ(sent, std::vector<uint64_t>{2});
    EXPECT_NEAR(middleOf(2), 250, 0.01);
    tapAt(onScreen(2));
    advance(1);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(StripTest, ADragReleasedBetweenTitlesSnapsToTheTitleUnderTheMiddle) {
    // Moves the strip left by most of item 1's distance, rests, lifts.
    const double shift = picker->buttonBounds()[1].midX() - picker->buttonBounds()[0].midX();
    const gfx::Point from{450, 150};
    // The drag takes 20 steps over one second and the touch is ended separately below after a
    // half-second rest, so the release carries little speed.
    dragAlong(from, {from.x - shift + 8, from.y}, 20, 1, false);
    advance(0.5);
    send(1, ui::TouchPhase::Ended, {from.x - shift + 8, from.y});
    advance(5); // whatever glide is left ends, then the strip snaps
    advance(1);
    EXPECT_EQ(sent, std::vector<uint64_t>{1});
    EXPECT_NEAR(middleOf(1), 250, 0.01);
}

TEST_F(StripTest, ATouchOnAGlidingStripStopsItWithoutPressing) {
    // Five quick steps over 250 points leave the strip still gliding after the lift.
    dragAlong({500, 150}, {250, 150}, 5); // a fast flick
    ASSERT_TRUE(picker->scrollView()->isDecelerating());
    const size_t before = sent.size();
    const gfx::Point under = {350, 150};
    // A second touch coming down stops the glide at once; the offset it stopped at is kept for
    // comparison.
    send(2, ui::TouchPhase::Began, under);
    EXPECT_FALSE(picker->scrollView()->isDecelerating());
    const double resting = picker->scrollView()->contentOffset().x;
    advance(0.05);
    send(2, ui::TouchPhase::Ended, under);
    EXPECT_EQ(sent.size(), before); // no title was pressed
    advance(0.3);
    // Lifting without moving neither sends nor snaps: the offset stays exactly where the touch
    // stopped it.
    EXPECT_EQ(picker->scrollView()->contentOffset().x, resting);
}

TEST_F(StripTest, OnlyANewSizeRedrawsThePanelAndRecentres) {
    picker->chooseItemAtIndex(2);
    const auto marker = picker->indicatorImageView();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->frame(), gfx::Rect(0, 0, 500, 73));
    EXPECT_EQ(picker->subviews().front(), marker); // under the strip
    // Moving the picker with an unchanged size keeps the same panel view.
    picker->setFrame({50, 100, 500, 73});
    EXPECT_EQ(picker->indicatorImageView(), marker);
    // A wider frame builds a new 700 by 73 panel and recentres the selection on the new middle,
    // 350, without sending again.
    picker->setFrame({50, 100, 700, 73});
    ASSERT_NE(picker->indicatorImageView(), marker);
    EXPECT_EQ(picker->indicatorImageView()->frame().size, gfx::Size(700, 73));
    EXPECT_NEAR(middleOf(2), 350, 0.01);
    EXPECT_EQ(sent, std::vector<uint64_t>{2});
}

TEST_F(StripTest, ThePanelIsLightWithANotchDownAtTheMiddle) {
    auto image = ui::renderToImage(*picker->indicatorImageView(), 1);
    ASSERT_TRUE(image.ok());
    const auto at = [&](int x, int y) { return pixelAt(**image, x, y); };
    // 0.975 times 255 is about 248.6, stored as 249 in each colour channel, with full alpha.
    EXPECT_EQ(at(20, 20), (std::array<int, 4>{249, 249, 249, 255})); // white 0.975
    // The notch hangs below the panel's middle: opaque at x 250 near the bottom, clear 230 points
    // to the side and below its tip at y 70.
    EXPECT_EQ(at(250, 55)[3], 255);                                  // inside the notch
    EXPECT_EQ(at(20, 55)[3], 0);                                     // beside it
    EXPECT_EQ(at(250, 70)[3], 0);                                    // below its tip
}

TEST_F(StripTest, APickerWithoutItemsSendsNothing) {
    // With no titles the selection stays kNone, and choosing, snapping and resizing all leave the
    // action unsent.
    auto empty = WDBlendModePicker::create({0, 0, 200, 73});
    int count = 0;
    empty->setAction([&](WDSnappingStrip&) { ++count; });
    empty->setTitles({});
    empty->chooseItemAtIndex(3);
    empty->snapToItem();
    empty->setFrame({0, 0, 300, 73});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(empty->selectedIndex(), WDSnappingStrip::kNone);
}

TEST_F(StripTest, TheStampPickerKeepsItsOwnMeasures) {
    // A 320 by 125 stamp picker lays out differently: an 80-high strip at the bottom (y 45),
    // fixed-width slots, a separator on the last row and a white panel over the strip.
    auto stamps = WDStampPicker::create({0, 300, 320, 125});
    window->addSubview(stamps);
    std::vector<uint64_t> heard;
    stamps->setAction([&](WDSnappingStrip& s) { heard.push_back(s.selectedIndex()); });
    stamps->setImages({blankImage(60, 60), blankImage(40, 60), blankImage(60, 60)});
    // Setting images selects item 0 and sends it, unlike setTitles in the blend mode picker.
    EXPECT_EQ(heard, std::vector<uint64_t>{0}); // the first item was not selected before
    EXPECT_EQ(stamps->scrollView()->frame(), gfx::Rect(0, 45, 320, 80));
    // The 40-wide second image still gets a 60-wide slot, starting at x 80.
    EXPECT_EQ(stamps->buttonBounds()[1], gfx::Rect(80, 0, 60, 80));
    EXPECT_EQ(stamps->backgroundColour(), gfx::Color(0.9764f, 0.9764f, 0.9764f, 1));
    ASSERT_NE(stamps->separatorLine(), nullptr);
    EXPECT_EQ(stamps->separatorLine()->frame(), gfx::Rect(0, 124, 320, 1));
    // Over the strip, under the separator line.
    const auto& subs = stamps->subviews();
    // The order is strip, panel, separator, so here the panel lies over the strip instead of under
    // it.
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0], stamps->scrollView());
    EXPECT_EQ(subs[1], stamps->indicatorImageView());
    EXPECT_EQ(subs[2], stamps->separatorLine());
    EXPECT_EQ(stamps->indicatorImageView()->frame(), gfx::Rect(0, 0, 320, 125));
    auto panel = ui::renderToImage(*stamps->indicatorImageView(), 1);
    ASSERT_TRUE(panel.ok());
    EXPECT_EQ(pixelAt(**panel, 20, 50), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(**panel, 160, 110)[3], 255);
    const auto replacement = blankImage(30, 30);
    stamps->setImageForIndex(replacement, 1);
    EXPECT_EQ(stamps->buttons()[1]->imageForState(ui::ControlStateNormal), replacement);
    // Index 7 names no item, so the call is ignored.
    stamps->setImageForIndex(replacement, 7); // no such item: nothing
    // The animated choice is checked only after advance(1) has let the animation run.
    stamps->chooseItemAtIndexAnimated(2, true);
    advance(1);
    EXPECT_EQ(heard, (std::vector<uint64_t>{0, 2}));
}

} // namespace
