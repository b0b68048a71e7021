// The filters panel on the real main screen with its GL effects: the strip,
// effects run from the layer's pixels before the first effect and clipped
// to the selection, Cancel and OK with their delays, and the strip's place.

#include "app/tests/MainMenusFixture.h"

#include "base/ProgressHUD.h"
#include "base/UnseededRandom.h"
#include "effects/GPUImageRenderProcess.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "platform/sys/RunLoop.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace apptest {
namespace {

class FiltersPanelTest : public MainMenusTest {
protected:
    void TearDown() override {
        setUnseededRandomSource({});
        MainMenusTest::TearDown();
    }
    // A layer whose left half is opaque red: any blur shows at the edge.
    void paintHalf() {
        painting()->activeLayer()->fillRectWithColor({0, 0, 50, 100}, colourOf({255, 0, 0, 255}));
        host->advance(0.1);
    }
    // Read from the texture: while an effect is previewed the layer's
    // bytes are still those from before it.
    [[nodiscard]] std::vector<uint8_t> pixels(std::shared_ptr<WDLayer> layer = nullptr) const {
        if (!layer) layer = painting()->activeLayer();
        const int w = painting()->pixelWidth(), h = painting()->pixelHeight();
        const auto bytes = wdgl::readTexture(painting()->reusableFramebuffer(),
                                             layer->textureName(), w, h, {0, 0, w, h});
        return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
    }
    [[nodiscard]] int64_t rowOf(const std::string& name) const {
        const auto& all = screen->allFilters;
        const auto found = std::find(all.begin(), all.end(), name);
        EXPECT_NE(found, all.end()) << name;
        return int64_t(found - all.begin()) - 1;
    }
    void open() {
        screen->clickFilterBtn();
        host->advance(0.3);
        ASSERT_TRUE(screen->inFiltering());
        ASSERT_NE(screen->filterCollectionView, nullptr);
    }
    // Taps an effect of the strip and waits for its finishing step.
    void apply(const std::string& name) {
        screen->applyFilterAtRow(rowOf(name));
        ASSERT_TRUE(turnMainLoopUntil([&] { return screen->filterHud == nullptr; }, 30));
        host->advance(0.1);
    }
};

TEST_F(FiltersPanelTest, EffectsRunFromTheSavedPixelsAndCancelRestoresThem) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    const auto original = pixels();
    const size_t steps = undoSteps();
    open();
    EXPECT_EQ(screen->filterCollectionView->numberOfItemsInSection(0),
              int64_t(screen->allFilters.size()) - 1);
    EXPECT_EQ(screen->allFilters.front(), "passthrough_effect");
    EXPECT_TRUE(screen->interfaceHidden());

    apply("gaussianblur_effect");
    const auto blurred = pixels();
    EXPECT_NE(blurred, original);
    // What a save writes meanwhile is the layer from before the effect.
    const auto stored = painting()->activeLayer()->imageData();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(stored->begin(), stored->end()), original);
    const auto process = screen->currentFilterProcessHandle;
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->projectName(), "gaussianblur_effect");
    // Again: the same process, and the same result (not blurred twice).
    apply("gaussianblur_effect");
    EXPECT_EQ(screen->currentFilterProcessHandle, process);
    EXPECT_EQ(pixels(), blurred);

    // A third effect replaces the process; Cancel restores the pixels from
    // before the first effect and records nothing.
    apply(screen->allFilters.at(1) == "gaussianblur_effect" ? screen->allFilters.at(2)
                                                            : screen->allFilters.at(1));
    EXPECT_NE(screen->currentFilterProcessHandle, process);
    screen->filterCancel();
    host->advance(0.1);
    EXPECT_TRUE(screen->inFiltering());
    host->advance(0.1);
    EXPECT_FALSE(screen->inFiltering());
    EXPECT_EQ(pixels(), original);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(screen->currentFilterProcessHandle, nullptr);
    host->advance(0.5);
    EXPECT_EQ(screen->filterCoverView, nullptr);
    EXPECT_FALSE(screen->interfaceHidden());
}

