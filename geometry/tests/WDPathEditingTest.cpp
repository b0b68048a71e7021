/*
 * Exercises WDPath edits, selection queries, hit testing and snapping, with a FakePenPathOwner set
 * as the path's painting wherever undo matters. Each undoable edit is followed by owner->endTurn()
 * before owner->undo is asked canUndo, undo or redo, so every check sees the step that edit
 * recorded, or its absence. Paths come from anchor-only corner nodes and curved nodes given as in,
 * anchor and out points, and anchorsOf reads the anchors back in order so whole paths compare as
 * point lists. Hit tests pass a point, a scale and a flag mask to hitResultForPoint and check the
 * WDPickResult's type, node position, distance and snapped point.
 */
#include "geometry/WDPath.h"
#include "geometry/WDPickResult.h"
#include "geometry/tests/FakePenPathOwner.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<WDBezierNode> corner(double x, double y) {
    return WDBezierNode::bezierNodeWithCGAnchorPoint({x, y});
}

// Arguments run in point, anchor, out point, the same order the node factory takes them.
std::shared_ptr<WDBezierNode> curved(gfx::Point in, gfx::Point anchor, gfx::Point out) {
    return WDBezierNode::bezierNodeWithCGInPoint(in, anchor, out);
}

// The closed flag is set through setClosedQuiet on every path, so open paths are made explicitly
// open too.
std::shared_ptr<WDPath> pathOf(std::initializer_list<std::shared_ptr<WDBezierNode>> nodes,
                               bool closed = false) {
    auto path = WDPath::pathWithNodes(std::make_shared<WDNodeList>(nodes));
    path->setClosedQuiet(closed);
    return path;
}

// Anchors as points, in path order.
std::vector<gfx::Point> anchorsOf(WDPath& path) {
    std::vector<gfx::Point> anchors;
    for (const auto& node : *path.nodes())
        anchors.push_back(node->anchorPoint()->CGPoint());
    return anchors;
}

// Four corners of a square, numbered by x: node k has x = 10·k.
std::shared_ptr<WDPath> numberedSquare() {
    return pathOf({corner(0, 0), corner(10, 0), corner(20, 30), corner(30, 30)}, true);
}

// A fresh owner is made for every test, so no undo history or change count carries over from one
// test to the next.
class WDPathEditingTest : public ::testing::Test {
protected:
    void SetUp() override { owner = FakePenPathOwner::create(); }
    // Ends any turn still open, so a test that leaves an edit unclosed does not spill into the
    // next.
    void TearDown() override { owner->endTurn(); }

    std::shared_ptr<FakePenPathOwner> owner;
};

// Three adds that record nothing: the first comes before any painting is set, the second passes
// false for undo, and the third is flagged while the owner's keepsUndo is off.
TEST_F(WDPathEditingTest, UndoIsRecordedOnlyWithTheFlagAndAPenUndoManager) {
    auto path = pathOf({corner(0, 0)});
    path->addNodeUndoable(corner(1, 1), true); // no painting yet
    path->setPainting(owner);
    path->addNodeUndoable(corner(2, 2), false);
    owner->endTurn();
    EXPECT_FALSE(owner->undo.canUndo());
    owner->keepsUndo = false;
    path->addNodeUndoable(corner(3, 3), true);
    owner->keepsUndo = true;
    owner->endTurn();
    EXPECT_FALSE(owner->undo.canUndo());
    // One starting node plus three adds gives 4: every add is applied even though none was
    // recorded.
    EXPECT_EQ(path->nodes()->size(), 4u);

    // The first edit that is recorded; undo brings back the removed (3, 3) node and redo removes
    // it again.
    path->removeLastNodeWithUndoable(true);
    owner->endTurn();
    EXPECT_EQ(path->nodes()->size(), 3u);
    owner->undo.undo();
    EXPECT_EQ(anchorsOf(*path).back(), (gfx::Point{3, 3}));
    owner->undo.redo();
    EXPECT_EQ(path->nodes()->size(), 3u);
}

