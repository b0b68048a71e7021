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

// A band of wet paint of one colour dries darker along its rim than in its
// middle: the edge pass finds where the paint meets bare canvas, the blurred
// edge lays more of the paint's own colour there. The middle keeps about the
// paint's colour and coverage. The scratch layers get their pixels before
// their textures exist, so the fold also makes them on the way.
class WDLayerWetEdge : public gltest::GLTest {
protected:
    static constexpr int kW = 128, kH = 100, kTop = 30, kBottom = 70;
    static constexpr std::array<uint8_t, 3> kPaint{40, 80, 200};

    void TearDown() override {
        if (painting) painting->setIsWet(false);
        endTurn();
    }
    // The layer over white after a band of the paint at the given alpha dried.
    std::shared_ptr<const sys::Data> dryBand(uint8_t alpha) {
        registerCodedClasses();
        painting = WDPainting::create({kW, kH});
        auto layer = layerWith(painting, solid(kW, kH, {255, 255, 255, 255}));
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        endTurn();
        sys::Data wet(size_t(kW) * kH * 4, 0), mask(size_t(kW) * kH * 4, 0);
        for (int y = kTop; y < kBottom; ++y)
            for (int x = 10; x < kW - 10; ++x) {
                const size_t i = (size_t(y) * kW + x) * 4;
                for (int c = 0; c < 3; ++c)
                    wet[i + c] = kPaint[c];
                wet[i + 3] = alpha;
                mask[i + 3] = 255;
            }
        painting->wetLayer()->setImageData(std::make_shared<const sys::Data>(wet));
        painting->maskLayer()->setImageData(std::make_shared<const sys::Data>(mask));
        painting->wetLayer()->setWetRect(painting->bounds());
        painting->setIsWet(true);
        layer->commitWetLayer(
            0, painting->bounds(),
            WDColor::colorWithRed(kPaint[0] / 255.0, kPaint[1] / 255.0, kPaint[2] / 255.0, 1));
        return layer->imageData();
    }
    // Darkness over white: how far the three channels sit below white.
    static int darkness(const Pixel& p) { return 3 * 255 - p[0] - p[1] - p[2]; }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(WDLayerWetEdge, ABandOfWetPaintDriesDarkerAlongItsRim) {
    for (const uint8_t alpha : {uint8_t(60), uint8_t(150)}) {
        SCOPED_TRACE(int(alpha));
        const auto bytes = dryBand(alpha);
        ASSERT_TRUE(bytes);
        const Pixel rim = pixelAt(*bytes, kW, 64, kTop);
        const Pixel middle = pixelAt(*bytes, kW, 64, (kTop + kBottom) / 2);
        EXPECT_GT(darkness(rim), darkness(middle) + 30) << int(rim[0]) << " " << int(middle[0]);
        // Down the band the rim's darkness fades towards the middle's.
        EXPECT_GE(darkness(pixelAt(*bytes, kW, 64, kTop + 2)),
                  darkness(pixelAt(*bytes, kW, 64, kTop + 8)));
        // The middle is the paint laid at about its own alpha over white, not
        // an opaque darker colour.
        const double a = alpha / 255.0;
        for (int c = 0; c < 3; ++c) {
            const double laid = 255 - a * (255 - kPaint[c]);
            EXPECT_NEAR(middle[c], laid, 0.5 * a * (255 - kPaint[c]) + 2) << c;
        }
        // Bare canvas around the band stays white.
        EXPECT_EQ(pixelAt(*bytes, kW, 64, kTop - 4), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(pixelAt(*bytes, kW, 4, 50), (Pixel{255, 255, 255, 255}));
        painting->setIsWet(false);
        endTurn();
    }
}

} // namespace
