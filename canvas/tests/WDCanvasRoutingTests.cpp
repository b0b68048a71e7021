/*
 * Drives a hosted canvas with synthetic touches and checks where each one goes. Strokes go to the
 * recording tool in document coordinates, two-finger gestures go to zoom and rotation, taps go to
 * the layer panel, and timers drive the controller's interface animations. Each test installs a
 * recording tool with useRecordingTool, feeds input through host->drag, host->tap or touch, and
 * moves time forward with host->advance. It then counts the hook names that the tool or controller
 * wrote down. The turning fixture places two fingers symmetrically about a fixed centre so that
 * only their angle changes.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "brush/WDBrush.h"
#include "canvas/PartView.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace canvastest {
namespace {

using ui::TouchPhase;
using ui::TouchType;
using WDCanvasRouting = CanvasHostTest;

TEST_F(WDCanvasRouting, AStrokeReachesTheToolInDocumentPoints) {
    auto tool = useRecordingTool();
    // Four moves from (400, 300) to (500, 300) must give the tool one began, four moved and one
    // end.
    host->drag({400, 300}, {500, 300}, 4);
    ASSERT_EQ(tool->count("began"), 1);
    EXPECT_EQ(tool->count("moved"), 4);
    ASSERT_EQ(tool->count("end"), 1);
    const gfx::Point begin = tool->calls.front().location;
    const gfx::Point expected = canvas->convertPointToDocument({400, 300});
    EXPECT_NEAR(begin.x, expected.x, 1e-9);
    EXPECT_NEAR(begin.y, expected.y, 1e-9);
    // The 100 screen points of travel divided by the canvas scale give the document distance; at
    // scale 2 the last location lies 50 document units right of the first.
    EXPECT_NEAR(tool->calls.back().location.x - begin.x, 100 / canvas->scale(), 1e-4);
}

TEST_F(WDCanvasRouting, TheShapeOverlaysOwnPanNeverFiresAndTheStrokeStillPaints) {
    const auto overlay = canvas->shapeView();
    ASSERT_TRUE(overlay);
    ui::PanGestureRecognizer* pan = nullptr;
    // Keeps the last pan recogniser found on the overlay; the target added below counts any firing
    // during the drag.
    for (const auto& recognizer : overlay->gestureRecognizers())
        if (auto* found = dynamic_cast<ui::PanGestureRecognizer*>(recognizer.get())) pan = found;
    ASSERT_TRUE(pan) << "the overlay carries a pan recogniser of its own";
    int fired = 0;
    pan->addTarget([&](ui::GestureRecognizer&) { ++fired; });
    auto tool = useRecordingTool();
    host->drag({400, 300}, {600, 320}, 6);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(tool->count("began"), 1) << "every touch still reaches the canvas";
}

TEST_F(WDCanvasRouting, APalmNeverPaints) {
    auto tool = useRecordingTool();
    // The last argument is 80 for this touch, which reaches no tool; the touch below at 79.9 does
    // paint, so the boundary lies between the two.
    touch(1, TouchPhase::Began, {400, 300}, TouchType::Direct, 80);
    host->advance(0.02);
    touch(1, TouchPhase::Moved, {450, 300}, TouchType::Direct, 80);
    touch(1, TouchPhase::Ended, {450, 300}, TouchType::Direct, 80);
    EXPECT_TRUE(tool->calls.empty());
    touch(2, TouchPhase::Began, {400, 300}, TouchType::Direct, 79.9);
    touch(2, TouchPhase::Ended, {400, 300}, TouchType::Direct, 79.9);
    EXPECT_EQ(tool->count("began"), 1);
}

TEST_F(WDCanvasRouting, ASecondFingerNearTheStartCancelsTheStrokeAndZooms) {
    auto tool = useRecordingTool();
    touch(1, TouchPhase::Began, {400, 300});
    touch(1, TouchPhase::Moved, {410, 300});
    // The first finger has moved 10 points from where it began; this second touch cancels the
    // stroke and starts zooming.
    touch(2, TouchPhase::Began, {600, 300});
    EXPECT_EQ(tool->count("cancel"), 1);
    EXPECT_TRUE(canvas->isZooming());
    const float before = canvas->scale();
    // Finger 2 goes from 600 to 790 while finger 1 stays at 410, so their spacing grows from 190
    // to 380 and the scale doubles.
    touch(2, TouchPhase::Moved, {790, 300});
    EXPECT_NEAR(canvas->scale(), before * 2, 1e-4);
    touch(1, TouchPhase::Ended, {410, 300});
    touch(2, TouchPhase::Ended, {790, 300});
    // The cancelled stroke gets no end even when both fingers lift.
    EXPECT_EQ(tool->count("end"), 0);
}

TEST_F(WDCanvasRouting, ASecondFingerAfterTheSlopIsIgnored) {
    auto tool = useRecordingTool();
    touch(1, TouchPhase::Began, {400, 300});
    touch(1, TouchPhase::Moved, {430, 300});
    // After 30 points of movement a second finger starts no zoom, and the stroke goes on to end
    // normally.
    touch(2, TouchPhase::Began, {600, 300});
    EXPECT_FALSE(canvas->isZooming());
    touch(1, TouchPhase::Moved, {440, 300});
    touch(2, TouchPhase::Ended, {600, 300});
    touch(1, TouchPhase::Ended, {440, 300});
    EXPECT_EQ(tool->count("cancel"), 0);
    EXPECT_EQ(tool->count("end"), 1);
}

class WDCanvasTurning : public CanvasHostTest {
protected:
    // Two fingers turned about their midpoint by `radians` (clockwise on
    // screen for a positive angle).
    void turn(double radians);
};

void WDCanvasTurning::turn(double radians) {
    const gfx::Point centre{512, 384};
    // Finger 1 (sign -1) and finger 2 (sign +1) sit 100 points either side of (512, 384) on a line
    // at `angle`; at angle 0 they are at (412, 384) and (612, 384).
    auto at = [&](double angle, double sign) {
        return gfx::Point{centre.x + sign * 100 * std::cos(angle),
                          centre.y + sign * 100 * std::sin(angle)};
    };
    touch(1, TouchPhase::Began, at(0, -1));
    touch(2, TouchPhase::Began, at(0, 1));
    // Moving both fingers to `radians` keeps their midpoint and their 200-point spacing, so the
    // canvas sees a pure rotation.
    touch(1, TouchPhase::Moved, at(radians, -1));
    touch(2, TouchPhase::Moved, at(radians, 1));
}

TEST_F(WDCanvasTurning, ANearlyStraightZoomSnapsOnlyAboveZero) {
    useRecordingTool();
    turn(0.03);
    const float one = canvas->angle();
    touch(1, TouchPhase::Ended, {0, 0});
    touch(2, TouchPhase::Ended, {0, 0});
    // Both touches ended first, so this opposite turn starts a fresh gesture.
    turn(-0.03);
    const float other = canvas->angle();
    touch(1, TouchPhase::Ended, {0, 0});
    touch(2, TouchPhase::Ended, {0, 0});
    // One direction lands in [0, 0.05) and becomes 0; the other lands just
    // below a whole turn and stays.
    const float snapped = std::min(one, other);
    const float kept = std::max(one, other);
    EXPECT_EQ(snapped, 0);
    // The kept direction is a whole turn less 0.03, about 6.2532.
    EXPECT_NEAR(kept, 2 * M_PI - 0.03, 1e-4);
}

TEST_F(WDCanvasRouting, FingersThatMeetLeaveTheTransformFinite) {
    useRecordingTool();
    touch(1, TouchPhase::Began, {500, 300});
    touch(2, TouchPhase::Began, {520, 300});
    touch(1, TouchPhase::Moved, {510, 300});
    // Both fingers now rest on (510, 300), so their distance is zero; the scale and every
    // transform component must still be finite.
    touch(2, TouchPhase::Moved, {510, 300});
    const auto& t = canvas->canvasTransform();
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(canvas->scale()));
    touch(1, TouchPhase::Ended, {510, 300});
    touch(2, TouchPhase::Ended, {510, 300});
}

TEST_F(WDCanvasRouting, WithTheLayerPanelOpenATapOnlyClosesIt) {
    auto tool = useRecordingTool();
    controller->layersShow = true;
    host->tap({400, 300});
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_FALSE(controller->layersShow);

    // The panel is opened again: a drag, unlike the tap, paints from its first point.
    controller->layersShow = true;
    host->drag({400, 300}, {500, 300}, 4);
    ASSERT_FALSE(tool->calls.empty());
    EXPECT_EQ(tool->calls.front().hook, "began");
    EXPECT_NEAR(tool->calls.front().location.x, canvas->convertPointToDocument({400, 300}).x, 1e-9);
    EXPECT_EQ(tool->count("end"), 1);
}

TEST_F(WDCanvasRouting, AfterAPencilStrokeTheFifthFingerTouchDownPaints) {
    auto tool = useRecordingTool();
    // One pencil stroke first; after it, four finger drags paint nothing and the fifth begins a
    // stroke.
    host->drag({300, 300}, {400, 300}, 3, TouchType::Pencil);
    EXPECT_EQ(tool->count("end"), 1);
    for (int i = 0; i < 4; ++i) {
        host->drag({300, 300 + i * 30.0}, {350, 300 + i * 30.0}, 2);
        // One second passes between the finger drags.
        host->advance(1);
    }
    EXPECT_EQ(tool->count("began"), 1);
    host->drag({300, 500}, {350, 500}, 2);
    EXPECT_EQ(tool->count("began"), 2);
}

TEST_F(WDCanvasRouting, TheInterfaceComesBackEightTenthsAfterTheLastLift) {
    useRecordingTool();
    host->drag({400, 300}, {500, 300}, 4);
    EXPECT_EQ(controller->count("hideInterfaceAnim"), 1);
    EXPECT_TRUE(canvas->isShowInterfacePending());
    // 0.79 s after the lift is still short of 0.8 s; the next 0.02 s passes it and shows the
    // interface.
    host->advance(0.79);
    EXPECT_EQ(controller->count("showInterfaceAnim"), 0);
    host->advance(0.02);
    EXPECT_EQ(controller->count("showInterfaceAnim"), 1);
}

TEST_F(WDCanvasRouting, ATouchBeforeThenCancelsTheReturn) {
    useRecordingTool();
    host->drag({400, 300}, {500, 300}, 4);
    host->advance(0.5);
    // A new touch 0.5 s after the lift, inside the 0.8 s wait; no show follows even 1 s after the
    // lift.
    touch(9, TouchPhase::Began, {400, 400});
    host->advance(0.5);
    EXPECT_EQ(controller->count("showInterfaceAnim"), 0);
    touch(9, TouchPhase::Ended, {400, 400});
}

TEST_F(WDCanvasRouting, NoReturnWithTheScissorBrush) {
    useRecordingTool();
    const auto brush = WDActiveState::sharedInstance().brush();
    ASSERT_TRUE(brush);
    const int32_t type = brush->brushType();
    // Brush type 2040 is set only for this drag and restored before the checks, so later tests see
    // the original type.
    brush->setBrushType(2040);
    host->drag({400, 300}, {500, 300}, 4);
    host->advance(1);
    brush->setBrushType(type);
    EXPECT_EQ(controller->count("hideInterfaceAnim"), 1);
    EXPECT_EQ(controller->count("showInterfaceAnim"), 0);
}

TEST_F(WDCanvasRouting, NothingWhileNotEditing) {
    auto tool = useRecordingTool();
    // With editing off, the drag reaches no tool.
    controller->editing = false;
    host->drag({400, 300}, {500, 300}, 4);
    EXPECT_TRUE(tool->calls.empty());
}

} // namespace
} // namespace canvastest
