// The pen-path menu on the real main screen: its grid's geometry, and what
// filling, stroking and converting the active path leave in the pixels.

#include "app/tests/MainMenusFixture.h"

#include "app/PXViewHolder.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDBezierNode.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using PenPathMenuTest = MainMenusTest;

TEST_F(PenPathMenuTest, GridGeometryAndPenTypeChoice) {
    startWithPainting(ui::DeviceProfile::pad());
    const auto& grid = screen->penTypeSelectMenu;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->bounds().size, (gfx::Size{352, 94}));
    ASSERT_EQ(grid->subviews().size(), 16u);
    EXPECT_EQ(grid->subviews().back()->frame().maxX(), 320);
    // Six buttons, 6a + 2e + 5g high.
    EXPECT_EQ(screen->penTypeSelectView->frame().size, (gfx::Size{45, 6 * 35 + 10 + 40}));
    EXPECT_EQ(grid->frame().minX(), screen->penTypeSelectView->frame().maxX() + 5);

    painting()->addPenPath(squarePath(), true);
    ASSERT_FALSE(screen->penTypeSelectView->isHidden());
    screen->clickPathTools(*screen->penTypeSelectBtn);
    EXPECT_FALSE(grid->isHidden());
    EXPECT_TRUE(screen->alphaHolders->containsView(grid));
    auto rectangle = std::dynamic_pointer_cast<ui::Button>(grid->subviews().at(9));
    tapAt(centreOf(*rectangle));
    EXPECT_EQ(WDActiveState::sharedInstance().pathPenType(), 9);
    EXPECT_TRUE(grid->isHidden());
    EXPECT_FALSE(screen->alphaHolders->containsView(grid));
    // A shape type drops the editing subpath: the next touch starts anew.
    EXPECT_EQ(painting()->activePenPath()->editingPath(), nullptr);
}

TEST_F(PenPathMenuTest, FillPaintsTheClosedSquareOnlyAsOneStep) {
    startWithPainting(ui::DeviceProfile::pad());
    painting()->addPenPath(squarePath(), true);
    host->advance(0.1);
    const auto layer = painting()->activeLayer();
    const size_t steps = undoSteps();
    const int32_t before = changes();
    screen->clickPathFill();
    host->advance(0.1);
    EXPECT_EQ(paintedBox(*layer), (gfx::Rect{10, 10, 20, 20}));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(changes(), before + 1);
    painting()->undoManager()->undo();
    EXPECT_EQ(paintedBox(*layer), gfx::Rect{});
}

TEST_F(PenPathMenuTest, FillLandsWhereThePathIsWhereverItLies) {
    startWithPainting(ui::DeviceProfile::pad());
    const auto layer = painting()->activeLayer();
    struct Case {
        gfx::Rect path, painted;
    };
    const Case cases[] = {
        {{5, 60, 20, 30}, {5, 60, 20, 30}},   // off the diagonal, taller than wide
        {{70, 3, 25, 12}, {70, 3, 25, 12}},   // near a corner
        {{-20, 80, 50, 40}, {0, 80, 30, 20}}, // partly off the painting
        {{0, 0, 100, 100}, {0, 0, 100, 100}}, // the whole painting
    };
    for (const auto& c : cases) {
        painting()->addPenPath(squarePath(c.path), true);
        host->advance(0.1);
        screen->clickPathFill();
        host->advance(0.1);
        EXPECT_EQ(paintedBox(*layer), c.painted) << c.path.origin.x << ", " << c.path.origin.y;
        painting()->undoManager()->undo();
        host->advance(0.1);
    }
}

TEST_F(PenPathMenuTest, RefusalsComeInOrderAndChangeNothing) {
    startWithPainting(ui::DeviceProfile::pad());
    const int32_t before = changes();
    screen->clickPathFill();
    EXPECT_EQ(screen->lastTip(), "No path");
    // An open path on a locked layer: the lock is told first.
    painting()->addPenPath(
        WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithStart({10, 10}, {60, 40})), true);
    painting()->storeActiveLayer()->setLocked(true);
    screen->clickPathFill();
    EXPECT_EQ(screen->lastTip(), "Layer was locked!");
    screen->clickPathStroke();
    EXPECT_EQ(screen->lastTip(), "Layer was locked!");
    painting()->storeActiveLayer()->setLocked(false);
    screen->clickPathFill();
    EXPECT_EQ(screen->lastTip(), "No closed path");
    screen->clickPathToArea();
    EXPECT_EQ(screen->lastTip(), "No closed path");
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(paintedBox(*painting()->activeLayer()), gfx::Rect{});
    EXPECT_TRUE(painting()->areas().empty());

    // Brushes that cannot stroke a path.
    auto& state = WDActiveState::sharedInstance();
    if (auto fill = state.brushWithType(2002)) {
        state.selectBrush(fill);
        screen->clickPathStroke();
        EXPECT_EQ(screen->lastTip(),
                  "Cannot stroke with current brush, please select other brush.");
    }
}

