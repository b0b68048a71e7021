// The fill bucket on the main screen, driven as a person drives it: shapes
// drawn with the shape tool, the bucket picked from the assist chooser, a
// mode tapped on the picker, a tap inside an outlined ring.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/PartFill.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/ui/Button.h"
#include "screens/PXShapesViewController.h"

namespace apptest {
namespace {

constexpr int32_t kFillBucket = 2002;
// Rows of the chooser's shapes.
constexpr int64_t kOutlinedCircle = 8;
constexpr int64_t kFilledStar = 11;

class FillBucketTest : public ToolBarScreenTest {
protected:
    void TearDown() override {
        WDActiveState& state = WDActiveState::sharedInstance();
        state.setColorFillType(0);
        PartFill::part().setPartType(0);
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        ToolBarScreenTest::TearDown();
    }
    // Picks the shape of the chooser's shapes from the shape button and drags
    // it out between the two screen points.
    void drawShape(int64_t row, gfx::Point from, gfx::Point to) {
        if (!screen->shapeTool->isSelected()) tapOn(screen->shapeTool);
        tapOn(screen->shapeTool);
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            screen->navigationController()->presentedViewController());
        ASSERT_NE(navigation, nullptr);
        auto chooser =
            std::dynamic_pointer_cast<PXShapesViewController>(navigation->viewControllers()[0]);
        ASSERT_NE(chooser, nullptr);
        chooser->view()->layoutIfNeeded();
        chooser->selectedClass(*chooser->classTypeBtns()[1]);
        chooser->choosePictureAtRow(row);
        host->advance(1);
        host->drag(from, to, 12);
        host->advance(1);
    }
    void pickFillBucket() {
        tapAssistToolRow(kFillBucket);
        ASSERT_EQ(WDActiveState::sharedInstance().brush()->brushType(), kFillBucket);
        ASSERT_FALSE(screen->colorFillModeSelectView->isHidden());
    }
    // Taps the picker's button of the mode.
    void tapMode(int mode) {
        tapOn(screen->colorFillModeSelectView->subviews()[size_t(mode)]);
        host->advance(0.5);
    }
    // The picker's buttons that show selected, as a string of 0 and 1.
    std::string shownModes() {
        std::string shown;
        for (const auto& button : screen->colorFillModeSelectView->subviews())
            shown += std::static_pointer_cast<ui::Control>(button)->isSelected() ? '1' : '0';
        return shown;
    }
    // What the picker shows when the mode alone is selected.
    static std::string modeShown(int mode) {
        std::string shown = "000";
        if (mode >= 0 && mode < 3) shown[size_t(mode)] = '1';
        return shown;
    }
    void tapCanvas(gfx::Point point) {
        host->tap(point);
        host->advance(1);
    }
    // The active layer's alpha under the screen point.
    int alphaAt(gfx::Point point) {
        const auto painting = screen->painting();
        const auto data = painting->activeLayer()->imageData();
        if (!data) return -1;
        const gfx::Point p = screen->canvas()->convertPointToDocument(point);
        const size_t at = (size_t(p.y) * size_t(painting->width()) + size_t(p.x)) * 4;
        return (*data)[at + 3];
    }
    void undo() {
        screen->painting()->undo();
        host->advance(1);
    }
};

// The ring's middle, a place outside every shape, and the star's middle.
constexpr gfx::Point kInsideRing{400, 300};
constexpr gfx::Point kOutside{150, 600};
constexpr gfx::Point kInsideStar{650, 250};

TEST_F(FillBucketTest, EachModeShowsSelectedAloneAndFillsAsItSays) {
    start(ui::DeviceProfile::pad());
    drawShape(kOutlinedCircle, {300, 200}, {500, 400});
    drawShape(kFilledStar, kInsideStar, {760, 360});
    ASSERT_EQ(alphaAt(kInsideRing), 0);
    ASSERT_EQ(alphaAt(kOutside), 0);
    ASSERT_EQ(alphaAt(kInsideStar), 255);
    const auto star = *screen->painting()->activeLayer()->imageData();

    pickFillBucket();
    EXPECT_EQ(shownModes(), modeShown(WDActiveState::sharedInstance().colorFillType()))
        << "the mode in force shows selected";
    struct Case {
        int mode;
        int outsideAlpha; // 0: the fill stopped at the ring
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{0, 255}}) {
        SCOPED_TRACE(c.mode);
        tapMode(c.mode);
        EXPECT_EQ(shownModes(), modeShown(c.mode));
        EXPECT_EQ(WDActiveState::sharedInstance().colorFillType(), c.mode);
        tapCanvas(kInsideRing);
        EXPECT_EQ(alphaAt(kInsideRing), 255);
        EXPECT_EQ(alphaAt(kOutside), c.outsideAlpha);
        undo();
        EXPECT_EQ(*screen->painting()->activeLayer()->imageData(), star) << "undone";
    }
}

// The pixels a fill samples are those of the layer as it is: after a fill,
// shapes drawn since and an undo.
TEST_F(FillBucketTest, AFillAfterShapesOrAnUndoStopsAtTheRingsAsTheyAre) {
    start(ui::DeviceProfile::pad());
    pickFillBucket();
    tapMode(1);
    tapCanvas(kOutside); // the blank layer fills whole, and is sampled
    ASSERT_EQ(alphaAt(kInsideRing), 255);
    undo();
    ASSERT_EQ(alphaAt(kInsideRing), 0);

    drawShape(kOutlinedCircle, {300, 200}, {500, 400});
    pickFillBucket();
    EXPECT_EQ(shownModes(), modeShown(1));
    tapCanvas(kInsideRing);
    EXPECT_EQ(alphaAt(kInsideRing), 255);
    EXPECT_EQ(alphaAt(kOutside), 0);

    undo();
    tapCanvas(kInsideRing);
    EXPECT_EQ(alphaAt(kInsideRing), 255);
    EXPECT_EQ(alphaAt(kOutside), 0);
}

// Outlines drawn on one layer, the fill made on a blank layer above it: the
// canvas mode stops at the ring it sees on the canvas, the layer mode knows
// only the blank layer's own pixels, the whole-layer mode fills it all.
TEST_F(FillBucketTest, TheCanvasModeStopsAtARingOnAnotherLayer) {
    start(ui::DeviceProfile::pad());
    drawShape(kOutlinedCircle, {300, 200}, {500, 400});
    const auto ringLayer = screen->painting()->activeLayer();
    const auto ring = *ringLayer->imageData();
    changeDocument(*screen->painting(),
                   WDAddLayer::addLayerAtIndex(screen->painting()->layers().size()));
    host->advance(1);
    ASSERT_NE(screen->painting()->activeLayer(), ringLayer);
    ASSERT_EQ(alphaAt(kInsideRing), 0);

    pickFillBucket();
    struct Case {
        int mode;
        int outsideAlpha;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 255}, Case{0, 255}}) {
        SCOPED_TRACE(c.mode);
        tapMode(c.mode);
        tapCanvas(kInsideRing);
        EXPECT_EQ(alphaAt(kInsideRing), 255);
        EXPECT_EQ(alphaAt(kOutside), c.outsideAlpha);
        EXPECT_EQ(*ringLayer->imageData(), ring) << "the fill lands on the active layer only";
        undo();
        EXPECT_EQ(alphaAt(kInsideRing), 0) << "undone";
    }

    // A hidden layer is not part of the canvas as it shows.
    ringLayer->setVisible(false);
    host->advance(0.5);
    tapMode(1);
    tapCanvas(kInsideRing);
    EXPECT_EQ(alphaAt(kOutside), 255);
}

} // namespace
} // namespace apptest
