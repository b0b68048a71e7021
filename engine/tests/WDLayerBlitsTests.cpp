/*
 * Draws a solid red 4×4 layer through its blit variants into a fresh 4×4 target and samples single
 * pixels. The cases cover texture and basic blits at half opacity, the colour blit through the
 * live stroke, fragment blits that release their textures and bytes, nearest and linear
 * magnification, and mask-driven colour and erase.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "document/WDPaintingFragment.h"
#include "engine/WDPaintingActiveState.h"

namespace {

using namespace painttest;

class WDLayerBlitsTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        painting = WDPainting::create({4, 4});
        layer = layerWith(painting, solid(4, 4, {255, 0, 0, 255}));
        painting->insertLayer(layer, 0);
    }
    void TearDown() override { endTurn(); }
    // Each call clears a new target, draws with a projection covering the layer's 0..4 square, and
    // returns the pixel at (x, y) as floats in 0..1.
    template <typename Draw> gltest::RGBA drawn(Draw draw, int x = 1, int y = 1) {
        gltest::Target target(*tool, 4, 4);
        target.clear({0, 0, 0, 0});
        draw(orthoMatrix(0, 4, 0, 4, -1, 1));
        return target.pixel(x, y);
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(WDLayerBlitsTest, TextureBlitAtHalfOpacity) {
    auto green = layerWith(painting, solid(4, 4, {0, 255, 0, 255}));
    layer->setOpacity(0.5f);
    // At opacity 0.5 both colour and alpha come out halved: the green texture gives {0, 0.5, 0,
    // 0.5}, and the layer's own red gives the same for red.
    gltest::expectNear(
        drawn([&](const GLMatrix& m) { layer->blitWithTexture(m, green->textureName()); }),
        {0, 0.5f, 0, 0.5f});
    gltest::expectNear(drawn([&](const GLMatrix& m) { layer->basicBlit(m); }), {0.5f, 0, 0, 0.5f});
}

TEST_F(WDLayerBlitsTest, StrokeColourThroughTheLiveStroke) {
    const auto cover = solid(4, 4, {255, 255, 255, 255});
    // White bytes over the whole layer and a brush alpha of 1 are set up so the blue colour blit
    // shows at full alpha.
    painting->setActiveTextureData(&cover, {}, true);
    auto brush = std::make_shared<WDBrush>();
    painting->setCurrentBrush(brush);
    WDPaintingActiveState::shared().setActiveBrushAlpha(1);
    const auto colour =
        drawn([&](const GLMatrix& m) { layer->colorBlit(m, WDColor::colorWithRed(0, 0, 1, 1)); });
    EXPECT_GT(colour[2], 0.5f);
    EXPECT_NEAR(colour[3], 1, 0.01f);
}

TEST_F(WDLayerBlitsTest, FragmentBlitDrawsEachFragmentAtItsBoundsAndParksIt) {
    // Two fragments in opposite corners, each its own colour.
    auto blue = WDPaintingFragment::paintingFragmentWithData(
        std::make_shared<const sys::Data>(solid(2, 2, {0, 0, 255, 255})), {2, 2, 2, 2});
    auto green = WDPaintingFragment::paintingFragmentWithData(
        std::make_shared<const sys::Data>(solid(1, 1, {0, 255, 0, 255})), {0, 0, 1, 1});
    // Each fragment is written before it is handed over, because the blit later drops its bytes
    // and reads them back from what was written.
    for (const auto& fragment : {blue, green})
        fragment->waitUntilWritten();
    layer->setFragments({blue, green});
    struct Probe {
        int x, y;
        gltest::RGBA expected;
    };
    // Only the fragments are drawn: the red layer does not show at (1, 1) or in the other two
    // corners.
    for (const Probe& p :
         {Probe{3, 3, {0, 0, 1, 1}}, Probe{2, 2, {0, 0, 1, 1}}, Probe{0, 0, {0, 1, 0, 1}},
          Probe{1, 1, {0, 0, 0, 0}}, Probe{3, 0, {0, 0, 0, 0}}, Probe{0, 3, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        // Each blit parks the fragments; the next one draws them again from
        // what was written.
        gltest::expectNear(drawn([&](const GLMatrix& m) { layer->fblit(m); }, p.x, p.y),
                           p.expected);
    }

    // Parked: the bytes are dropped once written and the texture is let go.
    for (const auto& fragment : {blue, green}) {
        const GLuint texture = fragment->textureName();
        ASSERT_NE(texture, 0u);
        EXPECT_TRUE(glIsTexture(texture));
        drawn([&](const GLMatrix& m) { layer->fblit(m); });
        // A texture that was live before the blit no longer exists after it.
        EXPECT_FALSE(glIsTexture(texture)) << "the texture is deleted after the blit";
        EXPECT_FALSE(fragment->isInMemory()) << "the written bytes are dropped";
        ASSERT_NE(fragment->data(), nullptr) << "and read back from the file";
    }
}

TEST_F(WDLayerBlitsTest, NearestMagnificationShowsSharpPixels) {
    // Columns 0 and 1 are black and columns 2 and 3 have full red.
    sys::Data bytes = solid(4, 4, {0, 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            bytes[(size_t(y) * 4 + x) * 4] = 255;
    layer->setImageData(std::make_shared<const sys::Data>(bytes));
    // In a target 16 wide, each layer column covers 4 pixels, so pixel 7 is the last pixel before
    // the black-to-red edge at 8.
    gltest::Target target(*tool, 16, 4);
    auto sample = [&](bool linear) {
        layer->enableLinearInterpolation(linear);
        target.clear({0, 0, 0, 0});
        // Four times wider: the step between columns 1 and 2 spans 4 pixels.
        layer->basicBlit(orthoMatrix(0, 4, 0, 4, -1, 1));
        return target.pixel(7, 1)[0];
    };
    EXPECT_EQ(sample(false), 0.0f);
    EXPECT_GT(sample(true), 0.0f);
    // Puts the layer back to nearest filtering after the test.
    layer->enableLinearInterpolation(false);
}

} // namespace

namespace {

TEST_F(WDLayerBlitsTest, MaskedColourAndEraseFollowTheMask) {
    auto brush = std::make_shared<WDBrush>();
    painting->setCurrentBrush(brush);
    WDPaintingActiveState::shared().setActiveBrushAlpha(1);
    // The mask is clear in columns 0 and 1 and has full alpha in columns 2 and 3.
    sys::Data maskBytes = solid(4, 4, {0, 0, 0, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            maskBytes[(size_t(y) * 4 + x) * 4 + 3] = 255;
    auto mask = layerWith(painting, maskBytes);
    const GLuint maskTexture = mask->textureName();
    auto erase = [&](int x) {
        return drawn([&](const GLMatrix& m) { layer->blitWithEraseMask(m, maskTexture); }, x, 1);
    };
    // Where the mask is clear, erasing leaves the red untouched. Under the mask, alpha drops.
    gltest::expectNear(erase(0), {1, 0, 0, 1});
    EXPECT_LT(erase(3)[3], 1.0f);
    auto coloured = [&](int x) {
        return drawn(
            [&](const GLMatrix& m) {
                layer->blitWithMaskColor(m, maskTexture, WDColor::colorWithRed(0, 0, 1, 1));
            },
            x, 1);
    };
    // The blue colour shows only under the mask. Column 0 stays plain red.
    gltest::expectNear(coloured(0), {1, 0, 0, 1});
    EXPECT_GT(coloured(3)[2], 0.5f);
}

} // namespace
