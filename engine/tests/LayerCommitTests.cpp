// Committing the live stroke into a layer: colours, erasing, the alpha lock,
// smudge results, scratch clearing and undo.

#include "PaintingTestSupport.h"
#include "StrokeTestSupport.h"

#include "base/Quad.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "canvas/PartFill.h"
#include "document/CodedClasses.h"

namespace {

using namespace painttest;
using namespace stroketest;
using Pixel = std::array<uint8_t, 4>;

constexpr int kSide = 32;

class LayerCommit : public gltest::GLTest {
protected:
    // Builds a 32 × 32 painting with one fully transparent layer on top, made active. The setup's
    // changes are then ended and its undo actions dropped, so each test's first undo step is its
    // own.
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        WDActiveState::resetSharedForTesting();
        painting = WDPainting::create({kSide, kSide});
        layer = layerWith(painting, solid(kSide, kSide, {0, 0, 255, 0}));
        painting->insertLayer(layer, painting->layers().size());
        painting->activateLayerAtIndex(painting->layers().size() - 1);
        endTurn();
        painting->undoManager()->removeAllActions();
    }
    void TearDown() override {
        // Resetting the shared active state keeps one test's paint colour and brush out of the
        // next.
        endTurn();
        WDActiveState::resetSharedForTesting();
    }

    // A 10 × 10 tap stamp of intensity 0.5 at (16, 16) in the live texture.
    void tapStamp() {
        auto brush = makeBrush({.weight = 10, .intensity = 0.5f});
        brush->setIsTapStamps(true);
        // A 30 × 30 alpha stamp at full coverage; the brush weight sets the 10 × 10 footprint and
        // the intensity the 0.5 strength.
        std::vector<uint8_t> white(30 * 30, 255);
        brush->tapStamps().push_back(WDTexture::alphaTextureWithPixels(white.data(), {30, 30}));
        // A fixed seed keeps the stamp placement the same on every run.
        WDRandom random(1);
        painting->paintStroke(makePath({{16, 16, 1}}, brush), random, true);
        // The commit tests below depend on the stamp flag being set by this one-point stroke.
        ASSERT_TRUE(painting->isStamp());
    }
    // The live texture filled with one colour through a quad.
    void liveFilled(const gltest::RGBA& colour) {
        auto texture = gltest::solidTexture(colour);
        // Covers the whole canvas at opacity 1, so every live pixel takes the colour exactly.
        painting->drawTexture(texture->textureName(), quadWithRect({0, 0, kSide, kSide}), 1, true);
    }
    Pixel at(int x, int y) { return pixelAt(*layer->imageData(), kSide, x, y); }
    sys::Data bytes() { return *layer->imageData(); }
    std::vector<uint8_t> live() {
        // A throwaway framebuffer reads the active paint texture; it is unbound and deleted
        // afterwards, so later targets and blits are not left drawing into it.
        GLuint fb = 0;
        glGenFramebuffers(1, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               painting->activePaintTexture(), 0);
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fb);
        return pixels;
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(LayerCommit, ATapStampCommitsItsColourAndClearsTheLiveTexture) {
    tapStamp();
    const auto before = bytes();
    // The rectangle {11, 11, 10, 10} is the 10 × 10 footprint centred on (16, 16), since 16 − 5 =
    // 11. Red at intensity 0.5 should give alpha near 0.5 × 255 ≈ 128.
    layer->commitStrokeColorEraseUndoable({11, 11, 10, 10}, *WDColor::colorWithRed(1, 0, 0, 1),
                                          false, true);
    const Pixel inside = at(16, 16);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_NEAR(inside[3], 128, 1);
    // (2, 2) lies outside the rectangle, so it keeps the setup bytes exactly.
    EXPECT_EQ(at(2, 2), (Pixel{0, 0, 255, 0}));
    EXPECT_FALSE(painting->isStamp()) << "the commit consumed the flag";
    const auto after = live();
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; }));
    // Ending the turn closes the commit as one undo step before undoing it.
    endTurn();
    painting->undo();
    EXPECT_EQ(bytes(), before) << "undo restores byte for byte";
}

