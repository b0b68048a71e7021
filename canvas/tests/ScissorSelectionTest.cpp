// The lasso tools on a headless canvas: the mask of an outline, clear, cut
// and paste through the scissor tool bar, and the Roller Paint's fill.

#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "canvas/PartView.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "engine/WDLayerGL.h"
#include "engine/WDTexture.h"
#include "engine/tests/PaintingTestSupport.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

namespace canvastest {
namespace {

using painttest::pixelAt;

class ScissorSelectionTest : public CanvasHostTest {
protected:
    // The whole layer is painted red and the undo history emptied so that each test counts only
    // its own steps; runUntilIdle lets the fill's posted work finish.
    void SetUp() override {
        CanvasHostTest::SetUp();
        layer = painting->activeLayer();
        layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
        painting->undoManager()->removeAllActions();
        host->runUntilIdle();
    }

    // The type is set on a fresh brush; the tests pass the raw type numbers as they stand.
    std::shared_ptr<WDBrush> brushOfType(int32_t type) {
        auto brush = WDBrush::create();
        brush->setBrushType(type);
        return brush;
    }

    // A lasso around the document rectangle, drawn into the overlay.
    void lasso(const gfx::Rect& r) {
        // The outline is only taken once scissorTouchesEnd runs after the nodes are added.
        auto& view = *canvas->shapeView();
        view.scissorTouchesBegin();
        view.addScissorNodes({WDBezierNode::bezierNodeWithCGAnchorPoint({r.minX(), r.minY()}),
                              WDBezierNode::bezierNodeWithCGAnchorPoint({r.maxX(), r.minY()}),
                              WDBezierNode::bezierNodeWithCGAnchorPoint({r.maxX(), r.maxY()}),
                              WDBezierNode::bezierNodeWithCGAnchorPoint({r.minX(), r.maxY()})});
        view.scissorTouchesEnd();
    }

    std::array<uint8_t, 4> layerPixel(int x, int y) {
        const auto bytes = layer->imageData();
        // The row stride assumes the fixture's 512-pixel-wide painting.
        return pixelAt(*bytes, 512, x, y);
    }

    int undoSteps() {
        int steps = 0;
        // Each undo is followed by a run until idle, so its pixels land before the next one runs;
        // the history is left empty.
        while (painting->undoManager()->canUndo()) {
            painting->undoManager()->undo();
            host->runUntilIdle();
            ++steps;
        }
        return steps;
    }

    // A red square on an otherwise clear layer, with no undo steps yet.
    void redSquareOnly(const gfx::Rect& square) {
        layer->clear();
        layer->fillRectWithColor(square, WDColor::colorWithRed(1, 0, 0, 1));
        painting->undoManager()->removeAllActions();
        host->runUntilIdle();
    }

    // The floating piece moved, as the overlay's gestures move it, and the
    // overlay's Accept or Cancel tapped.
    void movePiece(double dx, double dy) {
        // This sets the whole transform rather than adding to it: a later movePiece(0, 200) puts
        // the piece 200 below the cut, not below the last paste.
        canvas->setScissorTransform(gfx::AffineTransform::translation(dx, dy));
    }
    void endPlacement(bool accept) {
        const auto overlay = canvas->fullTransformOverlay();
        // ASSERT_TRUE returns from this helper early when no overlay is open, so accept or cancel
        // never runs on null.
        ASSERT_TRUE(overlay);
        if (accept)
            overlay->accept();
        else
            overlay->cancel();
        host->runUntilIdle();
        // Either choice must leave placement mode and remove the overlay.
        EXPECT_FALSE(canvas->layerPlacementMode());
        EXPECT_FALSE(canvas->fullTransformOverlay());
    }

    [[nodiscard]] size_t undoCount() const { return painting->undoManager()->undoCount(); }
    [[nodiscard]] bool isRed(int x, int y) {
        // Only exact opaque red counts, so blended edges do not pass.
        return layerPixel(x, y) == std::array<uint8_t, 4>{255, 0, 0, 255};
    }
    // Clear looks only at alpha, whatever the colour bytes hold.
    [[nodiscard]] bool isClear(int x, int y) { return layerPixel(x, y)[3] == 0; }

