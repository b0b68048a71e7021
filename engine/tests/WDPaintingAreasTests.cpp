/*
 * Drives the painting's list of areas on an 8 by 4 canvas: adding and activating areas, the
 * notifications and shared active state that follow, releasing an inactive area's texture, folding
 * a live-stroke mask into an area by mode, reversed clearing and masking, thumbnails, undo, and
 * the outline shader's clock. maskOver writes an opaque rectangle into the live texture, and
 * commitStrokeToArea then folds that texture into the area using the given mode. The area tool
 * alpha lives on the shared active state, so SetUp and TearDown both put it back to 1.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "engine/WDPaintingActiveState.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/Screen.h"

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

class WDPaintingAreasTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        painting = WDPainting::create({8, 4});
        // Full tool strength, so the mode checks see 255 and 0 rather than partial alpha.
        WDPaintingActiveState::shared().setAreaToolAlpha(1);
    }
    void TearDown() override {
        WDPaintingActiveState::shared().setAreaToolAlpha(1);
        endTurn();
    }
    // The live-stroke texture as a mask: opaque over the rectangle.
    void maskOver(const gfx::Rect& rect) {
        const auto clear = solid(8, 4, {0, 0, 0, 0});
        // Clear the whole texture first, then write only the rectangle, so texels outside it are
        // transparent even where an earlier call covered them.
        painting->setActiveTextureData(&clear, {}, true);
        const auto cover = solid(int(rect.size.width), int(rect.size.height), {255, 255, 255, 255});
        painting->setActiveTextureData(&cover, rect, false);
    }
    std::shared_ptr<WDLayer> newArea() {
        auto area = WDLayer::area();
        painting->addArea(area);
        return area;
    }
    uint8_t alphaAt(WDLayer& layer, int x, int y) {
        return pixelAt(*layer.imageData(), 8, x, y)[3];
    }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(WDPaintingAreasTest, AddingActivatesAndCopiesModeAndReversal) {
    auto area = WDLayer::area();
    area->setAreaMode(2);
    area->setAreaIsReversed(true);
    Recorder recorder(painting.get());
    // Adding copies the area's mode and reversal onto the shared active state and posts the
    // activation notification before the added one.
    painting->addArea(area);
    EXPECT_EQ(painting->activeArea(), area);
    EXPECT_EQ(WDPaintingActiveState::shared().areaMode(), 2);
    EXPECT_TRUE(WDPaintingActiveState::shared().areaIsReversed());
    ASSERT_EQ(recorder.names,
              (std::vector<std::string>{"WDAreaActiveNotification", "WDAreaAddedNotification"}));
    EXPECT_EQ(
        recorder.infos[0],
        (sys::Dictionary{{"active", true}, {"index", int32_t(0)}, {"oldIndex", int32_t(-1)}}));
    recorder.clear();
    painting->activateAreaAtIndex(-1);
    EXPECT_EQ(recorder.infos.at(0), (sys::Dictionary{{"active", false}}));
    // Deactivating keeps the texture; switching to another area is what releases it, as the next
    // test shows.
    EXPECT_TRUE(area->hasTexture());
    WDPaintingActiveState::shared().setAreaMode(0);
    // The shared mode and reversal outlive this painting, so they are put back by hand.
    WDPaintingActiveState::shared().setAreaIsReversed(false);
}

TEST_F(WDPaintingAreasTest, SwitchingParksTheOldAreaAndItsPixelsReturn) {
    auto first = newArea();
    maskOver({0, 0, 4, 4});
    first->commitStrokeToArea({0, 0, 4, 4}, nullptr, 0, true);
    auto second = newArea();
    // Adding a second area releases the first one's texture.
    EXPECT_FALSE(first->hasTexture());
    painting->setActiveArea(first);
    EXPECT_TRUE(first->hasTexture());
    // Reactivating brings the pixels back: opaque in the committed left half, transparent at 6,1.
    EXPECT_EQ(alphaAt(*first, 1, 1), 255);
    EXPECT_EQ(alphaAt(*first, 6, 1), 0);
}

TEST_F(WDPaintingAreasTest, TenAreasAndStillAnEleventh) {
    for (int i = 0; i < 10; ++i)
        newArea();
    // canAddArea answers false once there are ten, yet addArea still appends an eleventh.
    EXPECT_FALSE(painting->canAddArea());
    newArea();
    EXPECT_EQ(painting->areas().size(), 11u);
}

TEST_F(WDPaintingAreasTest, CombiningModes) {
    auto area = newArea();
    endTurn();
    // Intersect into an empty area (emptied, so no longer marked clear):
    // nothing, no undo step.
    area->setIsClear(false);
    maskOver({0, 0, 8, 4});
    area->commitStrokeToArea({0, 0, 8, 4}, nullptr, 3, true);
    endTurn();
    // Undo count after the empty intersect, so the later edits can be shown to add steps.
    const size_t steps = painting->undoManager()->undoCount();
    EXPECT_EQ(alphaAt(*area, 1, 1), 0);

    area->commitStrokeToArea({0, 0, 8, 4}, nullptr, 0, true);
    EXPECT_EQ(area->dirtyRect(), gfx::Rect(0, 0, 8, 4));
    maskOver({0, 0, 2, 4});
    // Mode 0 over the left two columns replaces the full-canvas coverage: 1,1 stays opaque, 5,1
    // drops to 0, and the dirty rectangle becomes the stroke's.
    area->commitStrokeToArea({0, 0, 2, 4}, nullptr, 0, true);
    EXPECT_EQ(alphaAt(*area, 1, 1), 255);
    EXPECT_EQ(alphaAt(*area, 5, 1), 0);
    EXPECT_EQ(area->dirtyRect(), gfx::Rect(0, 0, 2, 4));

    maskOver({0, 0, 8, 4});
    area->commitStrokeToArea({0, 0, 8, 4}, nullptr, 1, true);
    // Mode 1 over the whole canvas makes 5,1 opaque again without touching the left columns.
    EXPECT_EQ(alphaAt(*area, 5, 1), 255);
    WDPaintingActiveState::shared().setAreaToolAlpha(0.5f);
    maskOver({4, 0, 4, 4});
    area->commitStrokeToArea({4, 0, 4, 4}, nullptr, 2, true);
    // Mode 2 at tool alpha 0.5 takes the right half from 255 to about 128; repeated at alpha 1 it
    // takes it to 0, while 1,1 stays 255.
    EXPECT_NEAR(alphaAt(*area, 5, 1), 128, 1);
    WDPaintingActiveState::shared().setAreaToolAlpha(1);
    area->commitStrokeToArea({4, 0, 4, 4}, nullptr, 2, true);
    EXPECT_EQ(alphaAt(*area, 5, 1), 0);
    EXPECT_EQ(alphaAt(*area, 1, 1), 255);
    endTurn();
    EXPECT_GT(painting->undoManager()->undoCount(), steps);

    area->setDirty(true);
    area->setIsClear(false);
    // Columns 0..3 are now opaque and 4..7 clear; mode 7 clears the dirty flag and leaves the
    // dirty rectangle at 0, 0, 4, 4, exactly the opaque columns.
    area->commitStrokeToArea({0, 0, 8, 4}, nullptr, 7, true);
    EXPECT_FALSE(area->dirty());
    EXPECT_EQ(area->dirtyRect(), gfx::Rect(0, 0, 4, 4));
}

TEST_F(WDPaintingAreasTest, ReversedAreaClearsOutsideAndCopiesInverted) {
    auto layer = layerWith(painting, solid(8, 4, {10, 20, 30, 255}));
    painting->insertLayer(layer, 0);
    auto area = newArea();
    maskOver({0, 0, 4, 4});
    area->commitStrokeToArea({0, 0, 4, 4}, nullptr, 0, true);
    area->setAreaIsReversed(true);
    // Reversed, the area's clear right half is cleared from the layer while the opaque left half
    // keeps its colour.
    area->useAsMaskToClearLayer(layer, true);
    EXPECT_EQ(pixelAt(*layer->imageData(), 8, 1, 1), (Pixel{10, 20, 30, 255}));
    EXPECT_EQ(pixelAt(*layer->imageData(), 8, 6, 1)[3], 0);

    const GLuint target = painting->maskPaintTexture();
    // The copied mask is inverted: opaque white where the area is clear, transparent where it is
    // opaque.
    area->copyAsMaskToTexture(target);
    const auto mask =
        wdgl::readTexture(painting->reusableFramebuffer(), target, 8, 4, {0, 0, 8, 4});
    ASSERT_TRUE(mask);
    EXPECT_EQ(pixelAt(*mask, 8, 6, 1), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*mask, 8, 1, 1)[3], 0);
}

TEST_F(WDPaintingAreasTest, EmptyAreaThumbnailIsBlackAtTheThumbnailSize) {
    painting = WDPainting::create({2048, 1536});
    auto& screen = ui::Screen::main();
    const auto saved = screen.profile();
    // A pad profile at scale 1 gives a 360 by 270 thumbnail for the 2048 by 1536 canvas, the same
    // 4:3 shape, and an empty area renders opaque black.
    screen.setProfile(ui::DeviceProfile::pad());
    screen.setScale(1);
    auto area = WDLayer::area();
    area->setPainting(painting);
    const auto image = area->thumbnail();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), gfx::Size(360, 270));
    EXPECT_EQ(image->bitmap().pixel(100, 100)[0], 0);
    EXPECT_EQ(image->bitmap().pixel(100, 100)[3], 255);
    // The screen is shared, so its profile is restored for later tests.
    screen.setProfile(saved);
}

TEST_F(WDPaintingAreasTest, UndoingAnAreaEditActivatesTheArea) {
    auto first = newArea();
    endTurn();
    maskOver({0, 0, 4, 4});
    first->commitStrokeToArea({0, 0, 4, 4}, nullptr, 0, true);
    endTurn();
    auto second = newArea();
    // Dropping the painting's own steps leaves the first area's stroke as the step undo reaches.
    painting->undoManager()->removeAllActionsWithTarget(painting.get());
    endTurn();
    EXPECT_EQ(painting->activeArea(), second);
    painting->undo();
    // Undoing that stroke makes the first area active again and clears the pixel it had set.
    EXPECT_EQ(painting->activeArea(), first);
    EXPECT_EQ(alphaAt(*first, 1, 1), 0);
}

} // namespace

namespace {

TEST_F(WDPaintingAreasTest, OutlineRunsOnTheLoopClockAlongTheAreaEdge) {
    auto clock = std::make_shared<sys::TestClock>(100);
    const auto previous = sys::RunLoop::main().clock();
    // The run loop's clock is swapped for a test clock starting at 100 so time can be stepped by
    // hand; the previous clock is put back at the end.
    sys::RunLoop::main().setClock(clock);
    auto area = newArea();
    maskOver({2, 0, 4, 4});
    area->commitStrokeToArea({2, 0, 4, 4}, nullptr, 0, false);
    gltest::Target target(*tool, 8, 4);
    auto draw = [&] {
        target.clear({0, 0, 0, 0});
        area->areaBlitWithTransformReverseMertricScale(orthoMatrix(0, 8, 0, 4, -1, 1),
                                                       gfx::AffineTransform::identity(), false, 1);
        return target.read();
    };
    (void)draw();
    clock->advance(2.5);
    const auto bytes = draw();
    auto shader = painting->getShader("areaBlitW");
    GLfloat time = -1;
    glGetUniformfv(shader->program(), GLint(shader->locationForUniform("time")), &time);
    // The time uniform reads 2.5, the time stepped since the first draw, not the clock's 102.5.
    EXPECT_FLOAT_EQ(time, 2.5f);
    // The outline follows the area's edge: column 2, the left edge of the 2..5 area, is opaque and
    // column 0, outside it, is clear.
    EXPECT_EQ(pixelAt(bytes, 8, 2, 1)[3], 255);
    EXPECT_EQ(pixelAt(bytes, 8, 0, 1)[3], 0);
    sys::RunLoop::main().setClock(previous);
}

} // namespace
