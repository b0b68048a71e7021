/*
 * Tests how tools receive input. ForwardingView lies over the canvas and hands raw touch sets to a
 * RecordingTool, while other tests drive a WDFreehandTool through a gesture recogniser whose state
 * the test sets. The touch tests check that the hooks get document coordinates, that only a lone
 * primary touch starts a stroke, and how extra touches show in the tool's flags. The recogniser
 * tests check that a stroke without velocity gets pressure 1, that an off-sheet stroke is neither
 * recorded nor committed, and that an on-sheet tap is recorded, painted and undoable.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDEvent.h"
#include "canvas/WDFreehandTool.h"
#include "geometry/WDPath.h"
#include "platform/ui/Event.h"

namespace canvastest {
namespace {

// A view over the canvas that hands its raw touch sets to a tool's event
// path, as a view wired to it would.
class ForwardingView : public ui::View {
public:
    // Holds shared ownership of both the tool and the canvas, so each stays alive for as long as
    // the view forwards to it.
    ForwardingView(const gfx::Rect& frame, std::shared_ptr<WDTool> tool,
                   std::shared_ptr<WDCanvas> canvas)
        : ui::View(frame), tool_(std::move(tool)), canvas_(std::move(canvas)) {
        // Without multiple touch, the second and third touches would never reach the tool and the
        // multi-touch tests would see nothing.
        setMultipleTouchEnabled(true);
    }
    void touchesBegan(const ui::TouchSet& t, const ui::Event& e) override {
        tool_->touchesBegan(t, e, *canvas_);
    }
    void touchesMoved(const ui::TouchSet& t, const ui::Event& e) override {
        tool_->touchesMoved(t, e, *canvas_);
    }
    void touchesEnded(const ui::TouchSet& t, const ui::Event& e) override {
        tool_->touchesEnded(t, e, *canvas_);
    }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event& e) override {
        tool_->touchesCancelled(t, e, *canvas_);
    }

private:
    std::shared_ptr<WDTool> tool_;
    std::shared_ptr<WDCanvas> canvas_;
};

// Adds the forwarding view to the window over the canvas's frame, so the host's touches land on
// it. TearDown removes it before the base fixture tears the canvas down.
class WDToolEventPath : public CanvasHostTest {
protected:
    void SetUp() override {
        CanvasHostTest::SetUp();
        tool = std::make_shared<RecordingTool>();
        forwarding = std::make_shared<ForwardingView>(canvas->frame(), tool, canvas);
        app->window->addSubview(forwarding);
    }
    void TearDown() override {
        forwarding->removeFromSuperview();
        CanvasHostTest::TearDown();
    }
    std::shared_ptr<RecordingTool> tool;
    std::shared_ptr<ForwardingView> forwarding;
};

TEST_F(WDToolEventPath, OnePrimaryTouchFeedsTheHooksInDocumentPoints) {
    touch(1, ui::TouchPhase::Began, {300, 200});
    ASSERT_TRUE(tool->initialEvent());
    EXPECT_EQ(tool->initialEvent()->count, 1u);
    touch(1, ui::TouchPhase::Moved, {330, 200});
    touch(1, ui::TouchPhase::Ended, {330, 200});
    ASSERT_EQ(tool->calls.size(), 3u);
    EXPECT_EQ(tool->calls[0].hook, "began");
    // Hook locations equal the canvas's convertPointToDocument of the window point, not the raw
    // point. The three calls are began, the move and end.
    EXPECT_EQ(tool->calls[0].location, canvas->convertPointToDocument({300, 200}));
    EXPECT_EQ(tool->calls[2].hook, "end");
    EXPECT_EQ(tool->calls[2].location, canvas->convertPointToDocument({330, 200}));
    EXPECT_TRUE(tool->primaryTouchEnded());
    // The initial event is cleared once the primary touch ends, ready for the next stroke.
    EXPECT_FALSE(tool->initialEvent());
    // A touch among others starts nothing; moves report the primary touch.
    touch(1, ui::TouchPhase::Began, {300, 200});
    touch(2, ui::TouchPhase::Began, {500, 200});
    const size_t before = tool->calls.size();
    touch(2, ui::TouchPhase::Moved, {520, 200});
    // Touch 2 began while touch 1 was down, so it starts no stroke. Moving touch 2 still adds one
    // call, which reports the primary touch.
    EXPECT_EQ(tool->calls.size(), before + 1);
}

TEST_F(WDToolEventPath, TwoTouchesAtOnceStartNothingAndFlagsCountTheOthers) {
    // Two touches that begin in the same set start nothing at all, not even for touch 1.
    host->touches({{1, ui::TouchPhase::Began, {300, 200}, host->clock().now()},
                   {2, ui::TouchPhase::Began, {500, 200}, host->clock().now()}});
    EXPECT_TRUE(tool->calls.empty());
    host->touches({{1, ui::TouchPhase::Ended, {300, 200}, host->clock().now()},
                   {2, ui::TouchPhase::Ended, {500, 200}, host->clock().now()}});

    // One second passes before the next sequence, so the next touches are not part of the earlier
    // set.
    host->advance(1);
    touch(1, ui::TouchPhase::Began, {300, 200});
    touch(2, ui::TouchPhase::Began, {500, 200});
    touch(3, ui::TouchPhase::Began, {600, 200});
    touch(3, ui::TouchPhase::Ended, {600, 200});
    // With touches 1 and 2 still down after touch 3 ends, the flags read 8. They fall to 0 once
    // only the primary touch remains, and began was called only once.
    EXPECT_EQ(tool->flags(), 8);
    touch(2, ui::TouchPhase::Ended, {500, 200});
    EXPECT_EQ(tool->flags(), 0);
    EXPECT_EQ(tool->count("began"), 1);
}

// A recogniser whose state the test sets; it has no velocity.
class SteeredRecognizer : public ui::GestureRecognizer {
public:
    void steer(ui::GestureState state) { setState(state); }
};

TEST_F(CanvasHostTest, ARecogniserWithoutVelocityGivesEveryNodePressureOne) {
    auto tool = std::make_shared<WDFreehandTool>();
    auto recogniser = std::make_shared<SteeredRecognizer>();
    canvas->addGestureRecognizer(recogniser);
    int recorded = 0;
    // Counts the strokes passed to the stroke recorder. It is set back to nullptr before the count
    // is read.
    setStrokeRecorder([&](const RecordedStroke&) { ++recorded; });
    recogniser->steer(ui::GestureState::Began);
    tool->gestureBegan(*recogniser);
    for (int i = 0; i < 6; ++i)
        tool->gestureMoved(*recogniser);
    // The six moves accumulate nodes. Since the recogniser reports no velocity, every node's
    // anchor pressure is 1 and realPressure stays false.
    ASSERT_FALSE(tool->nodes().accumulatedPoints().empty());
    for (const auto& node : tool->nodes().accumulatedPoints())
        EXPECT_FLOAT_EQ(node->anchorPressure(), 1.0f);
    EXPECT_FALSE(tool->realPressure());
    // The recogniser sits at the view's origin, off the sheet: nothing is
    // recorded or committed.
    tool->gestureEnded(*recogniser);
    setStrokeRecorder(nullptr);
    EXPECT_EQ(recorded, 0);
    EXPECT_FALSE(painting->activePath());
    canvas->removeGestureRecognizer(recogniser);
}

TEST_F(CanvasHostTest, ARecogniserStrokeOnTheSheetIsRecordedAndCommitted) {
    // The recogniser, without touches, sits at the view's origin: bring the
    // sheet's centre there.
    canvas->setUserSpacePivot({256, 256});
    // With the user-space pivot at the sheet's centre (256, 256) and the device-space pivot at (0,
    // height), the recogniser's position falls on the sheet's centre.
    canvas->setDeviceSpacePivot({0, canvas->bounds().height()});
    canvas->rebuildViewTransform();
    auto tool = std::make_shared<WDFreehandTool>();
    auto recogniser = std::make_shared<SteeredRecognizer>();
    canvas->addGestureRecognizer(recogniser);
    std::vector<RecordedStroke> recorded;
    setStrokeRecorder([&](const RecordedStroke& stroke) { recorded.push_back(stroke); });
    tool->gestureBegan(*recogniser);
    tool->gestureEnded(*recogniser);
    setStrokeRecorder(nullptr);
    canvas->removeGestureRecognizer(recogniser);
    ASSERT_EQ(recorded.size(), 1u);
    // A begin and end with no moves gives one recorded stroke whose path has a single node.
    EXPECT_EQ(recorded[0].path->nodes()->size(), 1u);
    const auto pixels = painting->activeLayer()->imageData();
    ASSERT_TRUE(pixels);
    // The checked byte is the fourth byte of the pixel at row 256, column 256, in rows of 512
    // four-byte pixels. A value above 0 shows the tap was painted there.
    EXPECT_GT((*pixels)[(256 * 512 + 256) * 4 + 3], 0);
    EXPECT_TRUE(painting->canUndo());
}

// The flags of every piece as the painting receives it.
class FlagSpyTool : public WDFreehandTool {
public:
    std::vector<std::pair<bool, bool>> pieces;
    // Calls the base class first, so each pair holds the path's starting and ending flags as they
    // are after painting.
    void paintPath(const std::shared_ptr<WDPath>& path, WDCanvas& canvas) override {
        WDFreehandTool::paintPath(path, canvas);
        pieces.emplace_back(path->starting(), path->ending());
    }
};

// The tap piece is built with neither flag; painting it as the stroke's first
// piece marks it starting, as every first piece is, and it stays not ending.
TEST_F(CanvasHostTest, ARecogniserTapIsPaintedAsAFirstPieceThatIsNotEnding) {
    auto tool = std::make_shared<FlagSpyTool>();
    auto recogniser = std::make_shared<SteeredRecognizer>();
    canvas->addGestureRecognizer(recogniser);
    tool->gestureBegan(*recogniser);
    tool->gestureEnded(*recogniser);
    canvas->removeGestureRecognizer(recogniser);
    // A begin and end with no moves paints exactly one piece.
    ASSERT_EQ(tool->pieces.size(), 1u);
    EXPECT_TRUE(tool->pieces[0].first);
    EXPECT_FALSE(tool->pieces[0].second);
}

} // namespace
} // namespace canvastest