// A freshly built corner(0, 0) removes both nodes anchored at (0, 0), the first and the third,
// which shows matching is by value and every match goes.
TEST_F(WDPathEditingTest, NodesAreFoundByValue) {
    auto path = pathOf({corner(0, 0), corner(1, 1), corner(0, 0), corner(2, 2), corner(3, 3)});
    path->setPainting(owner);
    path->removeNode(*corner(0, 0));
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{1, 1}, {2, 2}, {3, 3}}));
    // After that removal (2, 2) sits at index 1; an absent node yields an empty, false result
    // instead of an index.
    EXPECT_EQ(path->indexOfNode(*corner(2, 2)), 1u);
    EXPECT_FALSE(path->indexOfNode(*corner(9, 9)));

    // Removing nodes 1 and 3 of five; undo puts them back as one run at 1.
    auto five = pathOf({corner(0, 0), corner(1, 1), corner(2, 2), corner(3, 3), corner(4, 4)});
    five->setPainting(owner);
    const WDNodeList picked = {(*five->nodes())[1], (*five->nodes())[3]};
    five->removeNodesUndoable(picked, true);
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*five), (std::vector<gfx::Point>{{0, 0}, {2, 2}, {4, 4}}));
    owner->undo.undo();
    // The run is put back in the order it was picked, 1 then 3, ahead of (2, 2), giving 0, 1, 3,
    // 2, 4.
    EXPECT_EQ(anchorsOf(*five), (std::vector<gfx::Point>{{0, 0}, {1, 1}, {3, 3}, {2, 2}, {4, 4}}));

    // A node that is not in the path changes nothing and records nothing.
    five->removeNodeUndoable(corner(9, 9), true);
    owner->endTurn();
    EXPECT_FALSE(owner->undo.canUndo());
    // Out-of-range indices are refused.
    five->addNodeAtIndex(corner(7, 7), 6);
    five->addNodeAtIndex(corner(7, 7), -1);
    EXPECT_EQ(five->nodes()->size(), 5u);
}

// Opening after node 1 makes node 2 the new first node, so the four corners rotate to 2, 3, 0, 1.
TEST_F(WDPathEditingTest, UncloseOpensAfterTheNodeAndUndoClosesAgain) {
    auto path = numberedSquare();
    path->setPainting(owner);
    path->uncloseAtIndex(1, true);
    owner->endTurn();
    EXPECT_FALSE(path->closed());
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{20, 30}, {30, 30}, {0, 0}, {10, 0}}));
    // The owner counts one change for the whole unclose, reordering included.
    EXPECT_EQ(owner->anyChanges, 1);
    owner->undo.undo();
    EXPECT_TRUE(path->closed());
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{0, 0}, {10, 0}, {20, 30}, {30, 30}}));

    // Four nodes admit indices 0 to 3 only; 4 leaves the path closed and unchanged.
    path->uncloseAtIndex(4, true); // out of range
    EXPECT_TRUE(path->closed());
}

// Cutting at (100, 100), node 2's anchor, opens the loop there and repeats that anchor at both
// ends: (100, 100), (0, 100), (0, 0), (100, 0), (100, 100), so four nodes become five.
TEST_F(WDPathEditingTest, CuttingAClosedPathAtAnAnchorPutsItAtBothEnds) {
    auto path =
        pathOf({curved({-5, 0}, {0, 0}, {5, 0}), curved({95, 0}, {100, 0}, {105, 0}),
                curved({105, 100}, {100, 100}, {95, 100}), curved({5, 100}, {0, 100}, {-5, 100})},
               true);
    path->setPainting(owner);
    const auto cut = path->cutAtPoint({100, 100}, 1, 0, true);
    owner->endTurn();
    EXPECT_EQ(cut, path);
    const WDNodeList& nodes = *path->nodes();
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_FALSE(path->closed());
    EXPECT_EQ(nodes.front()->anchorPoint()->CGPoint(), (gfx::Point{100, 100}));
    EXPECT_EQ(nodes.back()->anchorPoint()->CGPoint(), (gfx::Point{100, 100}));
    // The front copy keeps only the out handle and the back copy only the in handle, so neither
    // end sticks out past the cut.
    EXPECT_FALSE(nodes.front()->hasInPoint());
    EXPECT_TRUE(nodes.front()->hasOutPoint());
    EXPECT_TRUE(nodes.back()->hasInPoint());
    EXPECT_FALSE(nodes.back()->hasOutPoint());

    owner->undo.undo();
    EXPECT_TRUE(path->closed());
    ASSERT_EQ(path->nodes()->size(), 4u);
    // Undo restores node 2 with both of its handles, not just its anchor.
    EXPECT_TRUE((*path->nodes())[2]->isEqual(*curved({105, 100}, {100, 100}, {95, 100})));
}

