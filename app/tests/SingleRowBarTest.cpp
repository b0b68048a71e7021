// The single-row tool bar, its mask-brush panel, the brush bar and the
// brush preview sheet, built and driven by direct calls as no start-up road
// builds them.

#include "app/tests/MainMenusFixture.h"

#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushCell.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/PXImageCell.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using SingleRowBarTest = MainMenusTest;

// Each case starts a fresh painting on its own device profile. `button` is the expected width of
// the three tool buttons and `panel` the mask panel's height: 60 and 185 on a pad, 40 and 85 on
// the 320-wide phone, 45 and 105 on the phone.
TEST_F(SingleRowBarTest, ButtonAndMaskPanelSizesFollowTheDevice) {
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        double button, panel;
    };
    for (const Case& c : {Case{"pad", ui::DeviceProfile::pad(), 60, 185},
                          Case{"320-wide phone", smallPhone(), 40, 85},
                          Case{"phone", ui::DeviceProfile::phone(), 45, 105}}) {
        SCOPED_TRACE(c.name);
        startWithPainting(c.profile);
        PXCanvasViewController& s = *screen;
        const gfx::Size size = s.view()->bounds().size;
        // Every frame checked below comes from this one call with the full size of the view.
        s.initFreePrjectBottomBtns(size);
        EXPECT_EQ(s.brushTool->frame().width(), c.button);
        EXPECT_EQ(s.eraserBtn->frame().width(), c.button);
        EXPECT_EQ(s.eraserSubBtn->frame().width(), c.button);
        EXPECT_EQ(s.btmView->frame().height(), 10);
        // Buttons stand on the strip's bottom edge.
        EXPECT_EQ(s.brushTool->frame().maxY(), 10);
        // The colour button is two points narrower than the tool buttons: 58 on a pad, 38 on the
        // small phone and 43 on the phone.
        EXPECT_EQ(s.colorBtn->frame().width(), c.button - 2);

        // The mask panel starts hidden and only showMaskBrushes brings it up, so its frame and
        // layout are read after that call.
        EXPECT_TRUE(s.isMaskBrushViewHidden());
        s.showMaskBrushes();
        EXPECT_FALSE(s.isMaskBrushViewHidden());
        const gfx::Rect panel = s.maskbrushBackgroundView->frame();
        EXPECT_EQ(panel.height(), c.panel);
        // The panel is 0.7 of the shorter side of the view, whichever way the device stands. Both
        // sides go through float so that the frame's rounding cannot fail the check.
        EXPECT_FLOAT_EQ(float(panel.width()), float(std::min(size.width, size.height) * 0.7));
        EXPECT_EQ(s.maskbrushCollectionView->tag(), 6);
        const auto layout = std::dynamic_pointer_cast<ui::FlowLayout>(
            s.maskbrushCollectionView->collectionViewLayout());
        ASSERT_NE(layout, nullptr);
        // Two chips share a row with five points between them: (185 - 5) / 2 = 90 on a pad, 50 on
        // the phone and 40 on the small phone.
        EXPECT_FLOAT_EQ(float(layout->itemSize().width), float((c.panel - 5) / 2));
        // There is one item for each mask brush held by the shared active state, so the section
        // count follows the length of that list.
        EXPECT_EQ(s.maskbrushCollectionView->numberOfItemsInSection(0),
                  int64_t(WDActiveState::sharedInstance().maskBrushes().size()));
        // Each chip shows its brush's design picture inside the cell.
        s.maskbrushCollectionView->layoutIfNeeded();
        // Asserted so that the loop below cannot pass by checking no cells at all; layoutIfNeeded
        // above is what makes the cells visible.
        ASSERT_FALSE(s.maskbrushCollectionView->visibleCells().empty());
        for (const auto& cell : s.maskbrushCollectionView->visibleCells()) {
            const auto chip = std::dynamic_pointer_cast<PXImageCell>(cell);
            ASSERT_TRUE(chip);
            EXPECT_TRUE(chip->imageView()->isDescendantOfView(cell->contentView().get()));
            EXPECT_NE(chip->imageView()->image(), nullptr);
        }
        s.hideMaskBrushes();
        EXPECT_TRUE(s.isMaskBrushViewHidden());
        // Torn down inside the loop so that the next profile starts from a new screen. The fixture
        // calls TearDown once more after the test body ends.
        TearDown();
    }
}

