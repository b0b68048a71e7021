// The live display read back: tap stamps over every visible layer, the
// erase mask on the stored active layer only, and the flattened mode.

#include "PaintingTestSupport.h"
#include "StrokeTestSupport.h"

#include "base/Quad.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "document/CodedClasses.h"

namespace {

using namespace painttest;
using namespace stroketest;

constexpr int kSide = 32;

class LiveDisplay : public gltest::GLTest {
protected:
    // Three transparent layers are added bottom to top, the middle one, at index 1, is made
    // active, and the paint colour is red. The setup's undo actions are dropped.
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
        painting = WDPainting::create({kSide, kSide});
        for (auto* layer : {&bottom, &middle, &top}) {
            *layer = layerWith(painting, solid(kSide, kSide, {0, 0, 0, 0}));
            painting->insertLayer(*layer, painting->layers().size());
        }
        painting->activateLayerAtIndex(1);
        endTurn();
        painting->undoManager()->removeAllActions();
    }
    void TearDown() override {
        endTurn();
        WDActiveState::resetSharedForTesting();
    }
    // The display drawn over black into a target of the canvas size.
    gltest::RGBA shown(int x, int y) {
        // Each call builds and clears its own opaque black target, so earlier draws cannot leak
        // into the result; the target is freed when the call returns.
        gltest::Target target(*tool, kSide, kSide);
        target.clear({0, 0, 0, 1});
        painting->blit(orthoMatrix(0, kSide, 0, kSide, -1, 1));
        return target.pixel(x, y);
    }
    void liveFilled() {
        auto texture = gltest::solidTexture({0, 0, 0, 1});
        // Opacity 0.5 leaves the live texture half covered, so coverage drawn more than once
        // builds up in the result.
        painting->drawTexture(texture->textureName(), quadWithRect({0, 0, kSide, kSide}), 0.5f,
                              true);
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> bottom, middle, top;
};

TEST_F(LiveDisplay, ATapStampShowsOverEveryVisibleLayer) {
    liveFilled();
    painting->setIsStamp(true);
    // With all three layers visible the stamp is laid over each, so its red adds up; with one
    // layer visible it is drawn only once.
    const float threeLayers = shown(5, 5)[0];
    top->setVisible(false);
    bottom->setVisible(false);
    const float oneLayer = shown(5, 5)[0];
    EXPECT_GT(oneLayer, 0.3f) << "the stamp in the paint colour";
    EXPECT_GT(threeLayers, oneLayer + 0.2f) << "laid over each of the three";
}

TEST_F(LiveDisplay, AnEraseMaskShowsOnTheStoredActiveLayerOnly) {
    // An opaque blue bottom layer under an opaque green active middle layer, so the display shows
    // which of the two is drawn on top.
    bottom->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 0, 255, 255})));
    middle->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 255, 0, 255})));
    EXPECT_NEAR(shown(5, 5)[1], 1, 0.01) << "no live stroke: the middle layer shows";
    auto texture = gltest::solidTexture({0, 0, 0, 1});
    painting->drawTexture(texture->textureName(), quadWithRect({0, 0, kSide, kSide}), 1, true);
    auto path = makePath({{1, 1, 1}, {2, 2, 1}}, makeBrush());
    // With this path active, the full opaque live texture should remove the middle layer from the
    // display and show the bottom one.
    path->setAction(1);
    painting->setActivePath(path);
    const auto pixel = shown(5, 5);
    EXPECT_NEAR(pixel[2], 1, 0.01) << "the bottom layer shows through";
    EXPECT_NEAR(pixel[1], 0, 0.01) << "the active layer is erased";
}

TEST_F(LiveDisplay, FlatteningRendersOnceUntilTheNextChange) {
    // Reads pixel (3, 3) of the flattened texture through a throwaway framebuffer and returns its
    // bytes as ints for comparison.
    const auto flattened = [&] {
        GLuint fb = 0;
        glGenFramebuffers(1, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               painting->flattenedTexture(), 0);
        uint8_t p[4] = {};
        glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fb);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    middle->fillRectWithColor({0, 0, kSide, kSide}, WDColor::colorWithRed(0, 1, 0, 1));
    // Ending the turn closes the fill as an undo step, which the undo below reverses.
    endTurn();
    painting->setFlattenMode(true);
    EXPECT_TRUE(painting->flattenMode());
    EXPECT_EQ(flattened(), (std::array<int, 4>{0, 255, 0, 255}));
    // A change that closes no undo group: the second request does not render.
    middle->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 0, 255, 255})));
    painting->setFlattenMode(false);
    painting->setFlattenMode(true);
    EXPECT_EQ(flattened(), (std::array<int, 4>{0, 255, 0, 255})) << "rendered once";
    // The display shows green although the middle layer is now blue, so it draws the cached
    // flattened texture.
    EXPECT_NEAR(shown(3, 3)[1], 1, 0.01) << "the display draws the flattened texture";
    painting->undo();
    // Undo counts as a change, so the next request renders the layers again and the pixel is no
    // longer green.
    painting->setFlattenMode(true);
    EXPECT_NE(flattened(), (std::array<int, 4>{0, 255, 0, 255})) << "rendered again after undo";
    painting->setFlattenMode(false);
}