    std::shared_ptr<WDLayer> layer;
};

TEST_F(ScissorSelectionTest, TheMaskIsOpaqueWhiteInsideWithTheTopRowFirst) {
    // The lasso runs from (0,0) to (100,40); (50,60) lies below it and (150,10) to its right.
    lasso({0, 0, 100, 40});
    const auto& mask = canvas->shapeView()->scissorMaskTexture();
    ASSERT_TRUE(mask);
    // Read the way the lasso operations use it: copied into a canvas texture.
    painting->makeContextCurrent();
    painting->copyTexture(mask->textureName(), painting->activePaintTexture(), 512, 512);
    const auto pixels =
        wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(), 512, 512,
                          {0, 0, 512, 512});
    ASSERT_TRUE(pixels);
    // Row 0 of the read-back is the lasso's top edge at y = 0, not its bottom.
    EXPECT_EQ(pixelAt(*pixels, 512, 50, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*pixels, 512, 50, 30), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*pixels, 512, 50, 60)[3], 0);
    EXPECT_EQ(pixelAt(*pixels, 512, 150, 10)[3], 0);
}

TEST_F(ScissorSelectionTest, AViewOutlineGivesAMaskAndNoneGivesNone) {
    // A null outline gives no mask and false; a rectangle gives true.
    EXPECT_FALSE(canvas->sicssorUpdatePath(nullptr));
    EXPECT_TRUE(canvas->sicssorUpdatePath(WDPath::pathWithRect({100, 100, 200, 200})));
}