// The probe at (40, 77) lands on edge 0, the curve from node 0 to node 1, so the cut adds a node
// at the snapped point that appears at both ends, turning three nodes into five.
TEST_F(WDPathEditingTest, CuttingAClosedPathOnAnEdgeKeepsTheCurve) {
    auto path = pathOf({curved({0, -20}, {0, 0}, {0, 20}), curved({60, 80}, {80, 80}, {100, 80}),
                        curved({100, 0}, {80, 0}, {60, 0})},
                       true);
    // Outline points taken before the cut, to be probed against the reopened path afterwards.
    const std::vector<gfx::Point> before = path->pathRef()->flattened(16).front();
    const auto hit = path->hitResultForPoint({40, 77}, 1, 3);
    ASSERT_EQ(hit->type(), WDPickEdge);
    EXPECT_EQ(hit->nodePosition(), 0u);

    path->cutAtPoint({40, 77}, 1, 0, false);
    const WDNodeList& nodes = *path->nodes();
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_FALSE(path->closed());
    EXPECT_NEAR(nodes.front()->anchorPoint()->x(), hit->snappedPoint().x, 1e-4);
    EXPECT_NEAR(nodes.back()->anchorPoint()->y(), hit->snappedPoint().y, 1e-4);
    EXPECT_EQ(nodes.front()->reflectionMode(), WDReflectionIndependent);
    // The same curve: every point of the old outline lies on the new one.
    auto reopened = path->copyPath();
    for (const gfx::Point p : before) {
        // At scale 100 the reach is a small fraction of a unit, so each old point must lie almost
        // exactly on the new curve for an edge hit.
        const auto probe = reopened->hitResultForPoint(p, 100, WDSnapEdges);
        EXPECT_EQ(probe->type(), WDPickEdge) << p.x << "," << p.y;
    }
}

// On an open path a cut or disconnect at either end returns nullptr, a miss returns the path, and
// a break in the middle returns the path but changes nothing.
TEST_F(WDPathEditingTest, OpenPathBreaksNeedAPenPath) {
    auto path = pathOf({corner(0, 0), corner(100, 0), corner(200, 0)});
    path->setPainting(owner);
    EXPECT_EQ(path->cutAtPoint({0, 0}, 1, 0, true), nullptr);   // first anchor
    EXPECT_EQ(path->cutAtPoint({200, 0}, 1, 0, true), nullptr); // last anchor
    EXPECT_EQ(path->cutAtPoint({500, 500}, 1, 0, true), path);  // nothing
    // Without a pen path to take the part after the break, nothing changes.
    EXPECT_EQ(path->cutAtPoint({100, 0}, 1, 0, true), path);
    EXPECT_EQ(path->cutAtPoint({50, 1}, 1, 0, true), path);
    // Disconnecting at a middle node returns the path unchanged; at the last node it returns
    // nullptr, as cutting at the last anchor does.
    EXPECT_EQ(path->disconnectAtNode((*path->nodes())[1], true), path);
    EXPECT_EQ(path->disconnectAtNode((*path->nodes())[2], true), nullptr);
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{0, 0}, {100, 0}, {200, 0}}));
    owner->endTurn();
    // None of the calls above recorded a step, the refused ones included.
    EXPECT_FALSE(owner->undo.canUndo());

    // A handle touch returns the path itself.
    auto handled = pathOf({curved({0, 0}, {0, 0}, {0, 60}), corner(100, 0), corner(200, 0)});
    (*handled->nodes())[0]->setSelected(true);
    // Node 0 is selected, so the probe at its out handle (0, 60) is taken as a handle touch and no
    // node is added.
    EXPECT_EQ(handled->cutAtPoint({0, 60}, 1, 0, true), handled);
    EXPECT_EQ(handled->nodes()->size(), 3u);

    // Disconnecting a closed path opens it after the node.
    auto square = numberedSquare();
    // Disconnecting at node 1 of a closed square gives the same rotation as uncloseAtIndex(1).
    EXPECT_EQ(square->disconnectWithPoint({10, 0}, 1, 0, false), square);
    EXPECT_EQ(anchorsOf(*square), (std::vector<gfx::Point>{{20, 30}, {30, 30}, {0, 0}, {10, 0}}));
}