TEST_F(LayerCommit, ErasingIgnoresTheAlphaLockPaintingKeepsIt) {
    layer->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 255, 0, 255})));
    layer->setAlphaLocked(true);
    // Opaque black over the whole live texture, so the erase clears every pixel.
    liveFilled({0, 0, 0, 1});
    layer->commitStrokeColorEraseUndoable({0, 0, kSide, kSide}, *WDColor::blackColor(), true,
                                          false);
    EXPECT_EQ(at(5, 5)[3], 0) << "erased through the lock";
    // Half alpha, so a commit that kept the lock but wrote alpha anyway would show up as a value
    // other than 128.
    layer->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 255, 0, 128})));
    liveFilled({0, 0, 0, 1});
    layer->commitStrokeColorEraseUndoable({0, 0, kSide, kSide}, *WDColor::colorWithRed(1, 0, 0, 1),
                                          false, false);
    const Pixel p = at(5, 5);
    EXPECT_EQ(p[3], 128) << "the lock keeps the alpha";
    EXPECT_EQ(p[0], 255);
    // Commits other than stamps leave the live texture as it was.
    EXPECT_GT(live()[3], 0);
}

TEST_F(LayerCommit, ASmudgeResultReplacesOnlyTheSavedRectangleAndUndoes) {
    auto smudge = makeBrush();
    smudge->setSmudge(true);
    painting->setCurrentBrush(smudge);
    layer->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {10, 20, 30, 255})));
    endTurn();
    // Dropping the brush change and new image from undo makes the commit the only step that undo
    // reverses.
    painting->undoManager()->removeAllActions();
    const auto before = bytes();
    liveFilled({1, 1, 0, 1});
    // The commit colour is black while the expected pixels are yellow, so the smudge writes the
    // live texture's colours. The rectangle 8.5..14.5 widens outward to 8..15, which puts pixel 14
    // inside.
    layer->commitStrokeColorEraseUndoable({8.5, 8.5, 6, 6}, *WDColor::blackColor(), false, true);
    EXPECT_EQ(at(10, 10), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(at(14, 14), (Pixel{255, 255, 0, 255})) << "the rectangle made integral outward";
    EXPECT_EQ(at(2, 2), (Pixel{10, 20, 30, 255})) << "nothing outside the saved rectangle";
    endTurn();
    painting->undo();
    EXPECT_EQ(bytes(), before);
}

TEST_F(LayerCommit, ATextureBrushAndAMaskTextureCommit) {
    auto textured = makeBrush();
    textured->setTrueBlit(true);
    painting->setCurrentBrush(textured);
    liveFilled({0, 0, 1, 1});
    layer->commitStrokeColorEraseUndoable({0, 0, kSide, kSide}, *WDColor::redColor(), false, false);
    // A true-blit brush commits the live texture's blue even though red is passed.
    EXPECT_EQ(at(3, 3), (Pixel{0, 0, 255, 255})) << "its own colours, not red";

    // With no current brush, the mask commit paints the given green wherever the mask's alpha is
    // set.
    painting->setCurrentBrush(nullptr);
    auto mask = gltest::solidTexture({0, 0, 0, 1});
    layer->commitMaskTexture(mask->textureName(), {0, 0, kSide, kSide},
                             *WDColor::colorWithRed(0, 1, 0, 1), false, true);
    EXPECT_EQ(at(3, 3), (Pixel{0, 255, 0, 255}));
    // Ending the turn splits the mask commit and the clear into separate steps, so the undo below
    // reverses only the clear.
    endTurn();
    layer->clearWithMask(mask->textureName(), {0, 0, kSide, kSide}, true);
    EXPECT_EQ(at(3, 3)[3], 0);
    endTurn();
    painting->undo();
    EXPECT_EQ(at(3, 3), (Pixel{0, 255, 0, 255}));
}