TEST_F(PenPathMenuTest, CopyOffersNewOrCurrentPath) {
    startWithPainting(ui::DeviceProfile::pad());
    painting()->addPenPath(squarePath(), true);
    const auto path = painting()->activePenPath();
    for (const auto& subpath : path->subpaths())
        subpath->setSelected(false);
    screen->clickPathCopy();
    EXPECT_EQ(screen->lastTip(), "Need to select paths");
    EXPECT_EQ(shownChoices(), nullptr);

    path->subpaths().front()->setSelected(true);
    screen->clickPathCopy();
    ASSERT_NE(shownChoices(), nullptr);
    EXPECT_EQ(shownChoices()->actions().size(), 3u);
    const int32_t before = changes();
    choose("Copy To New Layer");
    ASSERT_EQ(painting()->penPaths().size(), 2u);
    EXPECT_EQ(painting()->penPaths()[1], painting()->activePenPath());
    EXPECT_EQ(changes(), before + 1);

    painting()->activePenPath()->subpaths().front()->setSelected(true);
    screen->clickPathCopy();
    choose("Copy To Current Layer");
    EXPECT_EQ(painting()->activePenPath()->subpaths().size(), 2u);
    EXPECT_EQ(painting()->penPaths().size(), 2u);
}

TEST_F(PenPathMenuTest, StrokeTakesTheOpenEditingSubpathAlone) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    state.selectBrush(state.brushesTools().front());
    auto path = squarePath({10, 10, 20, 20});
    auto line = WDPath::pathWithStart({50, 70}, {90, 70});
    path->addSubpaths({line});
    painting()->addPenPath(path, true);
    painting()->activePenPath()->setEditingPath(line);
    host->advance(0.1);
    const auto layer = painting()->activeLayer();
    const size_t steps = undoSteps();
    screen->clickPathStroke();
    host->advance(0.1);
    ASSERT_FALSE(paintedBox(*layer).isEmpty());
    // Only along the line: nothing on the square's edges.
    EXPECT_GT(alphaOf(*layer, 70, 70), 0);
    EXPECT_EQ(alphaOf(*layer, 10, 20), 0);
    EXPECT_EQ(alphaOf(*layer, 20, 10), 0);
    EXPECT_EQ(undoSteps(), steps + 1);

    // Without an editing subpath every subpath is stroked.
    painting()->undoManager()->undo();
    path->setEditingPath(nullptr);
    screen->clickPathStroke();
    EXPECT_GT(alphaOf(*layer, 10, 20), 0);
    EXPECT_GT(alphaOf(*layer, 70, 70), 0);
}

TEST_F(PenPathMenuTest, StrokePressuresRiseAlongTheNodesWithinThePressureLimit) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    // The spray fades as the pressure rises (negative intensity dynamics).
    const auto spray = state.brushWithType(145);
    ASSERT_NE(spray, nullptr);
    ASSERT_LT(spray->intensityDynamics()->value(), -0.5);
    state.selectBrush(spray);
    const float keptSize = spray->sizeProperty()->value();
    spray->sizeProperty()->setValue(20);
    const auto keptLimit = spray->generator()->pressLimit();

    const auto layer = painting()->activeLayer();
    // The paint of ten columns from x on, added up.
    const auto inkFrom = [&](int x0) {
        const auto bytes = layer->imageData();
        int64_t sum = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = x0; x < x0 + 10; ++x)
                sum += (*bytes)[(size_t(y) * 100 + size_t(x)) * 4 + 3];
        return sum;
    };
    const auto strokeLine = [&] {
        auto nodes = std::make_shared<WDNodeList>();
        for (const double x : {10.0, 30.0, 50.0, 70.0, 90.0})
            nodes->push_back(WDBezierNode::bezierNodeWithCGAnchorPoint({x, 50}));
        painting()->addPenPath(
            WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithNodes(nodes)), true);
        host->advance(0.1);
        screen->clickPathStroke();
        host->advance(0.1);
        const std::pair<int64_t, int64_t> ink{inkFrom(12), inkFrom(78)};
        painting()->undoManager()->undo();
        host->advance(0.1);
        return ink;
    };

    // Without a limit the pressures run 0, 0.2 … 0.8 along the nodes: the
    // start is laid at full strength, the end faint.
    spray->generator()->setPressLimit(nullptr);
    const auto [rampStart, rampEnd] = strokeLine();
    EXPECT_GT(rampEnd, 0);
    EXPECT_GT(rampStart, 2 * rampEnd);

    // A limit from 1 to 1 gives every node the full pressure: faint all along.
    auto full = WDProperty::property();
    full->setMinimumValue(1);
    full->setMaximumValue(1);
    spray->generator()->setPressLimit(full);
    const auto [fullStart, fullEnd] = strokeLine();
    EXPECT_GT(fullStart, 0);
    EXPECT_LT(fullStart, rampStart / 2);
    EXPECT_NEAR(double(fullStart), double(fullEnd), 0.35 * double(fullEnd));

    spray->generator()->setPressLimit(keptLimit);
    spray->sizeProperty()->setValue(keptSize);
}

TEST_F(PenPathMenuTest, ToSelectionMakesOrCombinesAnArea) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    painting()->addPenPath(squarePath(), true);
    host->advance(0.1);
    const size_t steps = undoSteps();
    screen->clickPathToArea();
    host->advance(0.1);
    ASSERT_EQ(painting()->areas().size(), 1u);
    const auto area = painting()->activeArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(painting()->activePenPath(), nullptr);
    EXPECT_EQ(state.activeTool(), state.tools()[0]);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_GT(alphaOf(*area, 20, 20), 128);
    EXPECT_EQ(alphaOf(*area, 60, 60), 0);

    // With the area active, a second square joins it in the adding mode.
    state.setAreaMode(1);
    painting()->addPenPath(squarePath({50, 50, 20, 20}), true);
    screen->clickPathToArea();
    EXPECT_EQ(painting()->areas().size(), 1u);
    EXPECT_GT(alphaOf(*area, 60, 60), 128);
    EXPECT_GT(alphaOf(*area, 20, 20), 128);
}

} // namespace
} // namespace apptest