// Nodes to move are found by value: reorderToLastNode with (10, 0) rotates that node to the end,
// then reorderToFirstNode with (30, 30) rotates that one to the front, and two undos restore the
// start.
TEST_F(WDPathEditingTest, ReorderingKeepsOneUndoStep) {
    auto path = numberedSquare();
    path->setPainting(owner);
    path->reorderToLastNode(corner(10, 0), true);
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{20, 30}, {30, 30}, {0, 0}, {10, 0}}));
    path->reorderToFirstNode(corner(30, 30), true);
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{30, 30}, {0, 0}, {10, 0}, {20, 30}}));
    owner->undo.undo();
    owner->undo.undo();
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{0, 0}, {10, 0}, {20, 30}, {30, 30}}));

    auto open = pathOf({curved({0, 0}, {0, 0}, {5, 5}), corner(10, 0)});
    open->setPainting(owner);
    open->reverseNodes(true);
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*open), (std::vector<gfx::Point>{{10, 0}, {0, 0}}));
    // Reversing swaps each node's handles: node 0's out point (5, 5) becomes the in point of the
    // node now at index 1.
    EXPECT_EQ((*open->nodes())[1]->inPoint()->CGPoint(), (gfx::Point{5, 5}));
    owner->undo.undo();
    EXPECT_EQ((*open->nodes())[0]->outPoint()->CGPoint(), (gfx::Point{5, 5}));
}

TEST_F(WDPathEditingTest, PressuresStepUpWithoutReachingTheEnd) {
    auto path = numberedSquare();
    // Four nodes from 0 to 1 step by (1 − 0) / 4 = 0.25, so node k gets 0.25·k and the last stops
    // at 0.75.
    path->setPressFrom(0, 1);
    std::vector<float> pressures;
    for (const auto& node : *path->nodes())
        pressures.push_back(node->anchorPressure());
    EXPECT_EQ(pressures, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
}

TEST_F(WDPathEditingTest, MovesTouchTheSelectedNodesWhenThereAreAny) {
    auto path = numberedSquare();
    path->setPainting(owner);
    (*path->nodes())[1]->setSelected(true);
    // Only selected node 1 moves: (10, 0) plus (5, 5) gives (15, 5).
    path->moveWithVectorOnlySelectedUndoable({5, 5}, true, true);
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{0, 0}, {15, 5}, {20, 30}, {30, 30}}));
    // This call, given false, shifts all four anchors by 1 in x, node 1 included.
    path->transformOnlySelected(gfx::AffineTransform::translation(1, 0), false);
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{1, 0}, {16, 5}, {21, 30}, {31, 30}}));
    // One undo returns all four anchors to their starting places, the unrecorded shift included.
    owner->undo.undo();
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{0, 0}, {10, 0}, {20, 30}, {30, 30}}));
}

