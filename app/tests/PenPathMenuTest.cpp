// The pen-path menu on the real main screen: its grid's geometry, and what
// filling, stroking and converting the active path leave in the pixels.

#include "app/tests/MainMenusFixture.h"

#include "app/PXViewHolder.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "document/WDPaintingFragment.h"
#include "engine/GLMatrix.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "geometry/WDBezierNode.h"
#include "platform/ui/Button.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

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

// Bytes of every shade and opacity, the same for every run, over the whole
// painting. No pixel is fully transparent: a pass over one with no coverage
// clears its colour, so a pass over the whole painting would change pixels
// that the fill rightly leaves alone.
std::shared_ptr<sys::Data> patternBytes(const WDPainting& painting) {
    auto bytes = std::make_shared<sys::Data>(size_t(painting.pixelWidth()) *
                                             size_t(painting.pixelHeight()) * 4);
    uint32_t seed = 12345;
    for (size_t i = 0; i < bytes->size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const auto byte = uint8_t(seed >> 24);
        (*bytes)[i] = i % 4 == 3 ? uint8_t(1 + byte % 255) : byte;
    }
    return bytes;
}

// The fill's composite done the plain way, as a reference: over the whole
// painting with no scissor, the layer's old pixels and the coverage left in
// the live texture read through the textures' own filters.
void fullCompositePass(WDPainting& painting, WDLayer& layer, const WDColor& color) {
    const auto shader = painting.getShader("compositeWithMask");
    ASSERT_NE(shader, nullptr);
    const auto uniform = [&](const char* name) { return GLint(shader->locationForUniform(name)); };
    layer.modifyWithBlock(
        [&](GLuint oldPixels) {
            glDisable(GL_SCISSOR_TEST);
            shader->use();
            const GLMatrix matrix = orthoMatrix(0, painting.width(), 0, painting.height(), -1, 1);
            glUniformMatrix4fv(uniform("modelViewProjectionMatrix"), 1, GL_FALSE, matrix.data());
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, oldPixels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, painting.activePaintTexture());
            glUniform1i(uniform("texture"), 0);
            glUniform1i(uniform("mask"), 1);
            glUniform1i(uniform("lockAlpha"), 0);
            glUniform4f(uniform("color"), color.red(), color.green(), color.blue(),
                        float(color.alpha()));
            glBlendFunc(GL_ONE, GL_ZERO);
            glBindVertexArray(painting.quadVAO());
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glBindVertexArray(0);
            glActiveTexture(GL_TEXTURE0);
        },
        false, false);
}

// The fill touches only the pixels its path can cover, reading them nearest;
// its bytes match a pass over the whole painting wherever the path lies, on
// a painting whose sides are no powers of two.
TEST_F(PenPathMenuTest, FillMatchesACompositeOverTheWholePainting) {
    startWithPainting(ui::DeviceProfile::pad(), {101, 77});
    auto& state = WDActiveState::sharedInstance();
    const auto colour = WDColor::colorWithRed(0.2f, 0.6f, 0.9f, 0.7f);
    state.setPaintColor(colour);
    const auto layer = painting()->activeLayer();
    const auto pattern = patternBytes(*painting());
    const auto setPattern = [&] {
        WDPaintingFragment::paintingFragmentWithData(pattern, painting()->bounds())
            ->applyInLayer(*layer);
    };
    struct Case {
        const char* name;
        std::shared_ptr<WDPath> path;
        std::shared_ptr<WDPath> selection;
        bool paints;
    };
    const Case cases[] = {
        {"at the edge", WDPath::pathWithRect({61, 47, 40, 30}), nullptr, true},
        {"round at the edge", WDPath::pathWithOvalInRect({-0.5, 0.25, 40.5, 30.75}), nullptr, true},
        {"partly outside", WDPath::pathWithOvalInRect({80.3, -12.6, 45, 40}), nullptr, true},
        {"empty", WDPath::pathWithRect({30, 30, 0, 20}), nullptr, false},
        {"in a selection", WDPath::pathWithRect({20.5, 10, 50, 50}),
         WDPath::pathWithOvalInRect({35.2, 25.7, 60, 40}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        painting()->setActiveArea(nullptr);
        if (c.selection) {
            painting()->addPenPath(WDCompoundPath::compoundPathWithSubPath(c.selection), true);
            screen->clickPathToArea();
            ASSERT_NE(painting()->activeArea(), nullptr);
        }
        setPattern();
        painting()->addPenPath(WDCompoundPath::compoundPathWithSubPath(c.path), true);
        host->advance(0.1);
        screen->clickPathFill();
        const auto filled = layer->imageData();
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(*filled != *pattern, c.paints);

        setPattern();
        fullCompositePass(*painting(), *layer, *colour);
        const auto reference = layer->imageData();
        ASSERT_NE(reference, nullptr);
        size_t differing = 0;
        for (size_t i = 0; i < filled->size(); ++i)
            differing += (*filled)[i] != (*reference)[i];
        EXPECT_EQ(differing, 0u);
        host->advance(0.1);
    }
    state.setPaintColor(WDColor::whiteColor());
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