TEST_F(SingleRowBarTest, ClearingSwitchAndVariantPairs) {
    startWithPainting(ui::DeviceProfile::pad());
    PXCanvasViewController& s = *screen;
    s.initFreePrjectBottomBtns(s.view()->bounds().size);
    auto& state = WDActiveState::sharedInstance();
    // Each tap on the eraser's second button replaces the selected brush, alternating between
    // types 2001 and 2000 from the first tap on.
    for (int32_t expected : {2001, 2000, 2001, 2000}) {
        s.clickEraserMode(*s.eraserSubBtn);
        ASSERT_NE(s.selectedBrush, nullptr);
        EXPECT_EQ(s.selectedBrush->brushType(), expected);
    }

    // A watercolour of the second variant applies the wet brush and marks
    // the dry button; the first variant applies the dry brush.
    // The watercolour pick as the brush bar sends it: type 150.
    auto watercolour = std::dynamic_pointer_cast<WDBrush>(state.dryBrush()->copy());
    ASSERT_NE(watercolour, nullptr);
    // The copy is retyped and re-sent rather than the shared dry brush itself; only its sub-type
    // changes between the two picks.
    watercolour->setBrushType(150);
    watercolour->setSubType(1);
    s.didSelectFreeBrush(watercolour);
    EXPECT_EQ(state.curBrush(), state.wetBrush());
    EXPECT_FALSE(s.dryBtn->isHidden());
    EXPECT_TRUE(s.dryBtn->isSelected());
    // The dry button keeps the picked brush type in its tag.
    EXPECT_EQ(s.dryBtn->tag(), 150);
    watercolour->setSubType(0);
    s.didSelectFreeBrush(watercolour);
    EXPECT_EQ(state.curBrush(), state.dryBrush());
    EXPECT_FALSE(s.dryBtn->isSelected());
}

TEST_F(SingleRowBarTest, BrushBarGridSkipsErasersAndItsButtonCloses) {
    startWithPainting(ui::DeviceProfile::pad());
    PXCanvasViewController& s = *screen;
    const gfx::Size size = s.view()->bounds().size;
    s.initFreePrjectBottomBtns(size);
    s.initBrushesSelectionView(size);
    ASSERT_NE(s.brushesSelectView, nullptr);
    EXPECT_TRUE(s.brushesSelectView->isHidden());
    const auto layout =
        std::dynamic_pointer_cast<ui::FlowLayout>(s.brushesCollectionView->collectionViewLayout());
    // The side margin is 0.14 of the width, rounded through float to match the checked value. With
    // a 1024-wide view that is 143.36, leaving (1024 - 286.72 - 2) / 5 = 147.056 for each item.
    const double o = float(size.width * 0.14);
    // Five columns on a pad.
    EXPECT_FLOAT_EQ(float(layout->itemSize().width), float((size.width - 2 * o - 2) / 5));

    s.showFreeBrushes();
    EXPECT_FALSE(s.brushesSelectView->isHidden());
    s.brushesCollectionView->layoutIfNeeded();
    const int64_t count = s.brushesCollectionView->numberOfItemsInSection(0);
    // The grid holds exactly as many items as the active state counts available brushes, and at
    // least one.
    EXPECT_EQ(count, int64_t(WDActiveState::sharedInstance().availableBrushNum()));
    EXPECT_GT(count, 0);
    EXPECT_FALSE(s.brushesCollectionView->visibleCells().empty());
    for (const auto& cell : s.brushesCollectionView->visibleCells()) {
        // No visible cell carries tag 2000.
        EXPECT_NE(cell->tag(), 2000);
        const auto brushCell = std::dynamic_pointer_cast<PXBrushCell>(cell);
        ASSERT_TRUE(brushCell);
        // The icon and the name are shown inside the cell.
        EXPECT_EQ(brushCell->imageView()->superview(), cell->contentView());
        EXPECT_NE(brushCell->imageView()->image(), nullptr);
        EXPECT_EQ(brushCell->brushNameLabel()->superview(), cell->contentView());
        EXPECT_FALSE(brushCell->brushNameLabel()->text().empty());
    }
    const auto before = WDActiveState::sharedInstance().curBrush();
    // The grid's own button closes it and leaves the current brush as it was, compared by pointer.
    s.clickDumBrush();
    EXPECT_TRUE(s.brushesSelectView->isHidden());
    EXPECT_EQ(WDActiveState::sharedInstance().curBrush(), before);
}

TEST_F(SingleRowBarTest, PreviewSheetPlacesSamplesInColumns) {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.scale = 2;
    // This is a 1400 by 420 canvas on a phone at scale 2; the sample places below are checked for
    // this size.
    startWithPainting(profile, {1400, 420});
    const auto samples = screen->loadBrushesPreview();
    size_t oil = 0;
    // Counts the tools of types 2010 and 2011. The sheet shows one sample per such tool, capped at
    // six.
    for (const auto& brush : WDActiveState::sharedInstance().brushesTools())
        if (brush->brushType() == 2010 || brush->brushType() == 2011) ++oil;
    ASSERT_EQ(samples.size(), std::min<size_t>(oil, 6));
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        // Each sample is 560 by 100, with gaps of 30. A column steps 130 down and the next column
        // stands 590 across, so sample 4 stands at (620, 160).
        EXPECT_EQ(samples[i].size, (gfx::Size{560, 100}));
        // Three to a column of this height: 130 apart down, 590 across.
        EXPECT_EQ(samples[i].origin,
                  (gfx::Point{30 + 590.0 * double(i / 3), 30 + 130.0 * double(i % 3)}));
    }
}

} // namespace
} // namespace apptest