TEST_F(WDPathEditingTest, SelectionQueries) {
    auto path = numberedSquare();
    EXPECT_FALSE(path->hasAllNodesSelected());
    // A path with no nodes reports all nodes selected.
    EXPECT_TRUE(WDPath::create()->hasAllNodesSelected());
    EXPECT_EQ(path->selectedPath(), nullptr);
    (*path->nodes())[1]->setSelected(true);
    EXPECT_EQ(anchorsOf(*pathOf({})), std::vector<gfx::Point>{});
    // On a closed path the unselected nodes are listed from the one after the selection, wrapping
    // round: 2, 3, 0.
    const WDNodeList rest = path->unselectNodes();
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0]->anchorPoint()->CGPoint(), (gfx::Point{20, 30}));
    EXPECT_EQ(rest[1]->anchorPoint()->CGPoint(), (gfx::Point{30, 30}));
    EXPECT_EQ(rest[2]->anchorPoint()->CGPoint(), (gfx::Point{0, 0}));
    path->setClosedQuiet(false);
    // Once open, the list starts at node 0 instead.
    EXPECT_EQ(path->unselectNodes()[0]->anchorPoint()->CGPoint(), (gfx::Point{0, 0}));

    // A run of selected nodes loses its outer handles and stays open.
    auto curve = pathOf({curved({0, 0}, {0, 0}, {0, 5}), curved({5, 5}, {10, 0}, {15, -5}),
                         curved({20, 5}, {20, 0}, {20, -5})},
                        true);
    (*curve->nodes())[1]->setSelected(true);
    (*curve->nodes())[2]->setSelected(true);
    // Nodes 1 and 2 form the selected run; the piece starts at node 1 without its in handle and
    // stays open even though the source is closed.
    const auto piece = curve->selectedPath();
    ASSERT_TRUE(piece);
    EXPECT_FALSE(piece->closed());
    ASSERT_EQ(piece->nodes()->size(), 2u);
    EXPECT_FALSE((*piece->nodes())[0]->hasInPoint());
    EXPECT_TRUE((*piece->nodes())[0]->hasOutPoint());
    curve->selectAllNodes();
    EXPECT_TRUE(curve->selectedPath()->closed());
}

// --- Hit testing -------------------------------------------------------------

TEST_F(WDPathEditingTest, HitToleranceIs35ScreenPoints) {
    auto path = pathOf({corner(0, 0)});
    // (14.2, 14.2) is about 20.1 from the anchor, beyond 35 screen points at scale 2, or 17.5
    // units; (5, 5), about 7.1 away, is within reach.
    EXPECT_EQ(path->hitResultForPoint({14.2, 14.2}, 2, 3)->type(), WDPickNothing); // 20 away
    const auto hit = path->hitResultForPoint({5, 5}, 2, 3);
    EXPECT_EQ(hit->type(), WDPickAnchor);
    EXPECT_EQ(hit->element(), path);
    EXPECT_FALSE(hit->snapped());
    // An empty path hits nothing, even with every flag in the mask set.
    EXPECT_EQ(WDPath::create()->hitResultForPoint({0, 0}, 1, 0xff)->type(), WDPickNothing);
}

TEST_F(WDPathEditingTest, ASelectedNodesHandleBeatsAnEquallyNearAnchor) {
    // Node 0's out handle at (10, 0) and node 1's anchor at (20, 0): the
    // probe at (15, 0) is 5 from both.
    auto path = pathOf({curved({0, 0}, {0, 0}, {10, 0}), corner(20, 0), corner(20, 50)});
    // While node 0 is unselected its handle is not a candidate, so node 1's anchor, 5 away, is the
    // hit.
    EXPECT_EQ(path->hitResultForPoint({15, 0}, 1, 3)->type(), WDPickAnchor); // handle unselected
    (*path->nodes())[0]->setSelected(true);
    // Once node 0 is selected its out handle, also 5 away, wins the tie.
    const auto hit = path->hitResultForPoint({15, 0}, 1, 3);
    EXPECT_EQ(hit->type(), WDPickOutHandle);
    EXPECT_EQ(hit->nodePosition(), 0u);
    EXPECT_EQ(hit->distance(), 5);
    // A nearer anchor still wins.
    EXPECT_EQ(path->hitResultForPoint({16, 0}, 1, 3)->type(), WDPickAnchor);
    EXPECT_EQ(path->hitResultForPoint({16, 0}, 1, 3)->nodePosition(), 1u);
}