TEST_F(LiveDisplay, AOneLayerPaintingNeverFlattens) {
    painting->setFlattenMode(true);
    // Flattening works while there are three layers, which shows that the refusal below comes from
    // the layer count.
    ASSERT_NE(painting->flattenedTexture(), 0u);
    painting->removeLayer(top);
    painting->removeLayer(bottom);
    ASSERT_EQ(painting->layers().size(), 1u);
    painting->setFlattenMode(true);
    // With a single layer the request is refused, and the texture flattened earlier is released.
    EXPECT_FALSE(painting->flattenMode());
    EXPECT_EQ(painting->flattenedTexture(), 0u);
}

TEST_F(LiveDisplay, ThePlacementLayerSitsAboveTheActiveLayer) {
    middle->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 255, 0, 255})));
    top->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 0, 0, 0})));
    // The placement layer is made but never inserted; it is passed only to the blit below.
    auto placement = layerWith(painting, solid(kSide, kSide, {255, 0, 0, 255}));
    gltest::Target target(*tool, kSide, kSide);
    target.clear({0, 0, 0, 1});
    // Red at (4, 4) shows the placement layer drawn over the green active layer; the transparent
    // top layer covers nothing.
    painting->blitWithPlacementLayer(orthoMatrix(0, kSide, 0, kSide, -1, 1), placement);
    EXPECT_NEAR(target.pixel(4, 4)[0], 1, 0.01);
    middle->setVisible(false);
    target.clear({0, 0, 0, 1});
    painting->blitWithPlacementLayer(orthoMatrix(0, kSide, 0, kSide, -1, 1), placement);
    EXPECT_NEAR(target.pixel(4, 4)[0], 0, 0.01) << "a hidden active layer hides it too";
}

TEST_F(LiveDisplay, TheStateMaskIsWhiteWithoutAVisibleArea) {
    EXPECT_EQ(painting->stateMaskTextureName(), painting->whiteMaskTexture()->textureName());
    EXPECT_EQ(painting->stateMaskBounds(), gfx::Rect(0, 0, kSide, kSide));
}

TEST_F(LiveDisplay, TmpBlitLayerMergesAListOnce) {
    // An empty list gives no layer, one layer is returned as is, and two layers merge into a group
    // that the second call returns again. The first layer then records that group.
    EXPECT_EQ(painting->tmpBlitLayerForList({}), nullptr);
    EXPECT_EQ(painting->tmpBlitLayerForList({middle}), middle);
    const auto group = painting->tmpBlitLayerForList({bottom, middle});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(painting->tmpBlitLayerForList({bottom, middle}), group);
    EXPECT_EQ(bottom->groupMergeLayer(), group);
}

} // namespace

namespace {

TEST_F(LiveDisplay, OneLayerWithTheLiveStrokeInAGivenColour) {
    liveFilled();
    gltest::Target target(*tool, kSide, kSide);
    target.clear({0, 0, 0, 1});
    // Only the middle layer is drawn, with the half-covered live stroke tinted in the given green,
    // so green shows and no red from the paint colour appears.
    painting->blitWithLayerWithColorArea(orthoMatrix(0, kSide, 0, kSide, -1, 1), middle,
                                         WDColor::colorWithRed(0, 1, 0, 1), false);
    const auto pixel = target.pixel(4, 4);
    EXPECT_GT(pixel[1], 0.3f) << "the live stroke in green";
    EXPECT_NEAR(pixel[0], 0, 0.01);
}

} // namespace

namespace {

TEST_F(LiveDisplay, AFillBucketShowsItsFillTextureInThePaintColour) {
    auto bucket = makeBrush();
    // The shown pixel stays black until a fill texture exists, so the fill in the display comes
    // from that texture.
    bucket->setBrushType(2002);
    painting->setCurrentBrush(bucket);
    painting->setActivePath(makePath({{1, 1, 1}}, bucket));
    EXPECT_NEAR(shown(5, 5)[0], 0, 0.01) << "no fill texture: the plain layer";

    std::vector<uint8_t> mask(size_t(kSide) * kSide * 4, 0);
    // 8 rows of 32 pixels at 4 bytes each makes the first 1024 bytes, which covers target rows
    // 0..7.
    std::fill_n(mask.begin(), kSide * 4 * 8, uint8_t{255}); // document rows 0..7
    painting->setColorFillTexture(WDTexture::textureWithPixels(mask.data(), {kSide, kSide}));
    EXPECT_NEAR(shown(5, 5)[0], 1, 0.01) << "the fill in the paint colour";
    EXPECT_NEAR(shown(5, 20)[0], 0, 0.01) << "nothing outside the mask";

    middle->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 255, 0, 255})));
    // Changing the brush type on the current brush is enough for the next display to show the fill
    // as erasing.
    bucket->setBrushType(2001);
    EXPECT_NEAR(shown(5, 5)[1], 0, 0.01) << "the erasing fill shows the layer erased";
    EXPECT_NEAR(shown(5, 20)[1], 1, 0.01);
}

} // namespace
