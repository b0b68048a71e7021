/*
 * Tests single-layer edits on an 8×4 painting whose one transparent layer is active: importing and
 * drawing images, clearing through a mask or an active area, duplication, rectangle replacement,
 * both forms of modify, and copying the painting. SetUp inserts and activates the layer, ends the
 * turn, then empties the undo history and the selection stack. As a result, one undo() after a
 * test's endTurn() rolls back only the edit under test. Pixels are read back through imageData()
 * with a row width of 8.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "engine/WDLayerGL.h"
#include "platform/gfx/Bitmap.h"

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

class WDLayerOperationsTest : public gltest::GLTest {
protected:
    // The insertion is committed and then wiped from undo, so no test's undo() can remove the
    // layer itself.
    void SetUp() override {
        GLTest::SetUp();
        painting = WDPainting::create({8, 4});
        layer = layerWith(painting, solid(8, 4, {0, 0, 0, 0}));
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        endTurn();
        painting->undoManager()->removeAllActions();
        painting->clearSelectionStack();
    }
    void TearDown() override { endTurn(); }
    // The row width 8 must match the painting made in SetUp.
    Pixel at(int x, int y) { return pixelAt(*layer->imageData(), 8, x, y); }
    // Writes colour byte by byte into every pixel of an RGBA8 bitmap, so the alpha is whatever
    // colour carries.
    static gfx::ImagePtr opaqueImage(int w, int h, Pixel colour) {
        gfx::Bitmap bitmap(w, h, gfx::PixelFormat::RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::copy(colour.begin(), colour.end(), bitmap.pixel(x, y));
        return gfx::Image::create(std::move(bitmap));
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

// The 2×2 image moved by (3,1) covers x 3–4, y 1–2. (4,2) is its far corner and (5,1) lies just
// past its right edge. endTurn() closes the import into an undo step before undo().
TEST_F(WDLayerOperationsTest, ImportedImageLandsUnderItsTransformWithUndo) {
    layer->renderImage(opaqueImage(2, 2, {0, 0, 255, 255}),
                       gfx::AffineTransform::translation(3, 1));
    EXPECT_EQ(at(3, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(4, 2), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(5, 1)[3], 0);
    endTurn();
    painting->undo();
    EXPECT_EQ(at(3, 1)[3], 0);
}

TEST_F(WDLayerOperationsTest, ClearingThroughAMask) {
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    endTurn();
    // Alpha 255 only in columns 0–3 of every row. Pixel (x,y)'s alpha sits at byte (y*8+x)*4+3 of
    // an 8-wide RGBA buffer, e.g. (3,2) → 19*4+3 = 79.
    sys::Data maskBytes = solid(8, 4, {0, 0, 0, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            maskBytes[(size_t(y) * 8 + x) * 4 + 3] = 255;
    auto maskLayer = layerWith(painting, maskBytes);
    const GLuint mask = maskLayer->textureName();
    // The compositor shares the context and leaves blending off.
    glDisable(GL_BLEND);
    // With these flags, pixels under the opaque part of the mask are cleared, as (1,1) shows, and
    // those outside keep the red fill, as (6,1) shows.
    layer->clearTextureWithMask(mask, gfx::AffineTransform::identity(), {}, false, true);
    EXPECT_EQ(at(1, 1)[3], 0);
    EXPECT_EQ(at(6, 1), (Pixel{255, 0, 0, 255}));
    endTurn();
    // Undo brings the red back before the same mask is used with the flags swapped.
    painting->undo();
    EXPECT_EQ(at(1, 1), (Pixel{255, 0, 0, 255}));
    // With the flags the other way round, the result inverts: (1,1) under the mask survives and
    // (6,1) outside it is cleared.
    layer->clearTextureWithMask(mask, gfx::AffineTransform::identity(), {}, true, false);
    EXPECT_EQ(at(1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(6, 1)[3], 0);
}

TEST_F(WDLayerOperationsTest, RotatedImageAndItsUndo) {
    // The 2×2 green image fills from (2,1); (5,1) is past its right edge and stays transparent.
    layer->drawImage(opaqueImage(2, 2, {0, 255, 0, 255}), {2, 1, 2, 2}, 0, 1, true);
    EXPECT_EQ(at(2, 1), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(5, 1)[3], 0);
    endTurn();
    painting->undo();
    EXPECT_EQ(at(2, 1)[3], 0);
    // A destination wholly outside the 8×4 canvas leaves the layer's pixels as undo left them.
    layer->drawImage(opaqueImage(2, 2, {0, 255, 0, 255}), {20, 20, 2, 2}, 0, 1, true);
    EXPECT_EQ(at(2, 1)[3], 0);
}

TEST_F(WDLayerOperationsTest, DuplicateCopiesPixelsAndPropertiesButNotTheName) {
    auto source = layerWith(painting, solid(8, 4, {1, 2, 3, 255}));
    source->setName("Source");
    source->setOpacity(0.4f);
    source->setBlendMode(kWDBlendModeScreen);
    // The source is never inserted into the painting; only its pixels, opacity and blend mode are
    // expected to arrive, and the name stays unset.
    layer->duplicateFromLayer(source, false);
    EXPECT_EQ(at(5, 2), (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(layer->opacity(), 0.4f);
    EXPECT_EQ(layer->blendMode(), kWDBlendModeScreen);
    EXPECT_FALSE(layer->name());
}

TEST_F(WDLayerOperationsTest, DuplicatingTheActiveLayerGoesThroughTheChangeRecords) {
    layer->fill(WDColor::colorWithRed(0, 1, 0, 1));
    const int32_t before = painting->changeCount();
    // The copy goes in above the original at index 1 and becomes active, and the painting's change
    // count rises by exactly two.
    painting->duplicateActiveLayer();
    ASSERT_EQ(painting->layers().size(), 2u);
    EXPECT_EQ(painting->activeLayer(), painting->layers()[1]);
    EXPECT_EQ(pixelAt(*painting->layers()[1]->imageData(), 8, 3, 3), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(painting->changeCount(), before + 2);
}

TEST_F(WDLayerOperationsTest, ClearWithAnActiveAreaClearsOnlyInside) {
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    auto area = WDLayer::area();
    painting->addArea(area);
    const auto cover = solid(4, 4, {255, 255, 255, 255});
    const auto none = solid(8, 4, {0, 0, 0, 0});
    // The active texture is set twice: first all transparent over the whole canvas, then opaque
    // over the top-left 4×4. commitStrokeToArea turns that 4×4 block into the area.
    painting->setActiveTextureData(&none, {}, true);
    painting->setActiveTextureData(&cover, {0, 0, 4, 4}, false);
    area->commitStrokeToArea({0, 0, 4, 4}, nullptr, 0, false);
    // With the area active, only pixels inside it are cleared, so (6,1) keeps its red and the
    // layer is not reported clear.
    layer->clear();
    EXPECT_EQ(at(1, 1)[3], 0);
    EXPECT_EQ(at(6, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_FALSE(layer->isClear());
    // With no active area, clear() empties the whole layer, marks it clear and leaves a zero dirty
    // rectangle.
    painting->setActiveArea(nullptr);
    layer->clear();
    EXPECT_EQ(at(6, 1)[3], 0);
    EXPECT_TRUE(layer->isClear());
    EXPECT_TRUE(layer->dirtyRect().isZero());
}

TEST_F(WDLayerOperationsTest, RectangleReplacementAndTheSecondEditForm) {
    // Succeeds when the 2×1 bytes fit their rectangle inside the canvas.
    EXPECT_TRUE(layer->setImageDataAtRect(solid(2, 1, {7, 7, 7, 7}), {1, 1, 2, 1}));
    EXPECT_EQ(at(2, 1), (Pixel{7, 7, 7, 7}));
    // Fails when the rectangle runs past the canvas (7 + 2 > 8) or when the bytes (1×1) do not
    // match its size (2×1).
    EXPECT_FALSE(layer->setImageDataAtRect(solid(2, 1, {7, 7, 7, 7}), {7, 1, 2, 1}));
    EXPECT_FALSE(layer->setImageDataAtRect(solid(1, 1, {7, 7, 7, 7}), {1, 1, 2, 1}));
    // The block clears the whole target to blue, but only the 1×1 bounds at the origin change, as
    // the transparent (1,0) shows.
    layer->modify(
        [](GLuint) {
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        false, true, {0, 0, 1, 1});
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(1, 0)[3], 0);
    // Snapshots the layer's pixels into colour bits. The copy shows the blue pixel, and
    // clearColorBits releases it again.
    layer->newColorBits();
    EXPECT_EQ(pixelAt(*layer->colorBitsData(), 8, 0, 0), (Pixel{0, 0, 255, 255}));
    layer->clearColorBits();
}

// With the second flag set, pixels outside the rectangle come back transparent, and the old red
// shows only inside {2,1,3,2}, i.e. x 2–4, y 1–2.
TEST_F(WDLayerOperationsTest, TheSecondEditFormRedrawsItsRectangleIntoAFreshTexture) {
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    auto shader = painting->getShader("nonPremultipliedBlit");
    ASSERT_TRUE(shader);
    // The block only sets up a copy of the old pixels; the form's own quad
    // over the rectangle is what draws.
    layer->modify(
        [&](GLuint old) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", painting->projection());
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, old);
            glBlendFunc(GL_ONE, GL_ZERO);
        },
        true, true, {2, 1, 3, 2});
    // The block left GL_ONE, GL_ZERO on the shared context; resetting it keeps that state from
    // reaching later tests.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(at(x, y), inside ? (Pixel{255, 0, 0, 255}) : (Pixel{0, 0, 0, 0}))
                << x << "," << y;
        }
}

TEST_F(WDLayerOperationsTest, CopiedPaintingHasItsOwnLayers) {
    layer->fill(WDColor::colorWithRed(0, 0, 1, 1));
    // The copy must hold its own layer with a new uuid, make that layer active and carry no undo
    // manager, while the pixels still match.
    auto copy = std::dynamic_pointer_cast<WDPainting>(painting->copy());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->layers().size(), 1u);
    EXPECT_NE(copy->layers()[0]->uuid(), layer->uuid());
    EXPECT_EQ(copy->activeLayer(), copy->layers()[0]);
    EXPECT_FALSE(copy->undoManager());
    EXPECT_EQ(pixelAt(*copy->layers()[0]->imageData(), 8, 3, 3), (Pixel{0, 0, 255, 255}));
}

} // namespace
