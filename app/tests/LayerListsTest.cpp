// The layers panel's pen-path and selection lists on the real main screen:
// the tabs, the rows, and what the path and selection actions leave in the
// layer's pixels.

#include "app/tests/LayersPanelFixture.h"

#include "base/ShareData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "document/WDAddArea.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "screens/PXAreaCell.h"
#include "screens/PXButton.h"
#include "screens/PXIntroCell.h"
#include "screens/PXIntroView.h"
#include "screens/PXPathCell.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

class LayerListsTest : public LayersPanelTest {
protected:
    // A 100 × 100 painting on the pad, with a white paint colour.
    void startSmall() {
        start(ui::DeviceProfile::pad());
        screen->setIsShowSlider(false);
        // The start may have reopened an earlier test's painting of the
        // same size: wait for the new one.
        const auto reopened = screen->painting();
        screen->createNewPainting({100, 100}, true);
        ASSERT_TRUE(turnMainLoopUntil(
            [&] {
                return screen->painting() && screen->painting() != reopened &&
                       screen->painting()->dimensions() == gfx::Size{100, 100} &&
                       screen->canvas()->painting() == screen->painting();
            },
            30));
        host->advance(1);
        // The active state outlives each test: start from the freehand
        // tool and the new-selection mode.
        auto& state = WDActiveState::sharedInstance();
        state.setActiveTool(state.tools()[0]);
        state.setAreaMode(0);
        state.setPaintColor(WDColor::whiteColor());
        ShareData::Instance()->setHasShowPathHelping(true);
    }

    static std::shared_ptr<WDCompoundPath> square() {
        return WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect({10, 10, 20, 20}));
    }

    // The alpha of a layer's pixel, the image's top row first.
    static int alphaAt(WDLayer& layer, int x, int y) {
        const auto bytes = layer.imageData();
        const auto width = size_t(layer.painting()->pixelWidth());
        return (*bytes)[(size_t(y) * width + size_t(x)) * 4 + 3];
    }
    // Rows whose pixel at column 20 has paint.
    static std::vector<int> paintedRows(WDLayer& layer) {
        std::vector<int> rows;
        const auto bytes = layer.imageData();
        for (int y = 0; y < 100; ++y)
            if ((*bytes)[(size_t(y) * 100 + 20) * 4 + 3] > 128) rows.push_back(y);
        return rows;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i < to; ++i)
            out.push_back(i);
        return out;
    }

    void showTab(int64_t index) {
        tapAt(centreOf(*screen->layerMenu->menus().at(size_t(index))));
        screen->layerCollectionView->layoutIfNeeded();
    }
};

// The first path ever added brings its help up over the layers panel;
// once the help is closed, the first tap on the canvas is the pen's: it
// starts the path, rather than closing a panel left open under the help.
TEST_F(LayerListsTest, AfterThePathHelpTheFirstTapOnTheCanvasPlacesANode) {
    startSmall();
    openPanel();
    showTab(1);
    ShareData::Instance()->setHasShowPathHelping(false);
    tapAt(rowCentre(0));
    const auto help = findView<PXIntroView>(screen->view());
    ASSERT_NE(help, nullptr);
    host->advance(1);
    help->collectionView()->layoutIfNeeded();
    const auto pages = help->collectionView()->visibleCells();
    ASSERT_FALSE(pages.empty());
    const auto page = std::dynamic_pointer_cast<PXIntroCell>(pages.front());
    ASSERT_TRUE(page && page->closeButton());
    tapAt(centreOf(*page->closeButton()));
    host->advance(1);
    ASSERT_EQ(help->superview(), nullptr);

    tapAt(onScreen({30, 30}));
    host->advance(1);
    const auto path = painting()->activePenPath();
    ASSERT_TRUE(path);
    ASSERT_EQ(path->subpathCount(), 1u);
    EXPECT_EQ(path->subpaths()[0]->nodes()->size(), 1u);
    EXPECT_FALSE(screen->isLayersShow());
}

