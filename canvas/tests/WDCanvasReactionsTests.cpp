/*
 * Checks how WDCanvas reacts to notifications and touches: the area-active notification switching
 * tools and the area timer, long presses that pick a colour, tool changes that drop the pen path,
 * and shape and lasso strokes. Notifications go through the default notification center and
 * touches through the headless host. Results are read from the shared WDActiveState, the recording
 * controller, the shape overlay returned by shapeView, and the active layer's pixels. Shape-stroke
 * pieces are posted one at a time the way the painting posts them, while drawn shapes come from
 * pencil drags with the freehand tool.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PartView.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDEyedropper.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/sys/NotificationCenter.h"

#include <cmath>

namespace canvastest {
namespace {

using WDCanvasReactions = CanvasHostTest;

void postAreaActive(bool active) {
    // The sender is null; only the "active" flag travels in the info.
    sys::NotificationCenter::defaultCenter().post(WDAreaActiveNotification, nullptr,
                                                  {{"active", sys::Value(active)}});
}

TEST_F(WDCanvasReactions, AnActiveAreaTakesTheAreaToolUnlessThePenIsActive) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.brushTool());
    postAreaActive(true);
    EXPECT_TRUE(state.isToolArea());
    // The brush gives way to the area tool and comes back when the area goes inactive; the area
    // timer runs only while the area is active.
    EXPECT_TRUE(canvas->isAreaTimerRunning());
    postAreaActive(false);
    EXPECT_TRUE(state.isToolBrush());
    EXPECT_FALSE(canvas->isAreaTimerRunning());

    state.setActiveTool(state.penTool());
    // The pen tool is kept through both notifications, though the timer still starts.
    postAreaActive(true);
    EXPECT_TRUE(state.isToolPen());
    EXPECT_TRUE(canvas->isAreaTimerRunning());
    postAreaActive(false);
    EXPECT_TRUE(state.isToolPen());
}

TEST_F(WDCanvasReactions, ALongPressPicksTheColourUnderTheFingerAndPaintsNothing) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.brushTool());
    // Restores the shared paint colour when the test leaves, an early ASSERT return included,
    // since the active state outlives the test.
    struct KeepPaintColor {
        std::shared_ptr<WDColor> color = WDActiveState::sharedInstance().paintColor();
        ~KeepPaintColor() { WDActiveState::sharedInstance().setPaintColor(color); }
    } keep;
    // Blue paint under the finger, off the painting's centre, red
    // everywhere else (so a pick from a mirrored or swapped point finds red);
    // a magenta brush in the hand.
    const gfx::Point at{400, 300};
    const gfx::Point under = canvas->convertPointToDocument(at);
    const auto layer = painting->activeLayer();
    // Red everywhere, then a 40 × 40 blue square centred on the document point under (400, 300).
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    layer->fillRectWithColor({under.x - 20, under.y - 20, 40, 40},
                             WDColor::colorWithRed(0, 0, 1, 1));
    // Clearing the undo stack first lets canUndo show only what the press did.
    painting->undoManager()->removeAllActions();
    host->runUntilIdle();
    const auto before = layer->imageData();
    const int32_t changes = painting->changeCount();
    state.setPaintColor(WDColor::colorWithRed(1, 0, 1, 1));
    touch(1, ui::TouchPhase::Began, at);
    // After 1.4 of host time with the finger still, the eyedropper must be up and the interface
    // hidden once.
    host->advance(1.4);
    ASSERT_TRUE(canvas->eyedropper());
    EXPECT_EQ(controller->count("hideInterface"), 1);
    touch(1, ui::TouchPhase::Ended, at);
    host->runUntilIdle();
    ASSERT_TRUE(controller->pickedColor);
    // The pick reads the blue square: red and green near 0, blue near 1, fully opaque.
    EXPECT_EQ(controller->pickedColor->alpha(), 1);
    EXPECT_NEAR(controller->pickedColor->red(), 0, 1e-3);
    EXPECT_NEAR(controller->pickedColor->green(), 0, 1e-3);
    EXPECT_NEAR(controller->pickedColor->blue(), 1, 1e-3);
    EXPECT_FALSE(canvas->eyedropper());
    EXPECT_EQ(controller->count("showInterfaceAnim"), 1);
    // No dab in the layer, no step to undo, no stroke in the history.
    EXPECT_EQ(*layer->imageData(), *before);
    EXPECT_FALSE(painting->undoManager()->canUndo());
    EXPECT_EQ(painting->changeCount(), changes);
}

// A slow stroke on a busy machine: its moves wait in the host's queue while
// the clock passes the long press's time. They were made within that time,
// so the touch is a stroke, not a pick.
TEST_F(WDCanvasReactions, AStrokeWhoseMovesArriveAfterTheLongPressTimeStillPaints) {
    const auto tool = useRecordingTool();
    const double start = host->clock().now();
    touch(1, ui::TouchPhase::Began, {400, 300});
    for (int i = 1; i <= 10; ++i) {
        // Moves carry their own times 0.08 apart, from start + 0.08 to start + 0.8, while the
        // clock is moved 1.5 ahead before any of them is delivered; the test expects the touches'
        // times to decide.
        host->queueTouches({{1,
                             ui::TouchPhase::Moved,
                             {400.0 + 6 * i, 300},
                             start + 0.08 * i,
                             ui::TouchType::Direct,
                             5}});
    }
    host->clock().advance(1.5); // the main thread was busy meanwhile
    host->runUntilIdle();
    touch(1, ui::TouchPhase::Ended, {460, 300});
    host->advance(2);
    EXPECT_FALSE(canvas->eyedropper());
    EXPECT_FALSE(controller->pickedColor);
    // No eyedropper, no pick and no hidden interface, and the recording tool saw the start, all 10
    // moves and one end.
    EXPECT_EQ(controller->count("hideInterface"), 0);
    EXPECT_EQ(tool->count("began"), 1);
    EXPECT_EQ(tool->count("moved"), 10);
    EXPECT_EQ(tool->count("end"), 1);
    EXPECT_EQ(tool->count("cancel"), 0);
}

TEST_F(WDCanvasReactions, WithThePenToolTheLongPressIsTheTools) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.penTool());
    touch(1, ui::TouchPhase::Began, {512, 384});
    // A press as long as the one that picks with the brush raises no eyedropper while the pen tool
    // is active.
    host->advance(1.4);
    EXPECT_FALSE(canvas->eyedropper());
    touch(1, ui::TouchPhase::Ended, {512, 384});
    EXPECT_FALSE(controller->pickedColor);
}

TEST_F(WDCanvasReactions, ChoosingTheAreaToolDeactivatesThePenPath) {
    auto& state = WDActiveState::sharedInstance();
    auto subpath = WDPath::create();
    // A one-node pen path at (10, 10), made the painting's active pen path.
    subpath->addNode(WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(10, 10, 0)));
    painting->addPenPath(WDCompoundPath::compoundPathWithSubPath(subpath), false);
    ASSERT_TRUE(painting->activePenPath());
    state.setActiveTool(state.brushTool());
    // Choosing the brush keeps the pen path; only the area tool clears it.
    EXPECT_TRUE(painting->activePenPath());
    state.setActiveTool(state.areaTool());
    EXPECT_FALSE(painting->activePenPath());
    EXPECT_TRUE(state.isToolArea());
}

// A shape-brush stroke: each piece is one node at a view point, posted as
// the painting posts a piece it leaves to the canvas.
class WDCanvasShapeStrokes : public CanvasHostTest {
protected:
    void SetUp() override {
        CanvasHostTest::SetUp();
        brush = WDBrush::create();
        brush->setBrushType(2060);
    }
    void piece(gfx::Point view, bool starting, bool ending = false) {
        auto path = WDPath::create();
        const gfx::Point d = canvas->convertPointToDocument(view);
        path->addNode(
            WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(d.x), float(d.y), 1)));
        path->setBrush(brush);
        path->setStarting(starting);
        path->setEnding(ending);
        painting->setActivePath(path);
        // The piece is posted with painting.get() as sender, and handling it must leave the
        // painting with no active path.
        sys::NotificationCenter::defaultCenter().post(WDShapeStrokeAddedNotification,
                                                      painting.get(), {});
        EXPECT_FALSE(painting->activePath());
    }
    std::shared_ptr<WDBrush> brush;
};

TEST_F(WDCanvasShapeStrokes, AShapeStrokeSetsTheOverlayUpAndClearsTheActivePath) {
    piece({300, 200}, true);
    const auto& overlay = *canvas->shapeView();
    // The first piece sets the overlay to state 2 with its start at the view point.
    EXPECT_EQ(overlay.state(), 2);
    EXPECT_NEAR(overlay.startPoint().x, 300, 1e-3);
    EXPECT_NEAR(overlay.startPoint().y, 200, 1e-3);
    // The second piece lies 40 points right of the start on the same row: a corner 40 away gives a
    // diagonal of 80 and a side of 80 / √2 = 40√2, about 56.6, turned by −π/4.
    piece({340, 200}, false);
    // The finger sits on a corner of a square centred on the start.
    EXPECT_NEAR(overlay.imageRect().size.width, 40 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(overlay.imageRect().center().x, 300, 1e-3);
    EXPECT_NEAR(overlay.imageAngle(), -M_PI / 4, 1e-6);
    EXPECT_NEAR(overlay.endPoint().x, 340, 1e-3);
}

TEST_F(WDCanvasShapeStrokes, AStickerShapeStrokeLandsInTheLayerAsOneChange) {
    int changes = 0;
    setAnyChangeRecorder([&](const std::shared_ptr<WDPainting>&) { ++changes; });
    canvas->shapeView()->setPartType(0);
    canvas->shapeView()->setImage(gfx::Image::withColor(1, 0, 0));
    // Three pieces, the last one ending the stroke, must land as one painting change and leave the
    // overlay in state 0.
    piece({400, 300}, true, false);
    piece({430, 300}, false, false);
    piece({440, 300}, false, true);
    // The recorder's lambda refers to the local count, so it is removed before the test returns.
    setAnyChangeRecorder(nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(canvas->shapeView()->state(), 0);
    const gfx::Point centre = canvas->convertPointToDocument({400, 300});
    const gfx::Point away = canvas->convertPointToDocument({400, 400});
    const auto pixels = painting->activeLayer()->imageData();
    ASSERT_TRUE(pixels);
    auto at = [&](gfx::Point p) { return &(*pixels)[(size_t(p.y) * 512 + size_t(p.x)) * 4]; };
    // The red image shows at the centre with alpha above 200, while 100 view points lower the
    // layer is clear.
    EXPECT_EQ(at(centre)[0], 255);
    EXPECT_GT(at(centre)[3], 200);
    EXPECT_EQ(at(away)[3], 0);
}

// Shapes and lassos drawn by a person: the freehand tool with a shape or
// lasso brush, driven by pencil touches on the host.
class WDCanvasDrawnShapes : public BrushToolHostTest {
protected:
    void SetUp() override {
        BrushToolHostTest::SetUp();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
    }
    void TearDown() override {
        // Tests here install recorders that capture locals, so the recorder is removed before the
        // fixture goes.
        setAnyChangeRecorder(nullptr);
        BrushToolHostTest::TearDown();
    }
    void use(const std::shared_ptr<WDBrush>& brush) {
        // The brush is set both in the shared state and on the canvas.
        WDActiveState::sharedInstance().selectBrush(brush);
        canvas->selectBrush(brush);
    }
    std::array<uint8_t, 4> layerPixel(gfx::Point view) {
        // Converts to document space and reads the 512-pixel-wide RGBA layer, which must already
        // have image data.
        const gfx::Point d = canvas->convertPointToDocument(view);
        const auto bytes = painting->activeLayer()->imageData();
        const uint8_t* p = &(*bytes)[(size_t(d.y) * 512 + size_t(d.x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(WDCanvasDrawnShapes, ADraggedFilledRectangleLandsInTheLayerAsOneChange) {
    int changes = 0;
    setAnyChangeRecorder([&](const std::shared_ptr<WDPainting>&) { ++changes; });
    use(WDActiveState::sharedInstance().shapeBrush());
    canvas->shapeView()->setPartType(8);
    // Twenty pencil steps from (400, 300) to (520, 420): (460, 360) is the middle, (380, 360) lies
    // left of the start and (460, 440) lies below the end.
    host->drag({400, 300}, {520, 420}, 20, ui::TouchType::Pencil);
    host->runUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(canvas->shapeView()->state(), 0);
    EXPECT_EQ(layerPixel({460, 360}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(layerPixel({380, 360})[3], 0);
    EXPECT_EQ(layerPixel({460, 440})[3], 0);
    ASSERT_TRUE(painting->canUndo());
    // Undo takes the whole shape away in one step.
    painting->undo();
    EXPECT_EQ(layerPixel({460, 360})[3], 0);
}

TEST_F(WDCanvasDrawnShapes, AnOutlinedRectangleLeavesItsInsideClear) {
    auto shape = WDActiveState::sharedInstance().shapeBrush();
    // With weight 4 the outline covers the top edge at y 300 but not the middle.
    shape->weight()->setValue(4);
    use(shape);
    canvas->shapeView()->setPartType(7);
    host->drag({400, 300}, {520, 420}, 20, ui::TouchType::Pencil);
    host->runUntilIdle();
    EXPECT_GT(layerPixel({460, 300})[3], 200) << "on the top edge";
    EXPECT_EQ(layerPixel({460, 360})[3], 0) << "inside";
}

TEST_F(WDCanvasDrawnShapes, ACutterStrokeCapturesTheLassoAndOffersTheScissorTools) {
    auto cutter = WDBrush::create();
    cutter->setBrushType(2040);
    use(cutter);
    const std::vector<gfx::Point> corners{
        {400, 300}, {560, 300}, {560, 460}, {400, 460}, {400, 310}};
    touch(1, ui::TouchPhase::Began, corners[0], ui::TouchType::Pencil, 1);
    for (size_t i = 1; i < corners.size(); ++i)
        for (int k = 1; k <= 10; ++k) {
            const gfx::Point a = corners[i - 1], b = corners[i];
            host->advance(0.01);
            touch(1, ui::TouchPhase::Moved,
                  {a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10}, ui::TouchType::Pencil,
                  1);
        }
    touch(1, ui::TouchPhase::Ended, corners.back(), ui::TouchType::Pencil, 1);
    host->runUntilIdle();
    const auto& overlay = *canvas->shapeView();
    // The lasso leaves the overlay in state 1 with a mask and a rectangle whose corner lies within
    // 3 of the square's top left, and asks once for the scissor view.
    EXPECT_EQ(overlay.state(), 1);
    EXPECT_TRUE(overlay.scissorMaskTexture());
    const gfx::Rect r = overlay.scissorRect();
    const gfx::Point topLeft = canvas->convertPointToDocument({400, 300});
    EXPECT_NEAR(r.minX(), topLeft.x, 3);
    EXPECT_NEAR(r.minY(), topLeft.y, 3);
    EXPECT_EQ(controller->count("showScissorView"), 1);
}

TEST_F(WDCanvasDrawnShapes, ALassoTouchDownStartsAFreshOutline) {
    auto& overlay = *canvas->shapeView();
    // Starts an outline and ends it with four nodes, as if a lasso had just been drawn.
    const auto finishedOutline = [&] {
        overlay.scissorTouchesBegin();
        overlay.addScissorNodes({WDBezierNode::bezierNodeWithCGAnchorPoint({100, 100}),
                                 WDBezierNode::bezierNodeWithCGAnchorPoint({200, 100}),
                                 WDBezierNode::bezierNodeWithCGAnchorPoint({200, 200}),
                                 WDBezierNode::bezierNodeWithCGAnchorPoint({100, 200})});
        // The Roller Paint fills and ends it here; the others keep it.
        overlay.scissorTouchesEnd();
    };
    // A fresh outline: state 1, an empty freehand path, no mask and the rectangle {10000, 10000,
    // 0, 0}.
    const auto fresh = [&] {
        const auto& path = overlay.freehandPath();
        return overlay.state() == 1 && path && path->nodes()->empty() &&
               !overlay.scissorMaskTexture() &&
               overlay.scissorRect() == gfx::Rect{10000, 10000, 0, 0};
    };
    struct Case {
        int32_t type;
        bool fresh;
    };
    // Brush types 2040, 2021 and 2003 must reset the outline on touch-down; type 0 must not.
    for (const Case c : {Case{2040, true}, Case{2021, true}, Case{2003, true}, Case{0, false}}) {
        auto brush = WDBrush::create();
        brush->setBrushType(c.type);
        use(brush);
        finishedOutline();
        touch(1, ui::TouchPhase::Began, {300, 300}, ui::TouchType::Pencil, 1);
        EXPECT_EQ(fresh(), c.fresh) << c.type;
        // Cancelling ends the touch without a stroke, and the run loop empties before the next
        // brush is tried.
        touch(1, ui::TouchPhase::Cancelled, {300, 300}, ui::TouchType::Pencil, 1);
        host->runUntilIdle();
    }
}

} // namespace
} // namespace canvastest
