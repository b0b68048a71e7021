// Folding dried wet paint into a layer, read back from the headless context.

#include "base/WDColor.h"
#include "document/CodedClasses.h"
#include "engine/tests/PaintingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

constexpr int kWidth = 32, kHeight = 24;

class WDLayerWetFold : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        painting = WDPainting::create({kWidth, kHeight});
        layer = layerWith(painting, solid(kWidth, kHeight, {255, 255, 255, 255}));
        painting->insertLayer(layer, painting->layers().size());
        painting->activateLayerAtIndex(painting->layers().size() - 1);
        endTurn();
        painting->undoManager()->removeAllActions();

        // Red wet paint everywhere, but the mask covers only the left half.
        wet = painting->wetLayer();
        wet->setImageData(
            std::make_shared<const sys::Data>(solid(kWidth, kHeight, {255, 0, 0, 255})));
        sys::Data mask(size_t(kWidth) * kHeight * 4, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth / 2; ++x)
                mask[(size_t(y) * kWidth + x) * 4 + 3] = 255;
        painting->maskLayer()->setImageData(std::make_shared<const sys::Data>(mask));
        wet->setWetRect(painting->bounds());
        painting->setIsWet(true);
        // A wet stroke's own undo step, as the wet edits register them.
        painting->undoManager()->registerUndo(wet.get(), [this] { ++wetUndos; });
        endTurn();
    }
    void TearDown() override {
        painting->setIsWet(false);
        endTurn();
    }
    Pixel at(WDLayer& l, int x, int y) { return pixelAt(*l.imageData(), kWidth, x, y); }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer, wet;
    int wetUndos = 0;
};

TEST_F(WDLayerWetFold, AZeroRectangleOnlyResets) {
    layer->commitWetLayer(0, {}, WDColor::colorWithRed(1, 0, 0, 1));
    EXPECT_FALSE(painting->isWet());
    EXPECT_EQ(wet->wetRect(), gfx::Rect{});
    EXPECT_FALSE(painting->undoManager()->canUndo());
    EXPECT_EQ(at(*layer, 4, 12), (Pixel{255, 255, 255, 255}));
    // The scratch keeps its pixels: nothing was drawn or cleared.
    EXPECT_EQ(at(*wet, 4, 12), (Pixel{255, 0, 0, 255}));
}

TEST_F(WDLayerWetFold, LaysMaskedPaintAsOneUndoStep) {
    layer->commitWetLayer(0, painting->bounds(), WDColor::colorWithRed(1, 0, 0, 1));
    EXPECT_FALSE(painting->isWet());
    EXPECT_EQ(wet->wetRect(), gfx::Rect{});

    const Pixel inside = at(*layer, 4, 12);
    EXPECT_GT(inside[0], 200);
    EXPECT_LT(inside[1], 80);
    EXPECT_EQ(inside[3], 255);
    // Wet paint outside the mask never reaches the layer.
    for (int x = kWidth / 2 + 2; x < kWidth; ++x)
        EXPECT_EQ(at(*layer, x, 12), (Pixel{255, 255, 255, 255})) << x;
    // The scratch is empty again.
    EXPECT_EQ(at(*wet, 4, 12), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(*painting->maskLayer(), 4, 12), (Pixel{0, 0, 0, 0}));

    endTurn();
    ASSERT_TRUE(painting->undoManager()->canUndo());
    painting->undo();
    endTurn();
    for (int x : {0, 4, 15, 20})
        EXPECT_EQ(at(*layer, x, 12), (Pixel{255, 255, 255, 255})) << x;
    // The wet stroke before the fold is no longer a step of its own.
    EXPECT_FALSE(painting->undoManager()->canUndo());
    EXPECT_EQ(wetUndos, 0);
}

} // namespace