TEST_F(LayerListsTest, TabsSwitchTheListAndRowsChooseItsItem) {
    startSmall();
    openPanel();
    PXCanvasViewController& s = *screen;
    auto& list = *s.layerCollectionView;
    painting()->addPenPath(square(), true);
    painting()->addPenPath(square(), true);

    showTab(1);
    EXPECT_EQ(s.layerMenuType_, 1);
    EXPECT_EQ(s.layerMenu->menuIndex(), 1);
    EXPECT_EQ(s.layerMenu->menus()[1]->backgroundColour(), ui::Colour::clear());
    EXPECT_EQ(s.layerMenu->menus()[0]->backgroundColour(), PXTabMenu::kUnchosenColour);
    EXPECT_EQ(list.numberOfItemsInSection(0), 3);
    auto addRow = std::dynamic_pointer_cast<PXPathCell>(cellAt(0));
    ASSERT_TRUE(addRow);
    EXPECT_TRUE(addRow->convertButton()->isHidden());
    auto newest = std::dynamic_pointer_cast<PXPathCell>(cellAt(1));
    EXPECT_EQ(newest->path(), painting()->penPaths()[1]);
    EXPECT_TRUE(newest->isActive());

    // The active path's row deactivates it; the freehand tool takes over.
    tapAt(rowCentre(1));
    EXPECT_EQ(painting()->activePenPath(), nullptr);
    EXPECT_FALSE(WDActiveState::sharedInstance().isToolPen());
    // Another row activates its path with the pen tool.
    tapAt(rowCentre(2));
    EXPECT_EQ(painting()->activePenPath(), painting()->penPaths()[0]);
    EXPECT_TRUE(WDActiveState::sharedInstance().isToolPen());
    EXPECT_TRUE(cellAt(2)->isActive());
    // The add row puts a new path above the active one; the first time
    // ever, the path help comes up.
    ShareData::Instance()->setHasShowPathHelping(false);
    const int32_t before = changes();
    tapAt(rowCentre(0));
    auto help = findView<PXIntroView>(s.view());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(ShareData::Instance()->hasShowPathHelping());
    help->removeFromSuperview();
    // The panel went away behind the help; it opens again on the paths.
    EXPECT_FALSE(s.isLayersShow());
    openPanel();
    EXPECT_EQ(s.layerMenuType_, 1);
    ASSERT_EQ(painting()->penPaths().size(), 3u);
    EXPECT_EQ(painting()->activePenPath(), painting()->penPaths()[1]);
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(list.numberOfItemsInSection(0), 4);
    // A path added elsewhere shows at once while this tab is up.
    painting()->addPenPath(square(), true);
    EXPECT_EQ(list.numberOfItemsInSection(0), 5);

    showTab(2);
    EXPECT_EQ(s.layerMenuType_, 2);
    EXPECT_EQ(list.numberOfItemsInSection(0), 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<PXAreaCell>(cellAt(0)));
    tapAt(rowCentre(0));
    ASSERT_EQ(painting()->areas().size(), 1u);
    EXPECT_EQ(list.numberOfItemsInSection(0), 2);
    tapAt(rowCentre(1));
    EXPECT_EQ(painting()->activeArea(), nullptr);
    tapAt(rowCentre(1));
    EXPECT_EQ(painting()->activeArea(), painting()->areas()[0]);

    s.tabMenuSelectAtIndex(7);
    EXPECT_EQ(s.layerMenuType_, 0);
    EXPECT_EQ(list.numberOfItemsInSection(0), int64_t(painting()->layers().size()) + 1);
}

TEST_F(LayerListsTest, FillingAPathPaintsTheRowsItIsDrawnOn) {
    startSmall();
    openPanel();
    painting()->addPenPath(square(), true);
    showTab(1);
    auto row = std::dynamic_pointer_cast<PXPathCell>(cellAt(1));
    ASSERT_TRUE(row);
    tapAt(centreOf(*row->convertButton()));
    ASSERT_NE(shownChoices(), nullptr);
    const int32_t before = changes();
    choose("Fill paths");
    auto layer = painting()->activeLayer();
    EXPECT_EQ(paintedRows(*layer), range(10, 30));
    EXPECT_EQ(alphaAt(*layer, 9, 20), 0);
    EXPECT_GT(alphaAt(*layer, 10, 20), 128);
    EXPECT_EQ(alphaAt(*layer, 30, 20), 0);
    EXPECT_EQ(changes(), before + 1);

    // With the eraser as the current tool the same fill erases.
    layer->fill(WDColor::blackColor());
    auto& state = WDActiveState::sharedInstance();
    const auto brush = state.curBrush();
    screen->didSelectBrush(state.eraserTools().front());
    ASSERT_EQ(state.curBrush()->toolType(), 1);
    screen->layerSetIndex = 0;
    screen->fillPaths();
    // The active state outlives the test: the brush back for the next one.
    screen->didSelectBrush(brush);
    const auto kept = paintedRows(*layer);
    EXPECT_EQ(kept.size(), 80u);
    EXPECT_EQ(kept.front(), 0);
    EXPECT_EQ(alphaAt(*layer, 20, 15), 0);
    EXPECT_EQ(alphaAt(*layer, 20, 75), 255);
}

TEST_F(LayerListsTest, AnOpenPathHasNothingToFillOrConvert) {
    startSmall();
    painting()->addPenPath(
        WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithStart({10, 10}, {60, 40})), true);
    const int32_t before = changes();
    screen->layerSetIndex = 0;
    screen->fillPaths();
    EXPECT_EQ(screen->lastTip(), "No closed path");
    screen->convertPathsToSelection();
    EXPECT_EQ(screen->lastTip(), "No closed path");
    EXPECT_TRUE(painting()->areas().empty());
    EXPECT_EQ(changes(), before);
    EXPECT_TRUE(paintedRows(*painting()->activeLayer()).empty());
    // Out of the list: nothing at all.
    screen->layerSetIndex = 3;
    screen->fillPaths();
    screen->strokePaths();
}