TEST_F(LayerCommit, SmudgeThroughAMaskMixesByTheMaskAlpha) {
    layer->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 0, 0, 255})));
    liveFilled({1, 1, 1, 1});
    // Mask alpha 0.5 becomes byte 128, so white over black should mix to about 128 while the
    // layer's alpha stays opaque.
    auto mask = gltest::solidTexture({0, 0, 0, 0.5f});
    layer->smudgeCommitWithMask(mask->textureName(), {0, 0, kSide, kSide}, true);
    const Pixel p = at(7, 7);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_EQ(p[3], 255);
}

} // namespace

namespace {

TEST_F(LayerCommit, AGivenTextureCommitsLikeTheLiveOneAndIsClearedAfterAStamp) {
    // A Target serves as the given texture, so it can be read back after the commit.
    auto given = gltest::Target(*tool, kSide, kSide);
    given.clear({0, 0, 0, 1});
    // The stamp flag is what makes the commit clear the given texture afterwards.
    painting->setIsStamp(true);
    layer->commitStrokeWithTexture(given.texture(), {0, 0, kSide, kSide},
                                   *WDColor::colorWithRed(0, 1, 0, 1), false, true);
    EXPECT_EQ(at(4, 4), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(given.pixel(4, 4)[3], 0) << "cleared after the stamp";
    endTurn();
    painting->undo();
    // Undo brings back the setup's transparent pixels.
    EXPECT_EQ(at(4, 4), (Pixel{0, 0, 255, 0}));
}

} // namespace

namespace {

// The chosen shape as a canvas-sized grey image: opaque over the left half.
gfx::ImagePtr leftHalfShape() {
    // Only the first 16 bytes of each row are written, and rows are reached through the stride,
    // which can exceed the width; the right half is never written.
    gfx::Bitmap bitmap(kSide, kSide, gfx::PixelFormat::Grey8);
    for (int y = 0; y < kSide; ++y)
        std::fill_n(bitmap.data() + size_t(y) * bitmap.stride(), kSide / 2, uint8_t{255});
    return gfx::Image::create(std::move(bitmap));
}

TEST_F(LayerCommit, AShapeCommitsTheChosenShapeInItsColourAndIsFreed) {
    // The chosen shape sits on the shared part, and the commit reads it from there.
    PartFill::part().setShapeImage(leftHalfShape());
    layer->commitShapeStroke({0, 0, kSide, kSide}, *WDColor::colorWithRed(1, 1, 0, 1), false, true,
                             false);
    // Clearing the shared shape straight after the commit keeps it out of the other tests.
    PartFill::part().setShapeImage(nullptr);
    EXPECT_EQ(at(6, 6), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(at(kSide - 6, 6)[3], 0) << "outside the shape it stays transparent";
    EXPECT_FALSE(painting->shapeTex()) << "the shape texture is freed after the commit";
    // A shape commit with no turn ended is still undone as one step.
    painting->undo();
    EXPECT_EQ(at(6, 6), (Pixel{0, 0, 255, 0}));
}

TEST_F(LayerCommit, AShapeCommitWithoutAChosenShapeChangesNothing) {
    // A replayed shape stroke in a session where no shape image was chosen.
    PartFill::part().setShapeImage(nullptr);
    const auto before = bytes();
    layer->commitShapeStroke({0, 0, kSide, kSide}, *WDColor::colorWithRed(1, 1, 0, 1), false, true,
                             true);
    EXPECT_EQ(bytes(), before);
    // A commit that did nothing must also leave nothing to undo.
    EXPECT_FALSE(painting->undoManager()->canUndo());
}

TEST_F(LayerCommit, EachShapeTextureReplacesThePreviousOne) {
    PartFill::part().setShapeImage(leftHalfShape());
    // The texture is built from the shape image set just above, so a nonzero name shows that the
    // upload happened.
    const GLuint first = painting->shapeTexture();
    ASSERT_NE(first, 0u);
    const GLuint second = painting->shapeTexture();
    PartFill::part().setShapeImage(nullptr);
    EXPECT_TRUE(glIsTexture(second));
    // A repeated request may hand back the same name; only when it returns a new one must the old
    // texture be gone.
    if (first != second) {
        EXPECT_FALSE(glIsTexture(first));
    }
    EXPECT_EQ(painting->shapeTex()->getWidth(), kSide);
    painting->freeShapeTex();
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_FALSE(painting->shapeTex());
}

} // namespace

namespace {

// A canvas-sized fill mask, 255 over the block and 0 elsewhere.
std::vector<uint8_t> blockMask(int x0, int y0, int width, int height) {
    // Four bytes per pixel, all 255 inside the block; blockMask(4, 10, 8, 6) covers x 4..11 and y
    // 10..15, which is 48 pixels.
    std::vector<uint8_t> mask(size_t(kSide) * kSide * 4, 0);
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            std::fill_n(mask.begin() + (ptrdiff_t(y) * kSide + x) * 4, 4, uint8_t{255});
    return mask;
}

TEST_F(LayerCommit, AColourFillChangesExactlyTheFilledPixelsAndUndoes) {
    const auto mask = blockMask(4, 10, 8, 6);
    painting->setColorFillTexture(WDTexture::textureWithPixels(mask.data(), {kSide, kSide}));
    // A leftover 16-byte sample of 7s, set up so the test can check that the commit drops it.
    painting->setFillData(std::make_shared<const sys::Data>(sys::Data(16, 7))); // stale
    liveFilled({0, 0, 0, 1});
    const auto before = bytes();
    layer->commitFillColorStroke({4, 10, 8, 6}, *WDColor::colorWithRed(1, 0, 0, 1), false, true);

    const auto after = bytes();
    int changed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 10 && y < 16;
            const Pixel p = pixelAt(after, kSide, x, y);
            if (inside)
                EXPECT_EQ(p, (Pixel{255, 0, 0, 255})) << x << "," << y;
            else
                EXPECT_EQ(p, pixelAt(before, kSide, x, y)) << x << "," << y;
            // A bool adds 0 or 1, so this counts every pixel that differs from before; each inside
            // pixel changes from transparent blue to opaque red.
            changed += p != pixelAt(before, kSide, x, y);
        }
    EXPECT_EQ(changed, 8 * 6);