TEST_F(FiltersPanelTest, ACellSliderRunsTheEffectAgainFromTheSavedPixels) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    const auto original = pixels();
    const size_t steps = undoSteps();
    open();
    apply("gaussianblur_effect");
    const auto blurred = pixels();
    ASSERT_NE(blurred, original);

    // Whatever the layer shows now, the run starts from the pixels saved
    // when the effect began.
    const auto layer = painting()->activeLayer();
    const int w = painting()->pixelWidth(), h = painting()->pixelHeight();
    const std::vector<uint8_t> clear(size_t(w) * h * 4, 0);
    glBindTexture(GL_TEXTURE_2D, layer->textureName());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    ASSERT_EQ(pixels(), clear);

    PXFilterCellDelegate& cells = *screen;
    cells.filterSliderChanged(0.5f);
    EXPECT_NE(screen->filterHud, nullptr) << "the indicator shows while the run waits";
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->filterHud == nullptr; }, 30));
    host->advance(0.1);
    // The value is handed on; the effect's own settings decide the result.
    EXPECT_EQ(pixels(), blurred);
    EXPECT_EQ(undoSteps(), steps) << "a preview records nothing";
}

TEST_F(FiltersPanelTest, ATapOnATileRunsItsEffect) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    for (ui::TouchType type : {ui::TouchType::Direct, ui::TouchType::Pencil}) {
        open();
        const auto& strip = screen->filterCollectionView;
        strip->layoutIfNeeded();
        const auto cell = strip->cellForItemAtIndexPath({0, 1});
        ASSERT_NE(cell, nullptr);
        const gfx::Point at = cell->convertRectToView(cell->bounds(), nullptr).center();
        host->tap(at, type);
        ASSERT_TRUE(
            turnMainLoopUntil([&] { return screen->currentFilterProcessHandle != nullptr; }, 30))
            << (type == ui::TouchType::Pencil ? "pencil" : "finger");
        host->advance(0.5);
        screen->filterCancel();
        host->advance(1);
    }
}

TEST_F(FiltersPanelTest, AnEffectChangesOnlyTheSelection) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    painting()->addPenPath(squarePath({0, 0, 100, 50}), true);
    screen->clickPathToArea();
    const auto area = painting()->activeArea();
    ASSERT_NE(area, nullptr);
    const auto original = pixels();
    open();
    apply("gaussianblur_effect");
    const auto after = pixels();
    const auto mask = area->imageData();
    size_t changedInside = 0, changedOutside = 0;
    for (size_t i = 0; i + 3 < after.size(); i += 4) {
        const bool differs = !std::equal(after.begin() + long(i), after.begin() + long(i) + 4,
                                         original.begin() + long(i));
        if (!differs) continue;
        ((*mask)[i + 3] > 0 ? changedInside : changedOutside)++;
    }
    EXPECT_GT(changedInside, 0u);
    EXPECT_EQ(changedOutside, 0u);
}

TEST_F(FiltersPanelTest, OkKeepsTheEffectAsOneStepAfterItsDelay) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    const auto original = pixels();
    const size_t steps = undoSteps();
    const int32_t before = changes();
    setUnseededRandomSource([] { return 3u; });
    open();
    apply("gaussianblur_effect");
    const auto blurred = pixels();
    screen->filterDone();
    host->advance(0.42);
    EXPECT_TRUE(screen->inFiltering());
    host->advance(0.02);
    EXPECT_FALSE(screen->inFiltering());
    EXPECT_EQ(pixels(), blurred);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(changes(), before + 1);
    painting()->undoManager()->undo();
    EXPECT_EQ(pixels(), original);
}

