// The older layer row: its number, blend title, toggles recorded as one
// named undo step each, and its layout.

#include "legacy/WDLayerCell.h"
#include "base/BundleImage.h"
#include "document/CodedClasses.h"
#include "document/WDSynchronizer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/tests/GLTestSupport.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDLayerController.h"
#include "legacy/widgets/WDCellSelectionView.h"
#include "legacy/widgets/WDImageView.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

class WDLayerCellTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        // The painting is 64 by 48 with three unnamed layers inserted bottom first at indices 0, 1
        // and 2.
        painting = WDPainting::create({64, 48});
        for (int i = 0; i < 3; ++i) {
            auto layer = WDLayer::layer();
            layer->setPainting(painting);
            painting->insertLayer(layer, uint64_t(i));
        }
        // Index 2, the top layer, is active, so a test that works on layer 0 or 1 is working on a
        // layer that is not active.
        painting->activateLayerAtIndex(2);
        std::weak_ptr<WDPainting> weak = painting;
        // The synchronizer's lambda locks a weak pointer, so it never keeps the painting alive;
        // TearDown resets the synchronizer before the painting.
        synchronizer = std::make_shared<WDSynchronizer>([weak] { return weak.lock(); });
        // Queued main-loop work from the setup runs first, so removeAllActions afterwards leaves
        // each test with an empty undo stack.
        endTurn();
        painting->undoManager()->removeAllActions();
    }
    void TearDown() override {
        endTurn();
        synchronizer.reset();
        painting.reset();
    }
    // Drains the main run loop; tests call it after a change so that deferred work lands before
    // the next check.
    static void endTurn() { sys::RunLoop::main().runUntilIdle(); }
    // A row as the panel loads it, from the tablet's file or the phone's,
    // given the frame a table would give it.
    std::shared_ptr<WDLayerCell> loadRow(const gfx::Rect& frame, bool phone) {
        // loadCell can return null; then no frame is set and the null goes back to the test.
        auto cell = InterfaceFile::loadCell(phone ? "LayerCell~iphone" : "LayerCell", *owner,
                                            &WDLayerController::layerCell);
        if (cell) cell->setFrame(frame);
        return cell;
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDSynchronizer> synchronizer;
    // The row is loaded against this controller, which is built here with no painting set.
    std::shared_ptr<WDLayerController> owner = std::make_shared<WDLayerController>();
};

TEST_F(WDLayerCellTest, ShowsTheNumberFromOneAndTheLowerCasedBlendMode) {
    auto cell = loadRow({0, 0, 320, 110}, true);
    auto bottom = painting->layers()[0];
    bottom->setBlendMode(kWDBlendModeMultiply);
    cell->setPaintingLayer(bottom);
    // Index labels count from one: layer index 0 reads "1", and index 2 reads "3" further down.
    EXPECT_EQ(cell->layerIndexLabel->text(), "1");
    EXPECT_EQ(cell->blendModeButton->titleForState(ui::ControlStateNormal), "multiply");
    // A row loaded from the phone file shows its thumbnail at half scale.
    EXPECT_EQ(cell->thumbnail->scalingFactor(), 0.5f);
    EXPECT_TRUE(std::dynamic_pointer_cast<WDCellSelectionView>(cell->selectedBackgroundView()));
    bottom->setBlendMode(kWDBlendModeNormal);
    // The layer's mode is changed directly, and updateBlendMode is then called so the row rereads
    // it before the title is checked.
    cell->updateBlendMode();
    EXPECT_EQ(cell->blendModeButton->titleForState(ui::ControlStateNormal), "normal");
    cell->setPaintingLayer(painting->layers()[2]);
    EXPECT_EQ(cell->layerIndexLabel->text(), "3");
}

