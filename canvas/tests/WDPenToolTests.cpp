/*
 * Exercises the pen tool by feeding simulated touches through a test canvas host, then reading
 * back the active pen path, its subpaths and nodes, the count of recorded painting changes, and
 * rendered frames. WDPenToolTest makes the pen the active tool and counts every change the
 * painting reports. WDPenToolEditingTest builds on it with an open three-node subpath that has
 * stopped extending. Each test picks the shared pen type first, and TearDown puts back the type
 * found at SetUp. Node positions are compared in document coordinates, converted from the view
 * points the touches used.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDPenCanvas.h"
#include "canvas/WDPenPathGestureState.h"
#include "canvas/WDPenTool.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace canvastest {
namespace {

using ui::TouchPhase;

class WDPenToolTest : public CanvasHostTest {
protected:
    // The pen type is read before anything changes it, so TearDown can restore the shared state
    // for later tests.
    void SetUp() override {
        CanvasHostTest::SetUp();
        auto& state = WDActiveState::sharedInstance();
        previousType = state.pathPenType();
        state.setActiveTool(state.penTool());
        tool = state.penTool();
        // Each recorded change bumps the counter, so tests can check that one gesture makes
        // exactly one undoable step.
        setAnyChangeRecorder([this](const std::shared_ptr<WDPainting>&) { ++changes; });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it is removed before the base teardown runs.
        setAnyChangeRecorder(nullptr);
        WDActiveState::sharedInstance().setPathPenType(previousType);
        CanvasHostTest::TearDown();
    }
    void useType(int32_t type) { WDActiveState::sharedInstance().setPathPenType(type); }

    // A tap at a view point, far enough in time from the last one not to
    // make a double tap.
    void tapAt(gfx::Point view) {
        host->advance(1);
        touch(1, TouchPhase::Began, view);
        touch(1, TouchPhase::Ended, view);
    }
    // Begins at from, then sends steps evenly spaced moves whose last one lands exactly on to. For
    // example, steps 8 from x 300 to 360 gives moves at 307.5, 315, and so on up to 360.
    void dragFrom(gfx::Point from, gfx::Point to, int steps = 8) {
        // The time gap keeps this touch from being read as the second tap of a double tap.
        host->advance(1);
        touch(1, TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            touch(1, TouchPhase::Moved,
                  {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        touch(1, TouchPhase::Ended, to);
    }
    // A finger held still at a view point until the canvas's long press
    // takes it over, then lifted.
    void holdAt(gfx::Point view) {
        host->advance(1);
        touch(1, TouchPhase::Began, view);
        // The 1.4 time units are assumed to be longer than the long press delay; the tests rely on
        // the press firing before the lift.
        host->advance(1.4);
        touch(1, TouchPhase::Ended, view);
        // Lets work queued by the press finish before the test inspects the path.
        host->runUntilIdle();
    }
    gfx::Point doc(gfx::Point view) const { return canvas->convertPointToDocument(view); }
    std::shared_ptr<WDCompoundPath> penPath() const { return painting->activePenPath(); }
    // Returns null both when there is no pen path and when there is more than one subpath, so an
    // ASSERT_TRUE on the result catches either case.
    std::shared_ptr<WDPath> onlySubpath() const {
        const auto path = penPath();
        if (!path || path->subpathCount() != 1) return nullptr;
        return path->subpaths()[0];
    }
    // Only x and y are compared. The default tolerance is tight; edge splits pass a looser one.
    static void expectAnchor(const WDBezierNode& node, gfx::Point p, double tolerance = 1e-3) {
        EXPECT_NEAR(node.anchorPoint()->x(), p.x, tolerance);
        EXPECT_NEAR(node.anchorPoint()->y(), p.y, tolerance);
    }

    std::shared_ptr<WDPenTool> tool;
    // Pen type found at SetUp, restored in TearDown.
    int32_t previousType = 0;
    // Painting changes seen since SetUp; the editing fixture resets it after building its path.
    int changes = 0;
};

TEST_F(WDPenToolTest, TapsDrawAPathNodeByNodeAndATapOnTheFirstNodeClosesIt) {
    useType(0);
    tapAt({300, 200});
    // The first tap creates a one-node subpath that is both the editing path and extending
    // forward.
    const auto path = onlySubpath();
    ASSERT_TRUE(path);
    EXPECT_EQ(penPath()->editingPath(), path);
    EXPECT_TRUE(path->goForward());
    tapAt({500, 200});
    tapAt({400, 400});
    ASSERT_EQ(path->nodes()->size(), 3u);
    expectAnchor(*(*path->nodes())[0], doc({300, 200}));
    expectAnchor(*(*path->nodes())[1], doc({500, 200}));
    expectAnchor(*(*path->nodes())[2], doc({400, 400}));
    EXPECT_FALSE(path->closed());
    // A tap within a pixel of the first node lands on it and closes the path instead of adding a
    // fourth node.
    tapAt({301, 201});
    EXPECT_TRUE(path->closed());
    EXPECT_FALSE(path->goForward());
    EXPECT_EQ(path->nodes()->size(), 3u);
    EXPECT_TRUE(path->hasAllNodesSelected());
    // Every step was one change; undo takes the close and the nodes back.
    EXPECT_EQ(changes, 4);
    host->advance(1);
    painting->undo();
    EXPECT_FALSE(path->closed());
    // The second undo removes the third node, leaving two.
    painting->undo();
    EXPECT_EQ(path->nodes()->size(), 2u);
}

TEST_F(WDPenToolTest, ADragFromANewNodePullsOutMirroredHandles) {
    useType(0);
    // The anchor stays where the drag began, and the out handle follows the finger to x 360.
    dragFrom({300, 300}, {360, 300});
    const auto path = onlySubpath();
    ASSERT_TRUE(path);
    ASSERT_EQ(path->nodes()->size(), 1u);
    const auto& node = *(*path->nodes())[0];
    expectAnchor(node, doc({300, 300}));
    EXPECT_NEAR(node.outPoint()->x(), doc({360, 300}).x, 1e-3);
    // The in handle mirrors the out handle through the anchor: 300 - (360 - 300) = 240 in view
    // terms.
    EXPECT_NEAR(node.inPoint()->x(), doc({240, 300}).x, 1e-3);
}

TEST_F(WDPenToolTest, ASmallMoveIsATapUnlessTheNodeWasSelected) {
    useType(0);
    tapAt({300, 200});
    tapAt({500, 200});
    const auto path = onlySubpath();
    ASSERT_TRUE(path);
    // Ends the extension: a tap on the last node.
    tapAt({500, 200});
    ASSERT_FALSE(path->goForward());
    const auto first = (*path->nodes())[0];
    // Deselected by hand so the first small move exercises the unselected case.
    first->setSelected(false);
    // 3 view points: a tap, which selects the unselected node and leaves it
    // where it was.
    host->advance(1);
    touch(1, TouchPhase::Began, {300, 200});
    touch(1, TouchPhase::Moved, {303, 200});
    touch(1, TouchPhase::Ended, {303, 200});
    EXPECT_TRUE(first->selected());
    expectAnchor(*first, doc({300, 200}));
    // Now selected, the same small move drags it.
    host->advance(1);
    touch(1, TouchPhase::Began, {300, 200});
    touch(1, TouchPhase::Moved, {303, 200});
    touch(1, TouchPhase::Ended, {303, 200});
    expectAnchor(*first, doc({303, 200}));
}

TEST_F(WDPenToolTest, ShapesBecomeClosedSubpathsThatAreNotEdited) {
    struct Case {
        int32_t type;
        size_t nodes;
    };
    // Shape pen types with the anchor count each must produce. All shapes go into the same pen
    // path, one subpath per drag.
    for (const Case c : {Case{9, 4}, Case{10, 4}, Case{11, 4}, Case{12, 4}, Case{13, 3},
                         Case{14, 6}, Case{15, 2}}) {
        useType(c.type);
        // Counted before each drag because the subpaths from earlier iterations stay in the pen
        // path.
        const size_t before = penPath() ? penPath()->subpathCount() : 0;
        dragFrom({300, 200}, {400, 280});
        ASSERT_TRUE(penPath()) << c.type;
        ASSERT_EQ(penPath()->subpathCount(), before + 1) << c.type;
        const auto& made = penPath()->subpaths().back();
        EXPECT_EQ(made->nodes()->size(), c.nodes) << c.type;
        EXPECT_TRUE(made->closed()) << c.type;
        EXPECT_FALSE(penPath()->editingPath()) << c.type;
    }
    // One change per shape drag.
    EXPECT_EQ(changes, 7);
    // The rectangle follows the view's axes: B, C1, E, C2.
    const auto& rectangle = *penPath()->subpaths()[0]->nodes();
    expectAnchor(*rectangle[0], doc({300, 200}));
    expectAnchor(*rectangle[1], doc({400, 200}));
    expectAnchor(*rectangle[2], doc({400, 280}));
    expectAnchor(*rectangle[3], doc({300, 280}));
}

TEST_F(WDPenToolTest, FlatShapeDragsAndShortCurvesCreateNothing) {
    useType(9);
    // A drag with zero height, and then one with zero width, give a flat shape, which is dropped.
    dragFrom({300, 200}, {500, 200});
    dragFrom({300, 200}, {300, 400});
    useType(8);
    // Two moves covering only 6 view units are too short for type 8 to leave a curve.
    dragFrom({300, 200}, {306, 200}, 2);
    EXPECT_FALSE(penPath());
    EXPECT_EQ(changes, 0);
}

TEST_F(WDPenToolTest, AFreehandDragMakesAFittedCurveAndTheOverlayShowsIt) {
    useType(8);
    host->advance(1);
    touch(1, TouchPhase::Began, {300, 300});
    // Forty moves trace a half circle of radius 100 centred at view (400, 300). They start at
    // (300, 300), reach the top (400, 200) at i = 20, and end at (500, 300).
    for (int i = 1; i <= 40; ++i) {
        const double a = i * M_PI / 40;
        touch(1, TouchPhase::Moved, {300 + 100 * (1 - std::cos(a)), 300 - 100 * std::sin(a)});
    }
    // While the finger is down the fitted curve lives in the tool, not yet in the pen path.
    ASSERT_TRUE(tool->freehandPath());
    EXPECT_GE(tool->freehandPath()->nodes()->size(), 3u);
    // The overlay draws the curve under construction in light grey.
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame) << frame.error().description();
    int darkest = 255;
    // Scans the column x = 400 across the arc's top at y = 200. A red channel below 250 means
    // something was drawn there.
    for (int y = 194; y <= 206; ++y)
        darkest = std::min<int>(darkest, (*frame)->bitmap().pixel(400, y)[0]);
    EXPECT_LT(darkest, 250);
    touch(1, TouchPhase::Ended, {500, 300});
    // On lift the tool hands its curve to the pen path as a single change and drops its own copy.
    EXPECT_FALSE(tool->freehandPath());
    const auto path = onlySubpath();
    ASSERT_TRUE(path);
    EXPECT_GE(path->nodes()->size(), 2u);
    EXPECT_EQ(changes, 1);
}

TEST_F(WDPenToolTest, TheOverlayPreviewsAShapeInLightGrey) {
    useType(9);
    host->advance(1);
    touch(1, TouchPhase::Began, {300, 200});
    touch(1, TouchPhase::Moved, {400, 300});
    // The pen canvas keeps the touch-down point and the current point to draw the preview.
    ASSERT_EQ(canvas->penCanvas()->penPoints().size(), 2u);
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame) << frame.error().description();
    const auto& bitmap = (*frame)->bitmap();
    // (350, 200) lies on the preview rectangle's top edge and is tinted. (350, 250) is inside it
    // and stays white, so the preview is an outline with no fill.
    EXPECT_LT(bitmap.pixel(350, 200)[0], 250);
    EXPECT_EQ(bitmap.pixel(350, 250)[0], 255);
    touch(1, TouchPhase::Ended, {400, 300});
    // Lifting the finger clears the preview points.
    EXPECT_TRUE(canvas->penCanvas()->penPoints().empty());
}

class WDPenToolEditingTest : public WDPenToolTest {
protected:
    // An open three-node subpath being edited, all nodes selected, no
    // longer extending.
    void SetUp() override {
        WDPenToolTest::SetUp();
        useType(0);
        tapAt({300, 200});
        tapAt({500, 200});
        tapAt({500, 400});
        // The repeated tap on the last node ends the extension, as in
        // ASmallMoveIsATapUnlessTheNodeWasSelected.
        tapAt({500, 400});
        path = onlySubpath();
        ASSERT_TRUE(path);
        ASSERT_FALSE(path->goForward());
        path->selectAllNodes();
        // Reset so each test counts only its own changes.
        changes = 0;
    }
    std::shared_ptr<WDPath> path;
};

TEST_F(WDPenToolEditingTest, DeleteAnchorTypeRemovesTheTappedNode) {
    useType(2);
    // (500, 200) is the middle node. Once it is removed, index 1 holds the former last node.
    tapAt({500, 200});
    ASSERT_EQ(path->nodes()->size(), 2u);
    expectAnchor(*(*path->nodes())[1], doc({500, 400}));
    EXPECT_EQ(changes, 1);
    host->advance(1);
    painting->undo();
    EXPECT_EQ(path->nodes()->size(), 3u);
}

TEST_F(WDPenToolEditingTest, AddAnchorTypeSplitsTheEdge) {
    useType(1);
    // (400, 200) is the midpoint of the first edge. The new node goes in at index 1, within 0.5 of
    // the tap, because it sits on the split curve.
    tapAt({400, 200});
    ASSERT_EQ(path->nodes()->size(), 4u);
    expectAnchor(*(*path->nodes())[1], doc({400, 200}), 0.5);
    EXPECT_TRUE((*path->nodes())[1]->selected());
}

TEST_F(WDPenToolEditingTest, DraggingAnAnchorMovesItAndCancelTakesNothingBack) {
    // All nodes are selected, so dragging the middle anchor moves it by the full drag as one
    // change.
    dragFrom({500, 200}, {520, 150});
    expectAnchor(*(*path->nodes())[1], doc({520, 150}));
    EXPECT_EQ(changes, 1);
    host->advance(1);
    painting->undo();
    expectAnchor(*(*path->nodes())[1], doc({500, 200}));
}

TEST_F(WDPenToolEditingTest, ALongPressOnAnUnselectedNodeDeletesIt) {
    (*path->nodes())[1]->setSelected(false);
    // Removing one node from three keeps the subpath; it does not split or remove it.
    holdAt({500, 200});
    EXPECT_EQ(path->nodes()->size(), 2u);
    EXPECT_EQ(penPath()->subpathCount(), 1u);
}

// The long press on a blank place ends the editing that the touch-down
// went on with: the node it added is taken back, and the path no longer
// grows. The press's start cancels the touch first; the pen gesture goes
// on as the press.
TEST_F(WDPenToolEditingTest, ALongPressAfterAnExtendingTouchTakesTheNodeBack) {
    path->setGoForward(true);
    host->advance(1);
    touch(1, TouchPhase::Began, {700, 500});
    // The touch-down alone already adds a node while the path extends.
    ASSERT_EQ(path->nodes()->size(), 4u);
    host->advance(1.4);
    // The press fires during the hold, before any lift.
    EXPECT_EQ(path->nodes()->size(), 3u);
    EXPECT_FALSE(path->goForward());
    touch(1, TouchPhase::Ended, {700, 500});
    host->runUntilIdle();
    EXPECT_EQ(path->nodes()->size(), 3u);
    EXPECT_EQ(penPath()->subpathCount(), 1u) << "no new path started";
    EXPECT_TRUE(path->hasAllNodesSelected());
    // The next tap on a blank place adds nothing to it.
    tapAt({700, 550});
    EXPECT_EQ(path->nodes()->size(), 3u);
}

TEST_F(WDPenToolEditingTest, ADoubleTapOnEmptySpaceWithOneSelectedSubpathStopsEditing) {
    path->setSelected(true);
    // doubleTap takes document coordinates directly, bypassing the touch path and its timing.
    tool->doubleTap(*canvas, doc({800, 600}));
    EXPECT_FALSE(penPath()->editingPath());
}

TEST_F(WDPenToolEditingTest, ADoubleTapOnAnUnselectedNodeOpensAClosedPath) {
    path->setClosed(true);
    path->setSelected(true);
    (*path->nodes())[1]->setSelected(false);
    tool->doubleTap(*canvas, doc({500, 200}));
    // Every subpath is checked, so the test does not depend on how the opened path is stored.
    for (const auto& subpath : penPath()->subpaths())
        EXPECT_FALSE(subpath->closed());
}

TEST_F(WDPenToolEditingTest, BendingAnEdgeAtItsMiddleMovesAnchorsAndHandles) {
    auto& state = *tool->gestureState();
    // A separate straight two-node path along x from 0 to 80, bent at its middle (40, 0) by
    // driving the gesture state by hand.
    const auto straight = WDPath::create();
    for (gfx::Point p : {gfx::Point{0, 0}, gfx::Point{80, 0}}) {
        auto node = WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(p.x), float(p.y), 0));
        straight->addNode(node);
    }
    state.begin();
    state.setCanvas(canvas);
    state.setTouchingPath(straight);
    state.setBendingStartPoint({40, 0});
    // A 16-unit pull moves both anchors by 2 and the facing handles by 6 in y; x is not checked.
    ASSERT_TRUE(state.updateBendingAtPoint({40, 16}));
    const auto& nodes = *straight->nodes();
    EXPECT_NEAR(nodes[0]->anchorPoint()->y(), 2, 1e-4);
    EXPECT_NEAR(nodes[0]->outPoint()->y(), 6, 1e-4);
    EXPECT_NEAR(nodes[1]->inPoint()->y(), 6, 1e-4);
    EXPECT_NEAR(nodes[1]->anchorPoint()->y(), 2, 1e-4);
    state.clear();
}

TEST_F(WDPenToolEditingTest, TheGestureStateRecordsOnlyRealEdits) {
    auto& state = *tool->gestureState();
    state.begin();
    state.setCanvas(canvas);
    state.setTouchingPath(path);
    // A gesture that touched a path but changed nothing records no change.
    state.end();
    EXPECT_EQ(changes, 0);
    // A subpath emptied in one gesture leaves its pen path; undo brings it
    // back whole.
    state.begin();
    state.setCanvas(canvas);
    state.setTouchingPath(path);
    // Removes nodes from the back until the subpath is empty.
    while (!path->nodes()->empty())
        path->removeNode(*path->nodes()->back());
    state.end();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(penPath()->subpathCount(), 0u);
    host->advance(1);
    painting->undo();
    ASSERT_EQ(penPath()->subpathCount(), 1u);
    EXPECT_EQ(penPath()->subpaths()[0]->nodes()->size(), 3u);
}

TEST_F(WDPenToolEditingTest, PenTypesActOnTheTappedNodeOrEdge) {
    // Disconnect at an inner node, and cut at an edge: two subpaths.
    for (const auto& [type, view] :
         {std::pair{3, gfx::Point{500, 200}}, std::pair{7, gfx::Point{400, 200}}}) {
        useType(type);
        tapAt(view);
        EXPECT_EQ(penPath()->subpathCount(), 2u) << type;
        // A fresh three-node path for the next case.
        TearDown();
        SetUp();
    }
    // Connect on the last node: the path extends again, in edit mode.
    useType(4);
    // Type 4 on the last node resumes extending, and the shared pen type goes back to 0.
    tapAt({500, 400});
    EXPECT_TRUE(path->goForward());
    EXPECT_EQ(WDActiveState::sharedInstance().pathPenType(), 0);
}

TEST_F(WDPenToolEditingTest, BendingAnEdgeHoldsSelectedEndsAndMovesTheirHandles) {
    useType(6);
    const gfx::Point left = doc({300, 200}), right = doc({500, 200});
    // The drag length is measured in document units, so the expected handle shift does not depend
    // on the view's scale.
    const double delta = doc({400, 240}).y - doc({400, 200}).y;
    dragFrom({400, 200}, {400, 240});
    const auto& nodes = *path->nodes();
    expectAnchor(*nodes[0], left);
    expectAnchor(*nodes[1], right);
    // The selected ends keep their anchors, and each facing handle moves by half the drag, within
    // 0.05.
    EXPECT_NEAR(nodes[0]->outPoint()->y(), left.y + delta / 2, 0.05);
    EXPECT_NEAR(nodes[1]->inPoint()->y(), right.y + delta / 2, 0.05);
    EXPECT_EQ(changes, 1);
}

TEST_F(WDPenToolEditingTest, WhileNothingIsEditedATapDeselectsAndALongPressStartsAPath) {
    // With no editing path, a tap on empty space only clears selection.
    penPath()->setEditingPath(nullptr);
    path->setSelected(true);
    tapAt({800, 600});
    EXPECT_FALSE(path->selected());
    EXPECT_EQ(penPath()->subpathCount(), 1u);
    holdAt({800, 600});
    // The hold starts a second subpath with one node at the press, ready to extend.
    ASSERT_EQ(penPath()->subpathCount(), 2u);
    const auto& started = penPath()->editingPath();
    ASSERT_TRUE(started);
    ASSERT_EQ(started->nodes()->size(), 1u);
    expectAnchor(*(*started->nodes())[0], doc({800, 600}));
    EXPECT_TRUE(started->goForward());
}

// While a path is edited the pen keeps the canvas: a drag that leaves
// neither paint nor a node says so, and how to paint again. Drags that
// edit, start or extend a path, and the long press, leave that unsaid.
TEST_F(WDPenToolEditingTest, ADragThatMakesNothingSaysThePathHoldsTheCanvas) {
    const std::string holds = WDPenTool::pathEditingTip();
    const std::string longPress = "Long press to create new path";
    // A case whose drag starts and ends at one point is a press held there.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        gfx::Point from, to;
        std::vector<std::string> tips;
        size_t nodes;
    };
    const gfx::Point blank{600, 420}, across{900, 440};
    const Case cases[] = {
        {"a drag on a blank place while the path no longer grows",
         [] {},
         blank,
         across,
         {holds},
         3},
        {"the same drag on a closed path",
         [&] { path->setClosed(true); },
         blank,
         across,
         {holds},
         3},
        {"dragging a selected anchor", [] {}, {500, 200}, {520, 150}, {}, 3},
        {"a drag that extends the path", [&] { path->setGoForward(true); }, blank, across, {}, 4},
        {"a drag while nothing is selected",
         [&] {
             penPath()->setEditingPath(nullptr);
             path->setSelected(false);
         },
         blank,
         across,
         {longPress},
         3},
        {"a long press that takes back the node its touch-down added",
         [&] { path->setGoForward(true); },
         {700, 550},
         {700, 550},
         {},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        controller->tips.clear();
        // Cases whose two points match are run as a hold instead of a drag.
        if (c.from == c.to) {
            holdAt(c.from);
        } else {
            dragFrom(c.from, c.to);
        }
        EXPECT_EQ(controller->tips, c.tips);
        EXPECT_EQ(path->nodes()->size(), c.nodes);
        // A fresh three-node path for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(WDPenToolEditingTest, AnInHandleSnapsToTheMirroredOutHandleAndCollapsesOnTheAnchor) {
    const auto node = (*path->nodes())[1];
    const WD3DPoint anchor = *node->anchorPoint();
    // Sets the out handle 30 units right of the anchor and the in handle at (-10, 20), with
    // independent handles.
    auto setHandles = [&] {
        node->setOutPoint(std::make_shared<WD3DPoint>(anchor.x() + 30, anchor.y(), 0));
        node->setInPoint(std::make_shared<WD3DPoint>(anchor.x() - 10, anchor.y() + 20, 0));
        node->setReflectionMode(WDReflectionIndependent);
    };
    auto dragInHandleTo = [&](double dx, double dy) {
        const auto view = [&](double x, double y) {
            return canvas->convertPointFromDocument({anchor.x() + x, anchor.y() + y});
        };
        // Grabs the in handle where it sits and drags it in four steps to the given offset from
        // the anchor.
        dragFrom(view(-10, 20), view(dx, dy), 4);
    };
    setHandles();
    // (-29, 1) is close to (-30, 0), the mirror of the out handle, so the in handle snaps onto it
    // exactly and the node switches to mirrored.
    dragInHandleTo(-29, 1);
    EXPECT_FLOAT_EQ(node->inPoint()->x(), anchor.x() - 30);
    EXPECT_FLOAT_EQ(node->inPoint()->y(), anchor.y());
    EXPECT_EQ(node->reflectionMode(), WDReflectionMirrored);

    setHandles();
    // Ending one unit from the anchor collapses the in handle onto it. The out handle is left as
    // it was.
    dragInHandleTo(1, 1);
    EXPECT_FALSE(node->hasInPoint());
    EXPECT_FLOAT_EQ(node->outPoint()->x(), anchor.x() + 30);
}

TEST_F(WDPenToolTest, OnATurnedViewTheRectangleFollowsTheViewsAxes) {
    // The view is turned, so document and view axes no longer line up.
    canvas->setAngle(0.5f);
    canvas->rebuildViewTransform();
    useType(9);
    dragFrom({300, 200}, {420, 300});
    const auto path = onlySubpath();
    ASSERT_TRUE(path);
    const auto& nodes = *path->nodes();
    ASSERT_EQ(nodes.size(), 4u);
    // Each corner converts back from a view corner, so the sides run along the view's axes, not
    // the document's.
    expectAnchor(*nodes[0], doc({300, 200}));
    expectAnchor(*nodes[1], doc({420, 200}));
    expectAnchor(*nodes[2], doc({420, 300}));
    expectAnchor(*nodes[3], doc({300, 300}));
}

TEST_F(WDPenToolEditingTest, ADoubleTapOnAHandleMirrorsTheOtherOne) {
    path->setSelected(true);
    const auto node = (*path->nodes())[1];
    const WD3DPoint anchor = *node->anchorPoint();
    node->setOutPoint(std::make_shared<WD3DPoint>(anchor.x() + 30, anchor.y(), 0));
    node->setInPoint(std::make_shared<WD3DPoint>(anchor.x() - 10, anchor.y() + 20, 0));
    node->setReflectionMode(WDReflectionIndependent);
    // The document point of the out handle, 30 units right of the anchor.
    tool->doubleTap(*canvas, {anchor.x() + 30, anchor.y()});
    // The in handle becomes the out handle reflected through the anchor, (-30, 0), in one change.
    EXPECT_FLOAT_EQ(node->inPoint()->x(), anchor.x() - 30);
    EXPECT_FLOAT_EQ(node->inPoint()->y(), anchor.y());
    EXPECT_EQ(node->reflectionMode(), WDReflectionMirrored);
    EXPECT_EQ(changes, 1);
}

TEST_F(WDPenToolTest, ExtendingOntoTheEndOfAnotherSelectedSubpathJoinsThem) {
    auto open = [&](gfx::Point a, gfx::Point b) {
        auto path = WDPath::create();
        for (gfx::Point v : {a, b}) {
            const gfx::Point d = doc(v);
            path->addNode(
                WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(d.x), float(d.y), 0)));
        }
        return path;
    };
    const auto extending = open({300, 200}, {400, 200});
    const auto other = open({500, 300}, {600, 300});
    // Two open two-node subpaths. The first is edited and extending; the second is only selected.
    painting->addPenPath(WDCompoundPath::compoundPathWithSubPaths({extending, other}), false);
    penPath()->setEditingPath(extending);
    extending->setGoForward(true);
    other->setSelected(true);
    useType(0);
    // The tap lands on the first node of the other subpath, so the extension joins it: 2 + 2 nodes
    // in one subpath.
    tapAt({500, 300});
    ASSERT_EQ(penPath()->subpathCount(), 1u);
    EXPECT_EQ(penPath()->subpaths()[0]->nodes()->size(), 4u);
}

} // namespace
} // namespace canvastest
