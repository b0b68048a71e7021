/*
 * Tests the filter workflow on a 4×4 layer of (10, 20, 30, 255). stateFramebufferForFilter takes a
 * snapshot, and previews are written straight into the layer without undo. filterCancel then
 * restores the snapshot without an undo step, while filterDone records one undo step, one change
 * and one notification. The last test checks idle calls, an update during suppressed
 * notifications, and the active paint framebuffer.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "base/WDColor.h"
#include "engine/WDLayerFilterFramebuffer.h"

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

class WDLayerFilterTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        painting = WDPainting::create({4, 4});
        layer = layerWith(painting, solid(4, 4, {10, 20, 30, 255}));
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        endTurn();
        painting->undoManager()->removeAllActions();
        painting->clearSelectionStack();
    }
    void TearDown() override { endTurn(); }
    // A preview written into the layer without undo, as the main screen
    // writes each rendering of the effect.
    void preview(uint8_t red) {
        layer->setImageData(std::make_shared<const sys::Data>(solid(4, 4, {red, 0, 0, 255})));
    }
    Pixel at(int x, int y) { return pixelAt(*layer->imageData(), 4, x, y); }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(WDLayerFilterTest, TheInputIsACopyOfTheStartingPixels) {
    // The first call creates a snapshot that owns its texture. The second call returns the same
    // object.
    auto input = layer->stateFramebufferForFilter();
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->ownsTexture());
    EXPECT_EQ(layer->stateFramebufferForFilter(), input);
    preview(200);
    const auto bytes =
        wdgl::readTexture(painting->reusableFramebuffer(), input->texture(), 4, 4, {0, 0, 4, 4});
    ASSERT_TRUE(bytes);
    // The snapshot still holds the starting pixel after a preview, so it is a copy rather than a
    // view of the layer.
    EXPECT_EQ(pixelAt(*bytes, 4, 2, 2), (Pixel{10, 20, 30, 255}));
    layer->filterCancel();
}

TEST_F(WDLayerFilterTest, CancelRestoresTheSnapshotWithoutAnUndoStep) {
    (void)layer->stateFramebufferForFilter();
    preview(100);
    preview(150);
    // Cancel goes back to the starting pixels, not to the first preview.
    layer->filterCancel();
    EXPECT_EQ(at(1, 1), (Pixel{10, 20, 30, 255}));
    EXPECT_FALSE(layer->isFiltering());
    endTurn();
    EXPECT_EQ(painting->undoManager()->undoCount(), 0u);
}

TEST_F(WDLayerFilterTest, DoneIsOneUndoableStepAndOneChange) {
    const int32_t changes = painting->changeCount();
    (void)layer->stateFramebufferForFilter();
    preview(100);
    // The recorder starts after the preview, so it counts only what filterDone posts.
    Recorder recorder(painting.get());
    layer->filterDone();
    EXPECT_EQ(painting->changeCount(), changes + 1);
    EXPECT_EQ(recorder.count("WDLayerContentsChangedNotification"), 1u);
    endTurn();
    EXPECT_EQ(painting->undoManager()->undoCount(), 1u);
    painting->undo();
    EXPECT_EQ(at(1, 1), (Pixel{10, 20, 30, 255}));
    painting->redo();
    // Redo brings back the last preview written before done.
    EXPECT_EQ(at(1, 1), (Pixel{100, 0, 0, 255}));
}

TEST_F(WDLayerFilterTest, IdleCallsDoNothingAndUpdatesIgnoreSuppression) {
    Recorder recorder(painting.get());
    layer->filterDone();
    layer->filterCancel();
    // With no snapshot taken, done and cancel post nothing.
    EXPECT_TRUE(recorder.names.empty());
    painting->beginSuppressingNotifications();
    layer->filterUpdate();
    painting->endSuppressingNotifications();
    EXPECT_EQ(recorder.count("WDLayerFilterUpdateNotification"), 1u);
    // Each call returns a new object sharing one texture, which neither object owns.
    auto first = painting->activePaintFramebuffer(), second = painting->activePaintFramebuffer();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->texture(), second->texture());
    EXPECT_FALSE(first->ownsTexture());
}

} // namespace