// The phone row's blend button stretches only the middle of its pill: both
// rounded ends show as the picture has them, whatever the button's width.
TEST_F(WDLayerCellTest, TheBlendButtonKeepsItsRoundedEnds) {
    auto cell = loadRow({0, 0, 320, 110}, true);
    cell->setPaintingLayer(painting->layers()[0]);
    const auto pill = bundleImageNamed("blend_button.png");
    ASSERT_TRUE(pill);
    // Only the button is rendered, so its bitmap's columns line up with the pill picture's
    // columns.
    const auto drawn = ui::renderToImage(*cell->blendModeButton);
    ASSERT_TRUE(drawn.ok());
    const gfx::Bitmap& button = (*drawn)->bitmap();
    const gfx::Bitmap& source = pill->bitmap();
    // Equal heights with a wider button mean the width came from stretching, which makes comparing
    // the two ends meaningful.
    ASSERT_EQ(button.height(), source.height());
    ASSERT_GT(button.width(), source.width());
    // The 16-pixel caps, left and right, by their coverage.
    int differ = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < 16; ++x) {
            // Both right-hand columns are mirrored from each image's own right edge: at x = 0 the
            // last column of the picture is compared with the last column of the drawn button.
            const int right = source.width() - 1 - x, drawnRight = button.width() - 1 - x;
            // Only alpha is compared, and a pixel counts as differing when the two coverages are
            // more than 40 apart out of 255.
            differ += std::abs(button.pixel(x, y)[3] - source.pixel(x, y)[3]) > 40;
            differ += std::abs(button.pixel(drawnRight, y)[3] - source.pixel(right, y)[3]) > 40;
        }
    // At most 4 of the 2 × 16 × height compared pixels may differ.
    EXPECT_LE(differ, 4) << "the ends are the picture's own";
}

TEST_F(WDLayerCellTest, EachToggleIsOneNamedUndoStepOfTheLiveLayer) {
    auto cell = loadRow({0, 0, 400, 200}, false);
    // Layer 1 is below the active layer, so each toggle has to act on the row's own layer.
    auto layer = painting->layers()[1]; // not the active layer
    // Locking it first means the first lock toggle names an unlock; the undo stack is then cleared
    // so that setup step is not counted.
    layer->setLocked(true);
    endTurn();
    painting->undoManager()->removeAllActions();
    cell->setPaintingLayer(layer);
    auto* undo = painting->undoManager();

    // Each case pairs a toggle member with the undo action name expected right after calling it.
    struct Case {
        void (WDLayerCell::*toggle)();
        const char* name;
    };
    const Case cases[] = {
        {&WDLayerCell::toggleVisibility, "Hide Layer"},
        {&WDLayerCell::toggleVisibility, "Show Layer"},
        {&WDLayerCell::toggleLocked, "Unlock Layer"},
        {&WDLayerCell::toggleLocked, "Lock Layer"},
        {&WDLayerCell::toggleAlphaLocked, "Lock Layer Alpha"},
        {&WDLayerCell::toggleAlphaLocked, "Unlock Layer Alpha"},
    };
    // Every toggle runs twice, so the layer ends as it began: visible, locked and not
    // alpha-locked.
    for (const Case& c : cases) {
        ((*cell).*(c.toggle))();
        EXPECT_EQ(undo->undoActionName(), c.name);
        // The loop drains between toggles so each step settles before the next one is named.
        endTurn();
    }
    EXPECT_TRUE(layer->visible());
    EXPECT_TRUE(layer->locked());
    EXPECT_FALSE(layer->alphaLocked());

    cell->toggleVisibility();
    endTurn();
    EXPECT_FALSE(layer->visible());
    // Undoing the hide shows the layer again, and the same name moves onto the redo side.
    undo->undo();
    EXPECT_TRUE(layer->visible());
    EXPECT_EQ(undo->redoActionName(), "Hide Layer");
}

TEST_F(WDLayerCellTest, ControlsAndThumbnailAreCentredLeftOfTheReorderControl) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "pad");
        auto cell = loadRow({0, 0, 400, 200}, phone);
        cell->setPaintingLayer(painting->layers()[0]);
        cell->layoutIfNeeded();
        const gfx::Rect controls = cell->controls->frame();
        const gfx::Rect thumb = cell->thumbnail->frame();
        // The expected left margin is the 400-point row, minus the 44-point reorder control, minus
        // thumbnail, controls and 16-point gap, halved; for example a 200 thumbnail and 100
        // controls give (400 − 44 − 316) / 2 = 20.
        const double m = (400 - 44 - (thumb.size.width + controls.size.width + 16)) / 2;
        EXPECT_NEAR(controls.minX(), std::round(m), 1);
        EXPECT_NEAR(thumb.minX() - controls.maxX(), 16, 1);
        // The row is 200 tall, so a centred thumbnail has midY 100 on both devices.
        EXPECT_NEAR(thumb.midY(), 100, 1);
        if (!phone) {
            EXPECT_NEAR(controls.midY(), 100, 1);
            continue;
        }
        const gfx::Rect button = cell->blendModeButton->frame();
        // On the phone the blend button sits about 6 points under the controls.
        EXPECT_NEAR(button.minY() - controls.maxY(), 6, 1);
        // The pair is centred, then raised by 3.
        EXPECT_NEAR((controls.minY() + button.maxY()) / 2, 100 - 3, 1);
    }
}

} // namespace