TEST_F(LayerListsTest, ConvertingAPathMakesOrWidensASelection) {
    startSmall();
    auto& state = WDActiveState::sharedInstance();
    painting()->addPenPath(square(), true);
    screen->layerSetIndex = 0;
    screen->convertPathsToSelection();
    ASSERT_EQ(painting()->areas().size(), 1u);
    EXPECT_EQ(painting()->activePenPath(), nullptr);
    EXPECT_EQ(state.activeTool(), state.tools()[0]);
    auto area = painting()->areas()[0];
    EXPECT_GT(alphaAt(*area, 20, 20), 128);
    EXPECT_EQ(alphaAt(*area, 50, 50), 0);

    // With that selection active and the adding mode, a second shape joins
    // it.
    painting()->setActiveArea(area);
    state.setAreaMode(1);
    painting()->addPenPath(
        WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect({50, 50, 20, 20})), true);
    screen->layerSetIndex = 1;
    const int32_t before = changes();
    screen->convertPathsToSelection();
    EXPECT_EQ(painting()->areas().size(), 1u);
    EXPECT_EQ(changes(), before + 1);
    EXPECT_GT(alphaAt(*area, 60, 60), 128);
    EXPECT_GT(alphaAt(*area, 20, 20), 128);
}

TEST_F(LayerListsTest, CopyPathsCopiesTheActivePath) {
    startSmall();
    auto first = square();
    auto second = WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect({40, 40, 10, 10}));
    painting()->addPenPath(first, true);
    painting()->addPenPath(second, true);
    painting()->setActivePenPath(second);
    screen->pathMore(first);
    EXPECT_EQ(screen->layerSetIndex, 0);
    choose("Copy Paths");
    ASSERT_EQ(painting()->penPaths().size(), 3u);
    const auto copy = painting()->penPaths()[2];
    EXPECT_NE(copy, second);
    EXPECT_EQ(copy->fillingBounds(), second->fillingBounds());
    // Without an active path nothing is copied.
    painting()->setActivePenPath(nullptr);
    screen->copyPaths();
    EXPECT_EQ(painting()->penPaths().size(), 3u);
}

TEST_F(LayerListsTest, DeletingAPathAsksFirst) {
    startSmall();
    openPanel();
    auto path = square();
    painting()->addPenPath(path, true);
    showTab(1);
    auto row = std::dynamic_pointer_cast<PXPathCell>(cellAt(1));
    ASSERT_TRUE(row);
    const int32_t before = changes();
    tapAt(centreOf(*row->deleteButton()));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), "Delete path?");
    answerAlert("Yes");
    EXPECT_TRUE(painting()->penPaths().empty());
    EXPECT_EQ(changes(), before + 1);
    // A path that is not in the list asks nothing.
    screen->willDeletePenPathLayer(path);
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(LayerListsTest, CuttingAReversedSelectionClearsOutsideIt) {
    startSmall();
    auto layer = painting()->storeActiveLayer();
    layer->fill(WDColor::blackColor());
    changeDocument(*painting(), WDAddArea::addAreaAtIndex(0));
    auto area = painting()->areas().at(0);
    const auto mask = square()->fillingImageWithSize(
        {100, 100},
        gfx::AffineTransform::identity().translated(50, 50).scaled(1, -1).translated(-50, -50));
    ASSERT_TRUE(mask);
    area->setImageData(std::make_shared<const sys::Data>(*mask));
    area->toggleDirtyRect();
    area->setAreaIsReversed(true);
    const int32_t before = changes();
    screen->didAreaOpts(0);
    choose("Cut");
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(alphaAt(*layer, 20, 20), 255);
    EXPECT_EQ(alphaAt(*layer, 60, 60), 0);
    EXPECT_EQ(alphaAt(*layer, 5, 20), 0);
    EXPECT_FALSE(screen->isLayersShow());
}

TEST_F(LayerListsTest, ANewSelectionGoesAboveTheActiveOne) {
    startSmall();
    for (uint64_t i = 0; i < 3; ++i)
        changeDocument(*painting(), WDAddArea::addAreaAtIndex(i));
    const auto areas = painting()->areas();
    painting()->setActiveAreaAtIndex(1);
    screen->clickAddArea();
    ASSERT_EQ(painting()->areas().size(), 4u);
    EXPECT_EQ(painting()->areas()[1], areas[1]);
    EXPECT_EQ(painting()->areas()[3], areas[2]);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), painting()->areas()[2]), 0);

    // Deleting a selection asks, then removes it.
    screen->willDeleteArea(0);
    choose("Yes");
    EXPECT_EQ(painting()->areas().size(), 3u);
    EXPECT_FALSE(painting()->isContainArea(areas[0]));
    // An index no longer in the list does nothing.
    screen->willDeleteArea(5);
    choose("Yes");
    EXPECT_EQ(painting()->areas().size(), 3u);
}

} // namespace
} // namespace apptest
