// The painting's wet lifecycle: drying into the stored layer with or without
// a change record, the delayed completion, and the scratch and selection
// stacks left behind.

#include "base/WDColor.h"
#include "document/CodedClasses.h"
#include "engine/tests/PaintingTestSupport.h"
#include "engine/tests/StrokeTestSupport.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

// Painting size; kWidth / 2 = 16 splits the mask, so x = 4 lies in the masked left half and x = 28
// in the unmasked right half.
constexpr int kWidth = 32, kHeight = 24;

// Each test gets a new painting with one opaque white layer, active and last in the list, and the
// main run loop on a test clock, so timed work runs only when a test advances it.
class WDPaintingWet : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        sys::RunLoop::main().setClock(clock);
        registerCodedClasses();
        painting = WDPainting::create({kWidth, kHeight});
        layer = layerWith(painting, solid(kWidth, kHeight, {255, 255, 255, 255}));
        painting->insertLayer(layer, painting->layers().size());
        painting->activateLayerAtIndex(painting->layers().size() - 1);
        // The turn is ended before the undo actions and selection stack are cleared, so nothing
        // from building the painting is left on either; DryingForgets counts on both starting
        // empty.
        endTurn();
        painting->undoManager()->removeAllActions();
        painting->clearSelectionStack();
    }
    void TearDown() override {
        // Dries the painting and ends a turn before the clock is detached, so no wet state or
        // pending work reaches the next test.
        painting->setIsWet(false);
        endTurn();
        sys::RunLoop::main().setClock(nullptr);
    }
    // Red wet paint, its mask over the left half, the wet layer active.
    void paintWet() {
        // Fills the wet layer with opaque red. Only the mask's alpha byte is set, and only for x <
        // 16: pixel (4, 12) has its alpha at (12 * 32 + 4) * 4 + 3 = 1555. A fold therefore turns
        // the left half red and leaves the right half white.
        auto wet = painting->wetLayer();
        wet->setImageData(
            std::make_shared<const sys::Data>(solid(kWidth, kHeight, {255, 0, 0, 255})));
        sys::Data mask(size_t(kWidth) * kHeight * 4, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth / 2; ++x)
                mask[(size_t(y) * kWidth + x) * 4 + 3] = 255;
        painting->maskLayer()->setImageData(std::make_shared<const sys::Data>(mask));
        wet->setWetRect(painting->bounds());
        painting->setActiveLayer(wet);
        painting->setIsWet(true);
    }
    // Reads the RGBA pixel at (x, y) from a layer's stored image data.
    Pixel at(WDLayer& l, int x, int y) { return pixelAt(*l.imageData(), kWidth, x, y); }

    std::shared_ptr<sys::TestClock> clock = std::make_shared<sys::TestClock>();
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

