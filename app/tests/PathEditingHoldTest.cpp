// While a pen path is active the pen tool keeps the canvas, whatever the
// tool bar shows chosen. With the layers panel (where the path shows)
// closed, the screen says so when a tool is chosen, when a drag makes
// neither paint nor a node, and when an undo hands the canvas back to a
// path; and it names the way back to painting.

#include "app/tests/LayersPanelFixture.h"

#include "app/PXToolButton.h"
#include "base/ShareData.h"
#include "brush/WDActiveState.h"
#include "canvas/WDPenTool.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "screens/PXButton.h"
#include "screens/PXPathCell.h"

#include <gtest/gtest.h>

#include <string>

namespace apptest {
namespace {

class PathEditingHoldTest : public LayersPanelTest {
protected:
    // The device the screen starts on.
    [[nodiscard]] virtual ui::DeviceProfile profile() const { return ui::DeviceProfile::pad(); }
    void SetUp() override {
        start(profile());
        auto& state = WDActiveState::sharedInstance();
        state.setActiveTool(state.tools()[0]);
        state.setPathPenType(0);
        ShareData::Instance()->setHasShowPathHelping(true);
        brushType_ = state.brush() ? state.brush()->brushType() : 0;
        host->advance(1);
    }
    // The active state outlives the test: the brush it started with, and
    // no pen, for the next one.
    void TearDown() override {
        auto& state = WDActiveState::sharedInstance();
        if (brushType_) state.selectBrushWithType(brushType_);
        state.setActiveTool(state.tools()[0]);
        LayersPanelTest::TearDown();
    }
    int32_t brushType_ = 0;

    // A point of the canvas clear of the bars and menus, as a share of
    // the screen's size.
    [[nodiscard]] gfx::Point at(double x, double y) const {
        const gfx::Rect bounds = screen->view()->bounds();
        return {bounds.width() * x, bounds.height() * y};
    }

    // Layers, Paths, "+": a new path, then the panel closed by its button.
    void addPathAndClosePanel() {
        openPanel();
        tapAt(centreOf(*screen->layerMenu->menus().at(1)));
        screen->layerCollectionView->layoutIfNeeded();
        forgetTips();
        tapAt(rowCentre(0));
        ASSERT_TRUE(painting()->activePenPath());
        ASSERT_TRUE(WDActiveState::sharedInstance().isToolPen());
        // With the list in sight the row tapped says it all.
        EXPECT_NE(screen->lastTip(), WDPenTool::pathEditingTip());
        if (screen->isLayersShow()) tapOn(screen->layerBtn);
        host->advance(1);
        ASSERT_FALSE(screen->isLayersShow());
    }

    // Four nodes and a tap on the first again: a closed subpath.
    void drawClosedSubpath() {
        for (const gfx::Point p :
             {at(0.15, 0.58), at(0.34, 0.55), at(0.41, 0.78), at(0.2, 0.83), at(0.15, 0.58)}) {
            host->advance(1);
            tapAt(p);
        }
        const auto path = painting()->activePenPath();
        ASSERT_TRUE(path && path->editingPath());
        ASSERT_TRUE(path->editingPath()->isClosed());
    }

    void holdStill(gfx::Point p) {
        host->advance(1);
        touch(ui::TouchPhase::Began, p);
        host->advance(1.8);
        touch(ui::TouchPhase::Ended, p);
        host->advance(1);
    }

    // The last tip becomes an empty one, so that the next is told apart
    // from an earlier tip of the same text.
    void forgetTips() { screen->showTip(std::string()); }