TEST_F(WDPathEditingTest, TheFirstEdgeThatHitsWins) {
    // Edges 0 (y = 0) and 1 (y = 10, going back): a probe at y = 8 is
    // nearer edge 1 but hits edge 0.
    auto path = pathOf({corner(0, 0), corner(200, 0), corner(200, 10), corner(0, 10)});
    const auto hit = path->hitResultForPoint({100, 4}, 1, WDSnapEdges);
    EXPECT_EQ(hit->type(), WDPickEdge);
    EXPECT_EQ(hit->nodePosition(), 0u);
    // Edge 0 is tried first and 8 is within reach at scale 1, so the snapped point is its foot
    // (100, 0) and the distance is 8.
    const auto near = path->hitResultForPoint({100, 8}, 1, WDSnapEdges);
    EXPECT_EQ(near->nodePosition(), 0u);
    EXPECT_TRUE(near->snapped());
    EXPECT_NEAR(near->snappedPoint().x, 100, 0.5);
    EXPECT_NEAR(near->snappedPoint().y, 0, 1e-6);
    EXPECT_NEAR(near->distance(), 8, 0.5);
}

TEST_F(WDPathEditingTest, FillIsHitOnlyInsideClosedPathsWithTheFillFlag) {
    auto square = pathOf({corner(0, 0), corner(200, 0), corner(200, 200), corner(0, 200)}, true);
    // The 3 mask without WDSnapFill finds nothing at the centre, away from every edge and anchor.
    EXPECT_EQ(square->hitResultForPoint({100, 100}, 1, 3)->type(), WDPickNothing);
    EXPECT_EQ(square->hitResultForPoint({100, 100}, 1, WDSnapFill)->type(), WDPickFill);
    square->setClosedQuiet(false);
    // Opened, the same square has no fill to hit.
    EXPECT_EQ(square->hitResultForPoint({100, 100}, 1, WDSnapFill)->type(), WDPickNothing);
}

TEST_F(WDPathEditingTest, SnappingTakesTheFirstAnchorThenEdges) {
    auto path = pathOf({corner(0, 0), corner(10, 0), corner(100, 0)});
    // Anchors 0 and 1 are about 6.1 and 4.1 away, both within reach, and anchor 0 is returned.
    const auto snap = path->snappedPoint({6, 1}, 1, 81);
    EXPECT_EQ(snap->type(), WDPickAnchor);
    EXPECT_EQ(snap->nodePosition(), 0u); // first within reach, not the nearest
    EXPECT_EQ(snap->snappedPoint(), (gfx::Point{0, 0}));
    EXPECT_EQ(path->snappedPoint({60, 3}, 1, 81)->type(), WDPickNothing); // anchors only
    EXPECT_EQ(path->snappedPoint({60, 3}, 1, WDSnapEdges)->type(), WDPickEdge);

    auto first = WDPickResult::pickResult();
    first->setType(WDPickEdge);
    first->setNodePosition(1);
    auto other = WDPickResult::pickResult();
    other->setType(WDPickEdge);
    other->setNodePosition(1);
    // An edge pick and an empty pick both go into the list, giving 2 entries.
    path->longPick(first);
    path->longPick(WDPickResult::pickResult());
    EXPECT_EQ(path->pickEdges().size(), 2u);
    // other carries the same type and node position as first, and long-picking it drops the count
    // from 2 to 1.
    path->longPick(other);
    EXPECT_EQ(path->pickEdges().size(), 1u);
    // A plain pick of nullptr empties the list.
    path->pick(nullptr);
    EXPECT_TRUE(path->pickEdges().empty());
}

} // namespace