TEST_F(ScissorSelectionTest, ClearTwiceCountsTwoStepsAndTwoUndos) {
    // The lasso covers (100,100)–(200,200), so (150,150) is inside and (50,50) outside.
    lasso({100, 100, 100, 100});
    canvas->clearScissorRegion();
    host->runUntilIdle();
    canvas->clearScissorRegion();
    host->runUntilIdle();
    EXPECT_EQ(canvas->shapeView()->scissorStep(), 2);
    EXPECT_TRUE(canvas->canScissorUndo());
    // Each clear both adds a scissor step and tells the controller once to enable undo.
    EXPECT_EQ(controller->count("scissorEnableUndo"), 2);
    EXPECT_EQ(layerPixel(150, 150)[3], 0);
    EXPECT_EQ(layerPixel(50, 50)[3], 255);
    // The outline stays for another clear or a cut.
    EXPECT_TRUE(canvas->shapeView()->scissorMaskTexture());
    // The two clears undo as two separate steps, and the red comes back.
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(layerPixel(150, 150), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(ScissorSelectionTest, WithoutAnOutlineClearCopyAndCutDoNothing) {
    // Without a lasso, none of the three calls adds a change, starts placement or touches the
    // pixels.
    const int32_t changes = painting->changeCount();
    canvas->clearScissorRegion();
    canvas->cutScissorRegion();
    canvas->copyLayerScissorRegion();
    EXPECT_EQ(painting->changeCount(), changes);
    EXPECT_FALSE(canvas->layerPlacementMode());
    EXPECT_EQ(layerPixel(10, 10)[3], 255);
}

TEST_F(ScissorSelectionTest, CutThenPasteFadesInAndLandsInOneMerge) {
    layer->clear();
    layer->fillRectWithColor({100, 100, 100, 100}, WDColor::colorWithRed(1, 0, 0, 1));
    painting->undoManager()->removeAllActions();
    host->runUntilIdle();
    lasso({100, 100, 100, 100});
    canvas->cutScissorRegion();
    host->runUntilIdle();
    // The cut leaves a hole in the layer at once and opens placement mode.
    EXPECT_EQ(layerPixel(150, 150)[3], 0);
    EXPECT_TRUE(canvas->layerPlacementMode());
    EXPECT_EQ(canvas->shapeView()->scissorStep(), 1);

    const auto mask = painting->maskLayer();
    canvas->setScissorTransform(gfx::AffineTransform::translation(200, 0));
    const int32_t changes = painting->changeCount();
    // The piece moved 200 to the right lands at (300,100)–(400,200), so (350,150) is inside it.
    canvas->pasteScissorRegion();
    // The paste counts at once, before its pixels land.
    EXPECT_EQ(canvas->shapeView()->scissorStep(), 2);
    std::vector<float> opacities;
    // Each 0.02 s raises the mask opacity by 0.1, and the layer pixel stays clear until the fade
    // ends.
    for (int i = 0; i < 10; ++i) {
        host->runUntilIdle();
        opacities.push_back(mask->opacity());
        EXPECT_EQ(layerPixel(350, 150)[3], 0) << i;
        host->advance(0.02);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(opacities[size_t(i)], 0.1 * i, 1e-5) << i;
    host->runUntilIdle();
    // Only after the fade does the paste reach the layer, as one change.
    EXPECT_EQ(mask->opacity(), 1);
    EXPECT_EQ(layerPixel(350, 150), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(painting->changeCount(), changes + 1);
}

TEST_F(ScissorSelectionTest, AnAcceptedCutMovesThePieceInOneUndoStep) {
    redSquareOnly({100, 100, 100, 100});
    const auto before = layer->imageData();
    lasso({100, 100, 100, 100});
    canvas->cutScissorRegion();
    host->runUntilIdle();
    movePiece(200, 0);
    endPlacement(true);
    EXPECT_TRUE(isClear(150, 150));
    EXPECT_TRUE(isRed(350, 150));
    // The left column x = 300 is inside the moved piece and x = 299 is outside, so the piece moved
    // by exactly 200.
    EXPECT_TRUE(isRed(300, 100));
    EXPECT_TRUE(isClear(299, 150));
    // The floating piece is gone: the layer alone shows the moved paint.
    painting->maskLayer()->setDirty(true);
    EXPECT_TRUE(painting->maskLayer()->dirtyRect().isZero());
    EXPECT_EQ(undoCount(), 1u);
    painting->undoManager()->undo();
    host->runUntilIdle();
    // The cut and the landing undo as one step, back to the exact bytes from before.
    EXPECT_EQ(*layer->imageData(), *before);
    painting->undoManager()->redo();
    host->runUntilIdle();
    EXPECT_TRUE(isClear(150, 150));
    EXPECT_TRUE(isRed(350, 150));
}

TEST_F(ScissorSelectionTest, AcceptedCopiesLandBesideTheOriginal) {
    // Copy Layer lifts from the stored active layer; Copy Canvas from all
    // visible layers, here the one below.
    for (const bool fromCanvas : {false, true}) {
        SCOPED_TRACE(fromCanvas ? "copy canvas" : "copy layer");
        redSquareOnly({100, 100, 100, 100});
        if (fromCanvas) {
            // A new empty layer goes in at index 1 and becomes active, so the red square stays on
            // the layer below it, and `layer` now names the empty one.
            layer = WDLayer::layer();
            layer->setPainting(painting);
            painting->insertLayer(layer, 1);
            painting->activateLayerAtIndex(1);
            painting->undoManager()->removeAllActions();
            host->runUntilIdle();
        }
        lasso({100, 100, 100, 100});
        if (fromCanvas)
            canvas->copyCanvasScissorRegion();
        else
            canvas->copyLayerScissorRegion();
        host->runUntilIdle();
        // Copying alone adds no undo step.
        EXPECT_EQ(undoCount(), 0u);
        movePiece(0, 200);
        endPlacement(true);
        // For Copy Canvas, `layer` is the new top layer, which never held the square, so (150,150)
        // is red there only when copying from the layer.
        EXPECT_EQ(isRed(150, 150), !fromCanvas);
        EXPECT_TRUE(isRed(150, 350));
        EXPECT_EQ(undoCount(), 1u);
        painting->undoManager()->undo();
        host->runUntilIdle();
        // The undo takes back only the landing; the original square does not change.
        EXPECT_TRUE(isClear(150, 350));
        EXPECT_EQ(isRed(150, 150), !fromCanvas);
    }
}

TEST_F(ScissorSelectionTest, CancelPutsACutAndItsPastesBack) {
    redSquareOnly({100, 100, 100, 100});
    const auto before = layer->imageData();
    lasso({100, 100, 100, 100});
    canvas->cutScissorRegion();
    host->runUntilIdle();
    movePiece(200, 0);
    canvas->pasteScissorRegion();
    // Half a second lets the first paste finish fading in and land.
    host->advance(0.5);
    ASSERT_TRUE(isRed(350, 150));
    movePiece(0, 200);
    const int32_t changes = painting->changeCount();
    endPlacement(false);
    // Cancel takes back the pasted copy and the cut, leaving no undo step.
    EXPECT_EQ(*layer->imageData(), *before);
    EXPECT_EQ(undoCount(), 0u);
    // Taken back as undo records, so the history holds the way back.
    EXPECT_EQ(painting->changeCount(), changes + 2);
    // Cancel also ends the scissor tool on the controller.
    EXPECT_FALSE(controller->scissorTool);
}

TEST_F(ScissorSelectionTest, AcceptJoinsTheCutItsPastesAndTheLandingIntoOneStep) {
    redSquareOnly({100, 100, 100, 100});
    const auto before = layer->imageData();
    lasso({100, 100, 100, 100});
    canvas->cutScissorRegion();
    host->runUntilIdle();
    movePiece(200, 0);
    canvas->pasteScissorRegion();
    host->advance(0.5);
    movePiece(0, 200);
    // Accepted before a second paste has landed: that paste is the landing.
    canvas->pasteScissorRegion();
    // The second paste, still pending at the accept, lands after it.
    endPlacement(true);
    host->advance(0.5);
    EXPECT_TRUE(isClear(150, 150));
    EXPECT_TRUE(isRed(350, 150));
    // Both copies are there: one 200 to the right and one 200 down, each measured from the cut.
    EXPECT_TRUE(isRed(150, 350));
    EXPECT_EQ(undoCount(), 1u);
    painting->undoManager()->undo();
    host->runUntilIdle();
    EXPECT_EQ(*layer->imageData(), *before);
    // The cut, both pastes and the landing form the only undo step.
    EXPECT_FALSE(painting->undoManager()->canUndo());
}

TEST_F(ScissorSelectionTest, PasteStopsWhenTheCanvasShowsAnotherPainting) {
    lasso({100, 100, 100, 100});
    canvas->copyLayerScissorRegion();
    canvas->pasteScissorRegion();
    const auto first = painting;
    auto other = WDPainting::create({512, 512});
    // The canvas switches to another painting while the paste is still fading in.
    canvas->setPainting(other);
    host->advance(0.5);
    // Neither painting records a change, so the pending paste was dropped rather than put on the
    // new painting.
    EXPECT_EQ(first->changeCount(), 0);
    EXPECT_EQ(other->changeCount(), 0);
}

TEST_F(ScissorSelectionTest, ChoosingTheCurrentLassoBrushChangesNothing) {
    auto cutter = brushOfType(2040);
    canvas->selectBrush(cutter);
    lasso({100, 100, 100, 100});
    canvas->clearScissorRegion();
    // A new brush object of the same type keeps the outline and the step count.
    canvas->selectBrush(brushOfType(2040));
    EXPECT_TRUE(canvas->shapeView()->scissorMaskTexture());
    EXPECT_EQ(canvas->shapeView()->scissorStep(), 1);
    // Another lasso kind ends the outline and opens a fresh capture.
    canvas->selectBrush(brushOfType(2021));
    EXPECT_FALSE(canvas->shapeView()->scissorMaskTexture());
    EXPECT_EQ(canvas->shapeView()->scissorStep(), 0);
    // The shape view drops the mask, resets the step count to 0 and is in state 1 again.
    EXPECT_EQ(canvas->shapeView()->state(), 1);
}

TEST_F(ScissorSelectionTest, RollerPaintFillsWithThePaintColourAndOneUndoRestores) {
    layer->clear();
    painting->undoManager()->removeAllActions();
    host->runUntilIdle();
    auto previousColour = WDActiveState::sharedInstance().paintColor();
    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));
    canvas->selectBrush(brushOfType(2021));
    lasso({100, 100, 100, 100});
    host->runUntilIdle();
    // The old colour is restored only after the run until idle, by which time the fill has used
    // blue.
    WDActiveState::sharedInstance().setPaintColor(previousColour);
    EXPECT_EQ(layerPixel(150, 150), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(layerPixel(50, 50)[3], 0);
    // The fill also asks once to show the interface and returns the shape view to state 0.
    EXPECT_EQ(controller->count("showInterface"), 1);
    EXPECT_EQ(canvas->shapeView()->state(), 0);
    // The fill undoes as a single step, back to a clear pixel.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(layerPixel(150, 150)[3], 0);
}

} // namespace
} // namespace canvastest