    [[nodiscard]] size_t nodeCount() const {
        size_t count = 0;
        if (const auto path = painting()->activePenPath())
            for (const auto& subpath : path->subpaths())
                count += subpath->nodes()->size();
        return count;
    }
    [[nodiscard]] std::vector<uint8_t> layerBytes() const {
        const auto bytes = painting()->activeLayer()->imageData();
        return {bytes->begin(), bytes->end()};
    }
};

// The trial's road: a closed path drawn, the panel closed, a press held on
// a blank place, the brush chosen on the tool bar and a drag. The pen keeps
// the canvas (the drag paints nothing) and the screen says so each time.
TEST_F(PathEditingHoldTest, ChoosingABrushAndDraggingSayThatThePathHoldsTheCanvas) {
    addPathAndClosePanel();
    drawClosedSubpath();
    holdStill(at(0.68, 0.72));

    forgetTips();
    tapOn(screen->brushTool);
    if (screen->popoverVisible()) screen->hidePopovers();
    host->advance(1);
    EXPECT_TRUE(WDActiveState::sharedInstance().isToolPen()) << "a brush choice keeps the pen";
    EXPECT_EQ(screen->lastTip(), WDPenTool::pathEditingTip());

    const auto before = layerBytes();
    const size_t nodes = nodeCount();
    forgetTips();
    host->drag(at(0.59, 0.55), at(0.88, 0.57), 20);
    host->advance(1);
    EXPECT_EQ(layerBytes(), before) << "the pen painted";
    EXPECT_TRUE(nodeCount() > nodes || screen->lastTip() == WDPenTool::pathEditingTip())
        << "the drag made no node and said nothing";

    // The way the tip names: the path's row in Layers > Paths.
    openPanel();
    tapAt(rowCentre(1));
    EXPECT_FALSE(WDActiveState::sharedInstance().isToolPen());
    if (screen->isLayersShow()) tapOn(screen->layerBtn);
    host->advance(1);
    host->drag(at(0.59, 0.55), at(0.88, 0.57), 20);
    host->advance(1);
    EXPECT_NE(layerBytes(), before) << "the brush does not paint again";
    // Once the path is let go, a tool chosen says nothing of paths.
    forgetTips();
    tapOn(screen->eraserTool);
    if (screen->popoverVisible()) screen->hidePopovers();
    EXPECT_NE(screen->lastTip(), WDPenTool::pathEditingTip());
}

// The brush button on the tool bar opens "Select Brush" over the left of
// the screen as it says that the path holds the canvas: the tip shows
// beside the chooser, whole, in a window of the first size and in a larger
// one.
class PathTipBesideTheChooserTest : public PathEditingHoldTest,
                                    public ::testing::WithParamInterface<gfx::Size> {
protected:
    [[nodiscard]] ui::DeviceProfile profile() const override {
        ui::DeviceProfile pad = ui::DeviceProfile::pad();
        pad.size = GetParam();
        return pad;
    }
};

TEST_P(PathTipBesideTheChooserTest, TheTipShowsWholeBesideTheBrushChooser) {
    addPathAndClosePanel();
    drawClosedSubpath();
    holdStill(at(0.68, 0.72));
    if (!screen->brushTool->isSelected()) tapOn(screen->brushTool);
    if (screen->popoverVisible()) screen->hidePopovers();
    host->advance(3);

    forgetTips();
    const auto& button = screen->brushTool;
    host->tap(button->convertRectToView(button->bounds(), nullptr).center());
    host->advance(0.3);
    ASSERT_TRUE(screen->popoverVisible()) << "the brush button opened no chooser";
    ASSERT_EQ(screen->lastTip(), WDPenTool::pathEditingTip());
    const auto chooser = screen->popoverController->popoverFrame();
    ASSERT_TRUE(chooser);
    const auto& tip = screen->tipLabel;
    ASSERT_TRUE(tip);
    const gfx::Rect shown = tip->convertRectToView(tip->bounds(), nullptr);
    EXPECT_FALSE(shown.intersects(*chooser)) << "the chooser covers the tip";
    EXPECT_EQ(shown.intersection(screen->view()->bounds()), shown) << "the tip leaves the screen";
    // Read across its width: the tip's dark band, not the chooser's rows.
    const auto frame = host->renderFrame();
    ASSERT_TRUE(frame);
    const double scale = ui::Screen::main().scale();
    for (const double across : {0.1, 0.5, 0.9}) {
        const Rgba band = pixelOf(**frame, int((shown.minX() + shown.width() * across) * scale),
                                  int((shown.minY() + 10) * scale));
        EXPECT_LT(band.r, 170) << band << " at " << across << " of the tip's width";
    }
    screen->hidePopovers();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PathTipBesideTheChooserTest,
                         ::testing::Values(gfx::Size{1024, 768}, gfx::Size{1400, 1000}),
                         [](const ::testing::TestParamInfo<gfx::Size>& size) {
                             return std::to_string(int(size.param.width)) + "x" +
                                    std::to_string(int(size.param.height));
                         });

// The eraser and the smudge on the tool bar say it too, and so does a
// tap on the brush button that only opens its chooser.
TEST_F(PathEditingHoldTest, EveryToolButtonSaysThatThePathHoldsTheCanvas) {
    addPathAndClosePanel();
    for (const auto& button :
         {screen->eraserTool, screen->smudgeTool, screen->brushTool, screen->brushTool}) {
        if (!button || button->isHidden()) continue;
        forgetTips();
        tapOn(button);
        if (screen->popoverVisible()) screen->hidePopovers();
        host->advance(1);
        EXPECT_TRUE(WDActiveState::sharedInstance().isToolPen());
        EXPECT_EQ(screen->lastTip(), WDPenTool::pathEditingTip()) << button->tag();
    }
}

// Undoing a path's deletion brings the path back active, and the pen with
// it: with the panel closed, the screen says so.
TEST_F(PathEditingHoldTest, UndoingAPathsDeletionSaysThatThePathHoldsTheCanvas) {
    addPathAndClosePanel();
    drawClosedSubpath();
    openPanel();
    auto row = std::dynamic_pointer_cast<PXPathCell>(cellAt(1));
    ASSERT_TRUE(row);
    tapAt(centreOf(*row->deleteButton()));
    answerAlert("Yes");
    ASSERT_TRUE(painting()->penPaths().empty());
    EXPECT_FALSE(WDActiveState::sharedInstance().isToolPen());
    if (screen->isLayersShow()) tapOn(screen->layerBtn);
    host->advance(1);

    forgetTips();
    tapOn(screen->undoBtn);
    host->advance(1);
    ASSERT_EQ(painting()->penPaths().size(), 1u);
    EXPECT_TRUE(WDActiveState::sharedInstance().isToolPen());
    EXPECT_EQ(screen->lastTip(), WDPenTool::pathEditingTip());
}

} // namespace
} // namespace apptest
