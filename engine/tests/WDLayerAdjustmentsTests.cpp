/*
 * Tests colour adjustments on a 4×4 layer filled with (200, 100, 50, 255). It covers colour
 * balance shifts, change notifications, the hue/chroma/luma texture, baking an adjustment as one
 * undo step, and drawing of a live balance. SetUp closes the turn and clears undo and selection,
 * so each test counts only its own steps.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"

namespace {

using namespace painttest;

class WDLayerAdjustmentsTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        painting = WDPainting::create({4, 4});
        layer = layerWith(painting, solid(4, 4, {200, 100, 50, 255}));
        painting->insertLayer(layer, 0);
        endTurn();
        painting->undoManager()->removeAllActions();
        painting->clearSelectionStack();
    }
    void TearDown() override { endTurn(); }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(WDLayerAdjustmentsTest, ColorBalanceShiftsSumToZero) {
    auto balance = WDColorBalance::colorBalanceWithRed(1, 0, 0);
    // Each shift is half the channel's distance from the mean of the three. For (1, 0, 0) the mean
    // is 1/3, so red is (1 − 1/3)/2 = 1/3 and the others are (0 − 1/3)/2 = −1/6.
    EXPECT_FLOAT_EQ(balance->redShift(), 1.0f / 3);
    EXPECT_FLOAT_EQ(balance->greenShift(), -1.0f / 6);
    EXPECT_FLOAT_EQ(balance->blueShift(), -1.0f / 6);
    auto even = WDColorBalance::colorBalanceWithRed(0.4f, 0.4f, 0.4f);
    EXPECT_NEAR(even->redShift(), 0, 1e-7);
    EXPECT_NEAR(even->blueShift(), 0, 1e-7);
    // Red, blue, green.
    auto mixed = WDColorBalance::colorBalanceWithRed(0.6f, 0, 0.3f);
    const auto text = mixed->description();
    // For (0.6, 0, 0.3) the mean is 0.3, so the shifts are red 0.15, green −0.15 and blue 0,
    // printed in the order red, blue, green.
    EXPECT_NE(text.find(": 0.150000; 0.000000; -0.150000"), std::string::npos) << text;
}

TEST_F(WDLayerAdjustmentsTest, NotificationsAndTheHueChromaLumaTexture) {
    Recorder recorder(painting.get());
    layer->setColorBalance(WDColorBalance::colorBalanceWithRed(1, 0, 0));
    layer->setColorBalance(WDColorBalance::colorBalanceWithRed(1, 0, 0));
    // An equal balance set a second time posts no second notification. The same hue/saturation
    // object set twice posts twice.
    EXPECT_EQ(recorder.count("WDColorBalanceChanged"), 1u);
    auto shift = WDHueSaturation::hueSaturationWithHue(0, 1, 1);
    layer->setHueSaturation(shift);
    layer->setHueSaturation(shift);
    EXPECT_EQ(recorder.count("WDHueSaturationChanged"), 2u);
    EXPECT_NE(layer->hueChromaLuma(), 0u);
    layer->tossColorAdjustments();
    EXPECT_FALSE(layer->colorBalance());
    EXPECT_FALSE(layer->hueSaturation());
    EXPECT_EQ(layer->hueChromaLuma(), 0u);
}

TEST_F(WDLayerAdjustmentsTest, CommitBakesTheAdjustmentAsOneStep) {
    // Committing with no adjustment adds no undo step.
    layer->commitColorAdjustments();
    endTurn();
    EXPECT_EQ(painting->undoManager()->undoCount(), 0u);

    layer->setHueSaturation(WDHueSaturation::hueSaturationWithHue(0, 1, 1));
    layer->commitColorAdjustments();
    endTurn();
    EXPECT_EQ(painting->undoManager()->undoCount(), 1u);
    // Hue/saturation (0, 1, 1) leaves the pixel within 2 of its start. The texture is released
    // once the adjustment is committed.
    auto p = pixelAt(*layer->imageData(), 4, 1, 1);
    EXPECT_NEAR(p[0], 200, 2);
    EXPECT_NEAR(p[1], 100, 2);
    EXPECT_NEAR(p[2], 50, 2);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(layer->hueChromaLuma(), 0u);

    layer->setColorBalance(WDColorBalance::colorBalanceWithRed(1, 0, 0));
    layer->commitColorAdjustments();
    p = pixelAt(*layer->imageData(), 4, 1, 1);
    // The red shift of 1/3 scales red to 200 × 4/3 ≈ 267, which is clamped to 255. Green becomes
    // 100 × 5/6 ≈ 83.
    EXPECT_NEAR(p[0], std::min(255.0, 200 * (1 + 1.0 / 3)), 2);
    EXPECT_NEAR(p[1], 100 * (1 - 1.0 / 6), 2);
    endTurn();
    painting->undo();
    EXPECT_NEAR(pixelAt(*layer->imageData(), 4, 1, 1)[1], 100, 2);
}

// Balance (0, 2, 0) gives red a shift of (0 − 2/3)/2 = −1/3, so the drawn red falls clearly below
// 200/255. Once the layer has a transform, the drawn pixel is the plain red.
TEST_F(WDLayerAdjustmentsTest, ALiveColorBalanceIsShownUnlessTransformed) {
    layer->setColorBalance(WDColorBalance::colorBalanceWithRed(0, 2, 0));
    gltest::Target target(*tool, 4, 4);
    auto draw = [&] {
        target.clear({0, 0, 0, 0});
        layer->blit(orthoMatrix(0, 4, 0, 4, -1, 1));
        return target.pixel(1, 1);
    };
    const auto adjusted = draw();
    EXPECT_LT(adjusted[0], 200 / 255.0f - 0.1f);
    layer->setTransform({1, 0, 0, 1, 0.5, 0});
    const auto plain = draw();
    EXPECT_NEAR(plain[0], 200 / 255.0f, 0.02f);
}

} // namespace