// Committing dries the paint into the user's layer and adds one change. A red channel above 200
// and a green below 80 at (4, 12) show the masked red arrived. (28, 12) stays exactly white
// because the mask is zero there, and the wet layer is left transparent.
TEST_F(WDPaintingWet, CommitToDryFoldsIntoTheStoredLayerAndCountsOneChange) {
    paintWet();
    const int32_t before = painting->changeCount();
    painting->commitWetToDry();
    EXPECT_FALSE(painting->isWet());
    EXPECT_EQ(painting->activeLayer(), layer);
    EXPECT_EQ(painting->changeCount(), before + 1);
    EXPECT_GT(at(*layer, 4, 12)[0], 200);
    EXPECT_LT(at(*layer, 4, 12)[1], 80);
    EXPECT_EQ(at(*layer, 28, 12), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(at(*painting->wetLayer(), 4, 12), (Pixel{0, 0, 0, 0}));

    // A second commit finds nothing wet.
    painting->commitWetToDry();
    EXPECT_EQ(painting->changeCount(), before + 1);
}

// The completed form folds at once but adds no change. Its callback waits on the clock: not at
// 0.69 s, but by 0.71 s. The turn ended at each step is what lets a due callback run.
TEST_F(WDPaintingWet, CommitWithCompletionRecordsNothingAndCompletesLater) {
    paintWet();
    const int32_t before = painting->changeCount();
    int completions = 0;
    painting->commitWetWithCompleted([&] { ++completions; });
    EXPECT_FALSE(painting->isWet());
    EXPECT_EQ(painting->activeLayer(), layer);
    EXPECT_EQ(painting->changeCount(), before);
    EXPECT_GT(at(*layer, 4, 12)[0], 200);
    endTurn();
    EXPECT_EQ(completions, 0);
    clock->advance(0.69);
    endTurn();
    EXPECT_EQ(completions, 0);
    clock->advance(0.02);
    endTurn();
    EXPECT_EQ(completions, 1);

    // Not wet: the completion runs before the call returns.
    painting->commitWetWithCompleted([&] { ++completions; });
    EXPECT_EQ(completions, 2);
    painting->commitWetWithCompleted({});
}

// Each ended turn that holds a registered undo leaves one selection state. clearWetUndoInfo drops
// the one whose active layer was the wet layer and keeps the one that names the user's layer by
// uuid.
TEST_F(WDPaintingWet, DryingForgetsSelectionStatesOfTheWetLayer) {
    paintWet();
    // One undo group with the wet layer active, one with the user's layer.
    painting->undoManager()->registerUndo(painting->wetLayer().get(), [] {});
    endTurn();
    painting->setIsWet(false);
    painting->setActiveLayer(layer);
    painting->undoManager()->registerUndo(layer.get(), [] {});
    endTurn();
    ASSERT_EQ(painting->undoSelectionStack().size(), 2u);
    painting->clearWetUndoInfo();
    ASSERT_EQ(painting->undoSelectionStack().size(), 1u);
    EXPECT_EQ(painting->undoSelectionStack()[0].get("undo").dictionary()->get(
                  "WDSelectionStateActiveLayer"),
              sys::Value(layer->uuid()));
}

TEST_F(WDPaintingWet, ClearingTheWetScratchEmptiesAllThree) {
    paintWet();
    // With false the wet layer keeps its red paint; with true both the wet layer and the mask
    // become transparent.
    painting->clearWetTexture(false);
    EXPECT_EQ(at(*painting->wetLayer(), 4, 12), (Pixel{255, 0, 0, 255}));
    painting->clearWetTexture(true);
    EXPECT_EQ(at(*painting->wetLayer(), 4, 12), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(*painting->maskLayer(), 4, 12), (Pixel{0, 0, 0, 0}));
}

// With no visible area, the state mask is the white mask texture over the whole painting. Repeated
// calls give back the same white texture object.
TEST_F(WDPaintingWet, WithoutAVisibleAreaTheStateMaskIsWhiteAndWhole) {
    const auto& white = painting->whiteMaskTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(painting->whiteMaskTexture(), white);
    EXPECT_EQ(painting->stateMaskTextureName(), white->textureName());
    EXPECT_EQ(painting->stateMaskBounds(), painting->bounds());
}

// The painting is dried and red is written into the active texture. Then clearPainting and one
// ended turn leave the active paint texture, the wet layer and the user's layer transparent.
TEST_F(WDPaintingWet, ClearingThePaintingEmptiesScratchAndLayers) {
    paintWet();
    painting->setIsWet(false);
    painting->setActiveLayer(layer);
    sys::Data red = solid(kWidth, kHeight, {255, 0, 0, 255});
    ASSERT_TRUE(painting->setActiveTextureData(&red, {}, true));
    painting->clearPainting();
    endTurn();
    auto active = wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                    kWidth, kHeight, {0, 0, kWidth, kHeight});
    ASSERT_TRUE(active);
    EXPECT_EQ(pixelAt(*active, kWidth, 3, 3), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(*painting->wetLayer(), 4, 12), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(*layer, 4, 12), (Pixel{0, 0, 0, 0}));
}

TEST_F(WDPaintingWet, ChangingFromAWetBrushDriesOnlyWhenTheNewOneIsNotWet) {
    struct Case {
        const char* label;
        bool fromWatercolour;
        bool toWet;
        bool toWatercolour;
        bool dries;
    };
    // From a wet brush, the paint dries when the new brush is not wet, or is a watercolour brush.
    // A wet non-watercolour brush keeps it wet. Leaving a wet watercolour brush does not dry it,
    // even for a pencil.
    const std::vector<Case> cases = {
        {"wet to pencil", false, false, false, true},
        {"wet to watercolour", false, true, true, true},
        {"wet to wet", false, true, false, false},
        {"watercolour to pencil", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Reset to white each round, since a drying case leaves red in the layer.
        layer->setImageData(
            std::make_shared<const sys::Data>(solid(kWidth, kHeight, {255, 255, 255, 255})));
        paintWet();
        auto from = stroketest::makeBrush();
        from->setIsWetBrush(true);
        from->setIsShuiCaiBrush(c.fromWatercolour);
        painting->setCurrentBrush(from);
        auto to = stroketest::makeBrush();
        to->setIsWetBrush(c.toWet);
        to->setIsShuiCaiBrush(c.toWatercolour);
        // Every target that is not wet is made a pencil.
        to->setIsPencil(!c.toWet);
        const int32_t before = painting->changeCount();
        painting->configureBrush(to);
        endTurn();
        // A drying adds exactly one change; keeping or discarding the paint adds none.
        EXPECT_EQ(painting->changeCount(), before + (c.dries ? 1 : 0));
        // Dried paint is in the user's layer; undried paint is thrown away
        // with the wet scratch, which the change clears either way.
        EXPECT_EQ(at(*layer, 4, 12)[1] < 80, c.dries);
        EXPECT_EQ(at(*layer, 28, 12), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(at(*painting->wetLayer(), 4, 12), (Pixel{0, 0, 0, 0}));
        if (c.dries) {
            EXPECT_FALSE(painting->isWet());
            EXPECT_EQ(painting->activeLayer(), layer);
        }
        // Returns to a dry painting with the user's layer active, so the next case starts as the
        // first did.
        painting->setIsWet(false);
        painting->setActiveLayer(layer);
    }
}

} // namespace