TEST_F(FiltersPanelTest, OkWithoutAnEffectChangesNothingAfterTheShortDelay) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    const auto original = pixels();
    const int32_t before = changes();
    const size_t steps = undoSteps();
    setUnseededRandomSource([] { return 3u; });
    open();
    screen->filterDone();
    host->advance(0.24);
    EXPECT_TRUE(screen->inFiltering());
    host->advance(0.02);
    EXPECT_FALSE(screen->inFiltering());
    EXPECT_EQ(pixels(), original);
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(undoSteps(), steps);

    // After a reset the effect is gone and OK takes the short delay too.
    open();
    apply("gaussianblur_effect");
    screen->resetFilter();
    ASSERT_TRUE(
        turnMainLoopUntil([&] { return screen->currentFilterProcessHandle == nullptr; }, 30));
    EXPECT_EQ(pixels(), original);
    screen->filterDone();
    host->advance(0.26);
    EXPECT_FALSE(screen->inFiltering());
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(FiltersPanelTest, TheStripStaysInPlaceOnAPhoneThroughAResize) {
    startWithPainting(smallPhone());
    open();
    const double top = 20;
    EXPECT_EQ(screen->filterCollectionView->frame(), (gfx::Rect{75, top + 45, 320 - 75, 85}));
    EXPECT_EQ(screen->filterCoverView->frame().height(), 85 + 55);
    screen->viewWillTransitionToSize({568, 320});
    EXPECT_EQ(screen->filterCollectionView->frame(), (gfx::Rect{75, top + 45, 568 - 75, 85}));
    EXPECT_EQ(screen->filterCoverView->frame().width(), 568);
}

TEST_F(FiltersPanelTest, QuickTapsAndAResetEndWithTheLastRunAndNoIndicator) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    const auto original = pixels();
    open();
    const std::string other = screen->allFilters.at(1) == "gaussianblur_effect"
                                  ? screen->allFilters.at(2)
                                  : screen->allFilters.at(1);
    // Two taps before either ran: the later one wins and its finishing step
    // removes the indicator.
    screen->applyFilterAtRow(rowOf(other));
    screen->applyFilterAtRow(rowOf("gaussianblur_effect"));
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->filterHud == nullptr; }, 30));
    ASSERT_NE(screen->currentFilterProcessHandle, nullptr);
    EXPECT_EQ(screen->currentFilterProcessHandle->projectName(), "gaussianblur_effect");

    // A reset straight after a tap waits for the running effect without
    // blocking the main thread, then restores the pixels.
    screen->applyFilterAtRow(rowOf(other));
    screen->resetFilter();
    ASSERT_TRUE(turnMainLoopUntil(
        [&] { return screen->currentFilterProcessHandle == nullptr && !screen->filterHud; }, 30));
    host->advance(0.5);
    EXPECT_EQ(pixels(), original);
    EXPECT_FALSE(painting()->activeLayer()->isFiltering());
}

TEST_F(FiltersPanelTest, AColourChipWaitsOnATimerWithTheIndicatorUp) {
    startWithPainting(ui::DeviceProfile::pad());
    open();
    ASSERT_NE(screen->filterColorsCollectionView, nullptr);
    auto& colours = *screen->filterColorsCollectionView;
    colours.layoutIfNeeded();
    ASSERT_NE(colours.cellForItemAtIndexPath(ui::IndexPath::forItem(0)), nullptr);
    const auto huds = [&] { return ProgressHUD::allHUDsForView(screen->view()).size(); };
    const size_t before = huds();
    screen->collectionViewDidSelectItemAtIndexPath(colours, ui::IndexPath::forItem(0));
    EXPECT_EQ(huds(), before + 1);
    // The main loop keeps turning through the wait; the indicator stays up
    // until the test clock has moved on by the wait.
    sys::RunLoop::main().runUntilIdle();
    host->advance(0.05);
    EXPECT_EQ(huds(), before + 1);
    host->advance(0.06);
    EXPECT_EQ(huds(), before);
}

TEST_F(FiltersPanelTest, CancelRestoresTheLayerWhoseEffectIsOpen) {
    startWithPainting(ui::DeviceProfile::pad());
    paintHalf();
    const auto layer = painting()->activeLayer();
    const auto original = pixels();
    open();
    apply("gaussianblur_effect");
    ASSERT_TRUE(layer->isFiltering());
    // Another layer becomes the active one meanwhile (as wet paint's
    // layer stands in for the user's layer).
    changeDocument(*painting(), WDAddLayer::addLayerAtIndex(painting()->layers().size()));
    ASSERT_NE(painting()->activeLayer(), layer);
    screen->filterCancel();
    host->advance(0.3);
    EXPECT_FALSE(layer->isFiltering());
    EXPECT_EQ(pixels(layer), original);
}