    EXPECT_FALSE(painting->colorFillTexture()) << "the fill texture is consumed";
    const auto paint = live();
    EXPECT_TRUE(std::all_of(paint.begin(), paint.end(), [](uint8_t b) { return b == 0; }))
        << "the live paint is cleared";
    EXPECT_FALSE(painting->fillData()) << "the stale sample is dropped, and nothing read back";

    endTurn();
    painting->undo();
    EXPECT_EQ(bytes(), before) << "undo restores byte for byte";
}

TEST_F(LayerCommit, AnErasingColourFillClearsTheFilledPixels) {
    layer->setImageData(std::make_shared<const sys::Data>(solid(kSide, kSide, {0, 255, 0, 255})));
    const auto mask = blockMask(0, 0, 5, 5);
    painting->setColorFillTexture(WDTexture::textureWithPixels(mask.data(), {kSide, kSide}));
    // An erasing fill with a 5 × 5 block at the origin clears pixels 0..4; pixel (5, 5), just past
    // the block, must stay green.
    layer->commitFillColorStroke({0, 0, 5, 5}, *WDColor::blackColor(), true, false);
    EXPECT_EQ(at(2, 2)[3], 0);
    EXPECT_EQ(at(5, 5), (Pixel{0, 255, 0, 255}));
}

TEST_F(LayerCommit, AColourFillWithoutAFillTextureCommitsNothing) {
    const auto before = bytes();
    // No colour fill texture was set, so the commit has nothing to fill.
    layer->commitFillColorStroke({0, 0, kSide, kSide}, *WDColor::redColor(), false, true);
    EXPECT_EQ(bytes(), before);
    endTurn();
    EXPECT_FALSE(painting->undoManager()->canUndo()) << "no empty undo step";
}

} // namespace
