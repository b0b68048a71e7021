/*
 * Tests the painting's flood-fill masks on a 100 by 50 canvas with one transparent user layer,
 * painting red through fillRectWithColor and then tapping at points. Each fill hands its mask and
 * bounding rectangle to a completion, and Handed records what arrived and whether the completion
 * ran at all. Layer fills sample the active layer's pixels into fillData and reuse that sample
 * until those pixels change, through painting, undo, redo, clearing or switching layers. Canvas
 * fills read every visible layer as it shows at the tap, whichever layer is active.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"

#include <optional>

namespace {

using namespace painttest;

// What a fill completion was handed, and whether it ran at all.
struct Handed {
    // Stays false when no completion runs, which tells "not called" apart from "called with
    // nothing".
    bool called = false;
    std::unique_ptr<uint8_t[]> mask;
    gfx::Rect rect;
    WDPainting::FillMaskCompletion completion() {
        // Captures this, so the Handed must outlive the fill; the tests read its fields straight
        // after the call, so the fill completes before returning.
        return [this](std::unique_ptr<uint8_t[]> m, const gfx::Rect& r) {
            called = true;
            mask = std::move(m);
            rect = r;
        };
    }
};

class WDPaintingFillTest : public gltest::GLTest {
protected:
    static constexpr int kWidth = 100, kHeight = 50;

    void SetUp() override {
        GLTest::SetUp();
        WDActiveState::resetSharedForTesting();
        painting = WDPainting::create({kWidth, kHeight});
        ASSERT_NE(painting, nullptr);
        layer = layerWith(painting, solid(kWidth, kHeight, {0, 0, 0, 0}));
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        endTurn();
    }
    void TearDown() override {
        endTurn();
        WDActiveState::resetSharedForTesting();
    }
    // Paints opaque red over the rectangle of the user layer, through GL.
    void paintRed(const gfx::Rect& rect) {
        layer->fillRectWithColor(rect, WDColor::colorWithRed(1, 0, 0, 1));
    }
    // With depth 4 this reads the first byte of each RGBA mask pixel; depth 1 indexes a mask of
    // one byte per pixel.
    static uint8_t maskAt(const Handed& handed, int x, int y, int depth = 4) {
        return handed.mask[(size_t(y) * kWidth + x) * depth];
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(WDPaintingFillTest, ATapOutsideTheCanvasFillsFromTheNearestEdgePixel) {
    paintRed({0, 0, 30, 50});
    ASSERT_EQ(pixelAt(*layer->imageData(), kWidth, 29, 49),
              (std::array<uint8_t, 4>{255, 0, 0, 255}));

    Handed left;
    // -10,20 lies left of the canvas; its nearest edge pixel 0,20 is red, so the region is the red
    // band 0..30.
    painting->fillMaskOfCanvasAtPoint({-10, 20}, 0.01f, false, left.completion());
    ASSERT_TRUE(left.called);
    ASSERT_TRUE(left.mask);
    EXPECT_EQ(left.rect, gfx::Rect(0, 0, 30, 50));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(left.mask[(size_t(49) * kWidth + 29) * 4 + c], 255);
    EXPECT_EQ(maskAt(left, 30, 0), 0);

    Handed corner; // beyond the top right: the transparent side from (99, 49)
    painting->fillMaskOfCanvasAtPoint({150, 60}, 0.01f, false, corner.completion());
    // 150,60 clamps to 99,49, on the transparent side, which fills the remaining 70 columns.
    EXPECT_EQ(corner.rect, gfx::Rect(30, 0, 70, 50));
    EXPECT_EQ(maskAt(corner, 99, 49), 255);
    EXPECT_EQ(maskAt(corner, 29, 49), 0);
}

TEST_F(WDPaintingFillTest, TheFullMaskCoversTheCanvas) {
    Handed handed;
    painting->fullFillMaskOfActiveLayer(handed.completion());
    ASSERT_TRUE(handed.called);
    EXPECT_EQ(handed.rect, gfx::Rect(0, 0, 100, 50));
    const uint8_t* bytes = handed.mask.get();
    // 100 times 50 pixels at 4 bytes each is 20000 bytes, all of them 255.
    EXPECT_TRUE(std::all_of(bytes, bytes + 20000, [](uint8_t b) { return b == 255; }));
    painting->fullFillMaskOfActiveLayer(nullptr); // no completion: nothing to hand over
}

TEST_F(WDPaintingFillTest, TheCachedPixelsServeUntilTheActiveLayerChanges) {
    paintRed({0, 0, 30, 50});
    Handed first;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, first.completion());
    EXPECT_EQ(first.rect, gfx::Rect(0, 0, 30, 50));
    // The first layer fill leaves its sample of the layer in fillData.
    ASSERT_TRUE(painting->fillData());
    const sys::Data* sampled = painting->fillData().get();
    Handed again; // the pixels have not changed: the same sample serves
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, again.completion());
    // The same pointer shows the second fill reused the sample rather than reading again.
    EXPECT_EQ(painting->fillData().get(), sampled);

    // Another layer's pixels are not the sample's.
    const auto other = layerWith(painting, solid(kWidth, kHeight, {0, 0, 0, 0}));
    painting->insertLayer(other, 1);
    painting->activateLayerAtIndex(0);
    // prepareFillColor takes a fresh sample of the active layer before the other layer is painted.
    painting->prepareFillColor();
    sampled = painting->fillData().get();
    other->fillRectWithColor({0, 0, 10, 10}, WDColor::colorWithRed(0, 1, 0, 1));
    // Painting the inactive layer leaves the sample in place.
    EXPECT_EQ(painting->fillData().get(), sampled);

    paintRed({30, 0, 20, 50});
    EXPECT_FALSE(painting->fillData()) << "the active layer's paint drops the sample";
    Handed renewed;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, renewed.completion());
    // The red now spans 0..50, so the region grown from 5,5 widens to 50 columns.
    EXPECT_EQ(renewed.rect, gfx::Rect(0, 0, 50, 50));
}

// Fill, undo, fill: the second fill sees the pixels the undo restored, and
// likewise after a redo and after the layer is cleared.
TEST_F(WDPaintingFillTest, UndoRedoAndClearingDropTheSample) {
    paintRed({0, 0, 30, 50});
    endTurn();
    paintRed({30, 0, 20, 50});
    endTurn();
    ASSERT_TRUE(painting->canUndo());
    const auto fillRect = [&] {
        Handed handed;
        painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, handed.completion());
        return handed.rect;
    };
    // Both red bands are in place, so the region from 5,5 spans 0..50.
    EXPECT_EQ(fillRect(), gfx::Rect(0, 0, 50, 50));

    painting->undo();
    EXPECT_FALSE(painting->fillData());
    EXPECT_EQ(fillRect(), gfx::Rect(0, 0, 30, 50)) << "the pixels before the undone paint";

    painting->redo();
    EXPECT_FALSE(painting->fillData());
    EXPECT_EQ(fillRect(), gfx::Rect(0, 0, 50, 50));

    layer->clear();
    EXPECT_FALSE(painting->fillData());
    EXPECT_EQ(fillRect(), gfx::Rect(0, 0, 100, 50)) << "the cleared layer is one region";
}

TEST_F(WDPaintingFillTest, CachedPixelsOfAnotherSizeAreReadAgain) {
    paintRed({0, 0, 30, 50});
    // A 16-byte sample does not match the 100 times 50 times 4, that is 20000, bytes of the
    // canvas, so the fill reads the layer again and stores a full-size sample.
    painting->setFillData(std::make_shared<const sys::Data>(sys::Data(16, 255)));
    Handed handed;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, handed.completion());
    EXPECT_EQ(handed.rect, gfx::Rect(0, 0, 30, 50));
    EXPECT_EQ(painting->fillData()->size(), size_t(kWidth) * kHeight * 4);
}

TEST_F(WDPaintingFillTest, AnErasingFillOnATransparentSeedHandsOverNothing) {
    paintRed({0, 0, 30, 50});
    Handed handed;
    painting->fillMaskOfCanvasAtPoint({60, 10}, 0.5f, true, handed.completion());
    // Erasing from a transparent seed still runs the completion, but with no mask and the zero
    // rectangle.
    EXPECT_TRUE(handed.called);
    EXPECT_FALSE(handed.mask);
    EXPECT_EQ(handed.rect, gfx::Rect());

    Handed layerFill;
    // Drop any cached sample so this layer fill takes its own.
    painting->setFillData(nullptr);
    painting->fillMaskOfLayerAtPoint({60, 10}, 0.5f, true, layerFill.completion());
    EXPECT_TRUE(layerFill.called);
    EXPECT_FALSE(layerFill.mask);
}

TEST_F(WDPaintingFillTest, StrengthZeroMarksTheSeedAlone) {
    paintRed({0, 0, 30, 50});
    Handed handed;
    painting->fillMaskOfCanvasAtPoint({10.9, 20.2}, 0, false, handed.completion());
    // Strength zero accepts only the seed pixel, whose point floors from 10.9, 20.2 to 10, 20.
    EXPECT_EQ(handed.rect, gfx::Rect(10, 20, 1, 1));
}

TEST_F(WDPaintingFillTest, TheLayerFillReadsTheUserLayerWhileTheWetLayerIsActive) {
    paintRed({0, 0, 30, 50});
    const auto wet = painting->wetLayer();
    ASSERT_TRUE(wet);
    painting->setActiveLayer(wet);
    ASSERT_EQ(painting->activeLayer(), wet);
    // With the wet layer active, storeActiveLayer still names the user layer, and the layer fill
    // reads that one.
    ASSERT_EQ(painting->storeActiveLayer(), layer);

    Handed fromUser;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, fromUser.completion());
    EXPECT_EQ(fromUser.rect, gfx::Rect(0, 0, 30, 50));

    // The canvas fill sees the canvas as it shows, not the blank wet layer,
    // whatever the layer fill left cached.
    painting->setFillData(nullptr);
    Handed fromCanvas;
    painting->fillMaskOfCanvasAtPoint({5, 5}, 0.01f, false, fromCanvas.completion());
    EXPECT_EQ(fromCanvas.rect, gfx::Rect(0, 0, 30, 50));
}

TEST_F(WDPaintingFillTest, TheAlphaOnlyFillHandsOverOneBytePerPixel) {
    paintRed({0, 0, 30, 50});
    Handed handed;
    // This overload takes no strength or erase flag and hands over one byte per pixel.
    painting->fillMaskOfCanvasAtPoint({5, 5}, handed.completion());
    ASSERT_TRUE(handed.mask);
    EXPECT_EQ(handed.rect, gfx::Rect(0, 0, 30, 50));
    EXPECT_EQ(maskAt(handed, 29, 49, 1), 255);
    EXPECT_EQ(maskAt(handed, 30, 49, 1), 0);
    // 49 times 100 plus 99 is 4999, the last of the 5000 bytes.
    EXPECT_EQ(maskAt(handed, 99, 49, 1), 0); // the last byte of a one-byte mask
}

} // namespace

TEST_F(WDPaintingFillTest, AFillAfterSwitchingLayersSamplesTheNewActiveLayer) {
    paintRed({0, 0, 30, 50});
    const auto other = layerWith(painting, solid(kWidth, kHeight, {0, 0, 0, 0}));
    painting->insertLayer(other, 1);
    other->fillRectWithColor({0, 0, 70, 50}, WDColor::colorWithRed(1, 0, 0, 1));
    endTurn();

    Handed onFirst; // caches the first layer's pixels
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, onFirst.completion());
    EXPECT_EQ(onFirst.rect, gfx::Rect(0, 0, 30, 50));
    ASSERT_TRUE(painting->fillData());

    // Switching the active layer drops the first layer's sample.
    painting->activateLayerAtIndex(1);
    EXPECT_FALSE(painting->fillData()) << "the first layer's pixels are dropped";
    Handed onOther;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, onOther.completion());
    // The other layer's red spans 0..70, so the region from 5,5 grows to 70 columns.
    EXPECT_EQ(onOther.rect, gfx::Rect(0, 0, 70, 50));

    // Deleting the active layer makes the first one active again.
    painting->deleteActiveLayer();
    ASSERT_EQ(painting->activeLayer(), layer);
    Handed back;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, back.completion());
    EXPECT_EQ(back.rect, gfx::Rect(0, 0, 30, 50));

    // A newly added layer is blank: the fill covers the whole canvas.
    painting->addLayer(layerWith(painting, solid(kWidth, kHeight, {0, 0, 0, 0})));
    Handed added;
    painting->fillMaskOfLayerAtPoint({5, 5}, 0.01f, false, added.completion());
    EXPECT_EQ(added.rect, gfx::Rect(0, 0, 100, 50));
}

// The canvas fill grows over what the canvas shows, whichever layer is
// active: the paint of every visible layer as it is at the tap.
TEST_F(WDPaintingFillTest, TheCanvasFillSeesEveryVisibleLayerAsItIsNow) {
    paintRed({0, 0, 30, 50});
    const auto other = layerWith(painting, solid(kWidth, kHeight, {0, 0, 0, 0}));
    painting->insertLayer(other, 1);
    // The blank layer is active, while the red sits on the first layer underneath.
    painting->activateLayerAtIndex(1);
    endTurn();
    const auto canvasRect = [&](gfx::Point point) {
        Handed handed;
        painting->fillMaskOfCanvasAtPoint(point, 0.01f, false, handed.completion());
        return handed.rect;
    };
    EXPECT_EQ(canvasRect({50, 5}), gfx::Rect(30, 0, 70, 50)) << "stops at the other layer's paint";

    layer->fillRectWithColor({80, 0, 20, 50}, WDColor::colorWithRed(0, 0, 1, 1));
    endTurn();
    // Blue at 80..100 on the first layer narrows the region to 30..80.
    EXPECT_EQ(canvasRect({50, 5}), gfx::Rect(30, 0, 50, 50)) << "paint added since is seen";

    layer->setVisible(false);
    endTurn();
    // Hiding the first layer takes both its red and its blue out of what the canvas fill sees.
    EXPECT_EQ(canvasRect({50, 5}), gfx::Rect(0, 0, 100, 50)) << "a hidden layer is not seen";
}