// A pencil line on an otherwise clear layer, under every effect of the
// strip, accepted: the clear pixels away from the line stay clear (the
// reach of the widest blur is far less than the margin), and the effects
// that only recolour keep every pixel's alpha as it was. Undo restores it.
TEST_F(FiltersPanelTest, EveryEffectKeepsAClearLayerClear) {
    startWithPainting(ui::DeviceProfile::pad(), {256, 256});
    const auto layer = painting()->activeLayer();
    const gfx::Rect line{40, 124, 176, 6};
    // Two near blues, so that even the edge-keeping blur has something to
    // smooth.
    layer->fillRectWithColor(line, colourOf({40, 60, 200, 255}));
    layer->fillRectWithColor({128, 124, 88, 6}, colourOf({60, 80, 215, 255}));
    host->advance(0.1);
    const auto original = pixels();
    const int w = painting()->pixelWidth(), h = painting()->pixelHeight();
    ASSERT_EQ(original[3], 0) << "the layer starts clear";
    constexpr int kMargin = 48;
    const auto far = [&](int x, int y) {
        return x < line.origin.x - kMargin || x >= line.origin.x + line.size.width + kMargin ||
               y < line.origin.y - kMargin || y >= line.origin.y + line.size.height + kMargin;
    };
    // Those that move paint about (blurs, cells, the one-texel shift of
    // sharpening) may spread alpha near the line.
    const std::vector<std::string> recolourOnly = {
        "contrast_effect",    "binarization",    "sketch_effect", "gray_effect",
        "colorInvert_effect", "vignette_effect", "relie_effect",  "kuwahara",
        "laplacian",          "emboss",          "convolution"};
    setUnseededRandomSource([] { return 0u; });
    for (size_t i = 1; i < screen->allFilters.size(); ++i) {
        const std::string& name = screen->allFilters[i];
        SCOPED_TRACE(name);
        open();
        apply(name);
        screen->filterDone();
        host->advance(1);
        ASSERT_FALSE(screen->inFiltering());
        const auto after = pixels();
        ASSERT_EQ(after.size(), original.size());
        EXPECT_TRUE(after != original) << "the effect ran";
        const bool exact =
            std::find(recolourOnly.begin(), recolourOnly.end(), name) != recolourOnly.end();
        size_t opaqued = 0, alphaChanged = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t k = (size_t(y) * size_t(w) + size_t(x)) * 4 + 3;
                if (far(x, y) && after[k] != 0) ++opaqued;
                if (after[k] != original[k]) ++alphaChanged;
            }
        EXPECT_EQ(opaqued, 0u);
        if (exact) {
            EXPECT_EQ(alphaChanged, 0u);
        }
        painting()->undoManager()->undo();
        EXPECT_TRUE(pixels() == original) << "undo restores the layer";
    }
}

// A touched effect of the strip shows light grey until the touch goes, as
// the more menu's rows do; the cells around it keep their own look.
TEST_F(FiltersPanelTest, ATouchedEffectTurnsLightGreyUntilTheTouchGoes) {
    startWithPainting(ui::DeviceProfile::pad());
    open();
    auto strip = screen->filterCollectionView;
    strip->layoutIfNeeded();
    const auto lightGrey = ui::Colour::grey(2.0 / 3);
    const auto touched = ui::IndexPath::forItem(2);
    auto cell = strip->cellForItemAtIndexPath(touched);
    auto other = strip->cellForItemAtIndexPath(ui::IndexPath::forItem(3));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(other, nullptr);
    const auto otherLook = other->backgroundColour();
    // What the list asks of its data source when a touch lands and goes.
    EXPECT_TRUE(screen->collectionViewShouldHighlightItemAtIndexPath(*strip, touched));
    screen->collectionViewDidHighlightItemAtIndexPath(*strip, touched);
    EXPECT_EQ(cell->backgroundColour(), lightGrey);
    EXPECT_EQ(other->backgroundColour(), otherLook);
    screen->collectionViewDidUnhighlightItemAtIndexPath(*strip, touched);
    EXPECT_EQ(cell->backgroundColour(), ui::Colour::clear());
    EXPECT_EQ(screen->currentFilterProcessHandle, nullptr) << "a touch alone chooses nothing";
    screen->filterCancel();
    host->advance(1);
}

} // namespace
} // namespace apptest
