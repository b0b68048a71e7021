/*
 * Exercises compound pen paths: an ordered list of subpaths whose editing path is kept on top. The
 * tests check the notifications, change records and undo actions that reach a fake owner, and
 * snapshots whose subpaths are matched by uuid. They also cover deleting, connecting, cutting and
 * disconnecting subpaths, along with copying, coding, hit testing, fill masks, conversion from a
 * platform path, and transforms. The fixture registers the coded classes and creates a fresh owner
 * for each test. settle waits for background writes of removed paths and of fragments, then drains
 * the run loop. This lets undo groups close and on-disk snapshots exist before the tests check
 * them.
 */
#include "geometry/WDCompoundPath.h"
#include "document/CodedClasses.h"
#include "document/WDJSONCoder.h"
#include "document/WDPathFragment.h"
#include "geometry/WDPathTransformer.h"
#include "geometry/WDPickResult.h"
#include "geometry/tests/FakePenPathOwner.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<WDBezierNode> corner(double x, double y) {
    return WDBezierNode::bezierNodeWithCGAnchorPoint({x, y});
}

std::shared_ptr<WDBezierNode> curved(gfx::Point in, gfx::Point anchor, gfx::Point out) {
    return WDBezierNode::bezierNodeWithCGInPoint(in, anchor, out);
}

std::shared_ptr<WDPath> pathOf(std::initializer_list<std::shared_ptr<WDBezierNode>> nodes,
                               bool closed = false) {
    // The node list is shared into the path, and closing is set with the quiet setter.
    auto path = WDPath::pathWithNodes(std::make_shared<WDNodeList>(nodes));
    path->setClosedQuiet(closed);
    return path;
}

std::vector<gfx::Point> anchorsOf(WDPath& path) {
    std::vector<gfx::Point> anchors;
    for (const auto& node : *path.nodes())
        anchors.push_back(node->anchorPoint()->CGPoint());
    return anchors;
}

class WDCompoundPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCodedClasses();
        owner = FakePenPathOwner::create();
    }
    // Settling here keeps one test's background writes and queued run-loop work out of the next
    // test.
    void TearDown() override { settle(); }

    static void settle() {
        // The waits come before draining the run loop, so the work they finish is done before the
        // queued turn runs.
        WDPath::waitForFrozenWrites();
        WDPathFragment::waitForWrites();
        sys::RunLoop::main().runUntilIdle();
    }

    // A pen path in the fake painting, holding the paths, none editing.
    std::shared_ptr<WDCompoundPath> inPainting(const WDPathList& paths) {
        auto compound = WDCompoundPath::compoundPathWithSubPaths(paths);
        compound->setPainting(owner);
        return compound;
    }

    // Collects the changedType of each changed notification, with 0 when the key is missing.
    std::vector<int64_t> changedTypes() const {
        std::vector<int64_t> types;
        for (const auto& entry : owner->posted)
            if (entry.name == "WDCompoundPathChangedNotification")
                types.push_back(entry.userInfo.get("changedType").int64Value().value_or(0));
        return types;
    }

    std::shared_ptr<FakePenPathOwner> owner;
};

TEST_F(WDCompoundPathTest, AddingPostsInTheOrderOfEachForm) {
    auto compound = inPainting({});
    auto first = pathOf({corner(0, 0)});
    // On an empty compound, the first added path becomes the editing path and takes the painting
    // and super path. The activated notification comes before the changed one.
    compound->addSubpath(first);
    EXPECT_EQ(owner->postedNames(),
              (std::vector<std::string>{"WDCompoundPathSubPathActivatedNotification",
                                        "WDCompoundPathChangedNotification"}));
    EXPECT_EQ(owner->posted[0].userInfo.get("active"), sys::Value(true));
    EXPECT_EQ(compound->editingPath(), first);
    EXPECT_EQ(first->painting(), owner);
    EXPECT_EQ(first->superPath(), compound);

    owner->posted.clear();
    // Inserting at index 0 posts in the other order, and the active index ends at 1, the top of
    // two subpaths.
    compound->addSubpathAtIndex(pathOf({corner(1, 1)}), 0);
    EXPECT_EQ(owner->postedNames(),
              (std::vector<std::string>{"WDCompoundPathChangedNotification",
                                        "WDCompoundPathSubPathActivatedNotification"}));
    EXPECT_EQ(compound->activeIndex(), 1);

    // Suppressing, or outside a painting: nothing is posted or recorded.
    owner->posted.clear();
    owner->suppressing = true;
    compound->addSubpath(pathOf({corner(2, 2)}));
    EXPECT_TRUE(owner->posted.empty());
    // A compound outside a painting has no owner, so adds and removes go through with nothing
    // posted.
    auto loose = WDCompoundPath::create();
    loose->addSubpath(pathOf({corner(3, 3)}));
    loose->removeSubpath(loose->editingPath());
    EXPECT_FALSE(loose->hasSubpaths());
}

TEST_F(WDCompoundPathTest, RemovingTheEditingPathFreezesItAndUndoPutsItBack) {
    auto bottom = pathOf({corner(0, 0), corner(5, 5)});
    auto top = pathOf({corner(10, 10), corner(20, 20)});
    auto compound = inPainting({bottom, top});
    compound->setEditingPath(top);
    // Ending the turn and clearing the undo stack leaves only the removal to undo.
    owner->endTurn();
    owner->undo.removeAllActions();

    // After the editing path is removed, there is no editing path, but the active index still
    // reads 1 and the path is deselected.
    compound->removeSubpath(top);
    owner->endTurn();
    EXPECT_EQ(compound->editingPath(), nullptr);
    EXPECT_EQ(compound->activeIndex(), 1);
    EXPECT_FALSE(top->selected());
    settle();
    EXPECT_TRUE(top->cachedFilename()); // its nodes wait on disk

    // Undo puts the path back on top as the editing path, with its anchors read back and its cache
    // file dropped.
    owner->undo.undo();
    EXPECT_EQ(compound->editingPath(), top);
    EXPECT_EQ(compound->subpaths().back(), top);
    EXPECT_EQ(anchorsOf(*top), (std::vector<gfx::Point>{{10, 10}, {20, 20}}));
    EXPECT_FALSE(top->cachedFilename());
}

TEST_F(WDCompoundPathTest, EditingPathRules) {
    auto a = pathOf({corner(0, 0)}), b = pathOf({corner(1, 1)});
    auto compound = inPainting({a, b});
    // Making a the editing path moves it to the top, so the active index becomes 1, and selects
    // it.
    compound->setEditingPath(a);
    EXPECT_EQ(compound->subpaths().back(), a);
    EXPECT_EQ(compound->activeIndex(), 1);
    EXPECT_TRUE(a->selected());

    // The current editing path again, with nothing selected: selected,
    // without a notification.
    a->setSelected(false);
    owner->posted.clear();
    compound->setEditingPath(a);
    EXPECT_TRUE(a->selected());
    EXPECT_TRUE(owner->posted.empty());

    // A path outside the list is ignored, and the editing path stays a.
    compound->setEditingPath(pathOf({corner(9, 9)})); // not a subpath
    EXPECT_EQ(compound->editingPath(), a);

    b->setSelected(true);
    // Returns true because b was deselected.
    EXPECT_TRUE(compound->deselectSunPathsWithoutActive());
    EXPECT_FALSE(b->selected());
    // Deactivating clears the editing path and sets the index to −1. The last notification carries
    // active false and no path key.
    compound->deactivate();
    EXPECT_EQ(compound->editingPath(), nullptr);
    EXPECT_EQ(compound->activeIndex(), -1);
    EXPECT_EQ(owner->posted.back().userInfo.get("active"), sys::Value(false));
    EXPECT_FALSE(owner->posted.back().userInfo.contains("path"));
}

TEST_F(WDCompoundPathTest, SnapshotsMatchSubpathsByIdentity) {
    auto a = pathOf({corner(0, 0)}), b = pathOf({corner(1, 1)});
    auto compound = inPainting({a, b});
    compound->setEditingPath(b);
    const sys::Dictionary data = compound->fragmentData();
    EXPECT_EQ(data.get("paths").array()->size(), 2u);
    EXPECT_EQ(data.get("activeIndex").int64Value(), 1);

    // A snapshot without b and with a stranger: b leaves, the stranger
    // comes in on top; activeIndex −1 leaves the editing path alone.
    auto stranger = pathOf({corner(7, 7), corner(8, 8)});
    sys::Dictionary changed = data;
    changed.set("paths",
                sys::Array{sys::Value(a->fragmentData()), sys::Value(stranger->fragmentData())});
    changed.set("activeIndex", -1);
    compound->setFragmentQuiet(WDPathFragment::pathFragmentWithData(changed, false));
    // a is kept as the same object, while the stranger comes in as a new object with the same uuid
    // and this compound as its parent.
    ASSERT_EQ(compound->subpathCount(), 2u);
    EXPECT_EQ(compound->subpaths()[0], a);
    EXPECT_EQ(compound->subpaths()[1]->uuid(), stranger->uuid());
    EXPECT_EQ(compound->subpaths()[1]->superPath(), compound);
    EXPECT_FALSE(compound->containSubpath(b));
    EXPECT_EQ(compound->editingPath(), nullptr); // it left the list
}

TEST_F(WDCompoundPathTest, AnEqualSnapshotStillPostsAndRecords) {
    auto compound = inPainting({pathOf({corner(0, 0)})});
    // An equal snapshot changes nothing and returns false, yet it still posts changed type 2,
    // records one change and activates the pen path. It leaves no undo action.
    EXPECT_FALSE(compound->setFragment(compound->fragment(), true));
    EXPECT_EQ(changedTypes(), (std::vector<int64_t>{2}));
    EXPECT_EQ(owner->anyChanges, 1);
    ASSERT_EQ(owner->activated.size(), 1u);
    EXPECT_EQ(owner->activated[0], compound);
    owner->endTurn();
    EXPECT_FALSE(owner->undo.canUndo());

    // A subpath snapshot that differs only in its selection: nothing
    // applied, yet the pen path hears of it.
    auto path = compound->subpaths()[0];
    sys::Dictionary data = path->fragmentData();
    data.set("selected", !path->selected());
    owner->posted.clear();
    EXPECT_FALSE(path->setFragment(WDPathFragment::pathFragmentWithData(data, false), false));
    ASSERT_EQ(owner->postedNames(),
              (std::vector<std::string>{"WDCompoundSubPathChangedNotification"}));
    // The subpath's notification carries changed type 3.
    EXPECT_EQ(owner->posted[0].userInfo.get("changedType").int64Value(), 3);
    EXPECT_EQ(compound->subpathCount(), 1u);
}

TEST_F(WDCompoundPathTest, DeleteSelectedCases) {
    // Nothing selected: nothing deleted, every subpath selected, NO.
    auto a = pathOf({corner(0, 0), corner(5, 0)}), b = pathOf({corner(0, 9), corner(5, 9)});
    auto compound = inPainting({a, b});
    // The first call only selects every subpath and returns false.
    EXPECT_FALSE(compound->deleteSelected(true));
    EXPECT_EQ(compound->subpathCount(), 2u);
    EXPECT_TRUE(a->selected() && b->selected());

    // The editing path with no node selected: first all its nodes, then it.
    compound->setEditingPath(b);
    // Two steps: the first call selects all of the editing path's nodes, and the second deletes
    // that path and sets the active index to −1.
    EXPECT_FALSE(compound->deleteSelected(true));
    EXPECT_TRUE(b->hasAllNodesSelected());
    EXPECT_TRUE(compound->deleteSelected(true));
    EXPECT_FALSE(compound->containSubpath(b));
    EXPECT_EQ(compound->activeIndex(), -1);
    owner->endTurn();
    settle(); // the undo snapshot is read back from its file
    owner->undo.undo();
    EXPECT_EQ(compound->subpathCount(), 2u);
    // The restored path is compared by uuid, since it is rebuilt from the snapshot.
    EXPECT_EQ(compound->editingPath()->uuid(), b->uuid());

    // A closed N0–N3 with N1 selected leaves the open N2, N3, N0.
    auto square = pathOf({corner(0, 0), corner(10, 0), corner(10, 10), corner(0, 10)}, true);
    auto other = inPainting({square});
    square->setSelected(true);
    (*square->nodes())[1]->setSelected(true);
    // Deleting the selected node N1 opens the ring, and the path then starts at N2: (10,10),
    // (0,10), (0,0).
    EXPECT_TRUE(other->deleteSelected(true));
    EXPECT_FALSE(square->closed());
    EXPECT_EQ(anchorsOf(*square), (std::vector<gfx::Point>{{10, 10}, {0, 10}, {0, 0}}));
}

TEST_F(WDCompoundPathTest, ConnectingJoinsEndsAndDropsTheOther) {
    // q's nodes are appended to p either in their own order or reversed. Reversing swaps handles,
    // so the node at (20,10) takes its old out (20,15) as its in. Either way q leaves the
    // compound, two changes are recorded, and one undo restores both paths.
    for (const bool atFirst : {true, false}) {
        auto p = pathOf({corner(0, 0), curved({5, 0}, {10, 0}, {15, 0})});
        auto q = pathOf({curved({20, 5}, {20, 10}, {20, 15}), corner(30, 30)});
        auto compound = inPainting({p, q});
        owner->anyChanges = 0;
        compound->connectPath(p, q, atFirst, true);
        EXPECT_FALSE(compound->containSubpath(q));
        EXPECT_EQ(compound->editingPath(), p);
        EXPECT_EQ(owner->anyChanges, 2);
        const WDNodeList& nodes = *p->nodes();
        ASSERT_EQ(nodes.size(), 4u);
        if (atFirst) {
            EXPECT_EQ(anchorsOf(*p),
                      (std::vector<gfx::Point>{{0, 0}, {10, 0}, {20, 10}, {30, 30}}));
        } else {
            EXPECT_EQ(anchorsOf(*p),
                      (std::vector<gfx::Point>{{0, 0}, {10, 0}, {30, 30}, {20, 10}}));
            EXPECT_EQ(nodes[3]->inPoint()->CGPoint(), (gfx::Point{20, 15})); // flipped
        }
        owner->endTurn();
        owner->undo.undo();
        EXPECT_EQ(compound->subpathCount(), 2u);
        EXPECT_EQ(p->nodes()->size(), 2u);
    }
}

TEST_F(WDCompoundPathTest, OpenPathBreaksHandTheRestToANewSubpath) {
    // Five anchors in a zigzag, each with horizontal handles 10 to either side.
    const std::initializer_list<gfx::Point> anchors = {
        {0, 0}, {50, 40}, {100, 0}, {150, 40}, {200, 0}};
    const auto build = [&] {
        WDNodeList nodes;
        for (const gfx::Point a : anchors)
            nodes.push_back(curved({a.x - 10, a.y}, a, {a.x + 10, a.y}));
        return WDPath::pathWithNodes(std::make_shared<WDNodeList>(nodes));
    };
    auto path = build();
    // The curve is flattened before cutting, so it can be compared with the two pieces afterwards.
    const auto before = path->pathRef()->flattened(8).front();
    auto compound = inPainting({path});
    compound->setEditingPath(path);
    owner->endTurn();
    owner->undo.removeAllActions();

    // (75,20) lies on the edge after node 1, between (50,40) and (100,0).
    const auto hit = path->hitResultForPoint({75, 20}, 4, 3);
    ASSERT_EQ(hit->type(), WDPickEdge);
    ASSERT_EQ(hit->nodePosition(), 1u);
    // The cut leaves 3 nodes here and 4 in the new piece: the 5 anchors plus one new node on each
    // side of the cut. The piece runs in reverse from (200,0) with its handles swapped, so its
    // first in handle is the old out (210,0).
    const auto piece = path->cutAtPoint({75, 20}, 4, 0, true);
    ASSERT_TRUE(piece && piece != path);
    EXPECT_EQ(compound->subpathCount(), 2u);
    ASSERT_EQ(path->nodes()->size(), 3u);
    ASSERT_EQ(piece->nodes()->size(), 4u);
    EXPECT_EQ(anchorsOf(*piece)[0], (gfx::Point{200, 0}));
    EXPECT_EQ(anchorsOf(*piece)[2], (gfx::Point{100, 0}));
    EXPECT_EQ((*piece->nodes())[0]->inPoint()->CGPoint(), (gfx::Point{210, 0}));
    // Both pieces draw the old curve.
    for (const gfx::Point p : before) {
        const bool onEither = path->hitResultForPoint(p, 50, WDSnapEdges)->type() == WDPickEdge ||
                              piece->hitResultForPoint(p, 50, WDSnapEdges)->type() == WDPickEdge;
        EXPECT_TRUE(onEither) << p.x << "," << p.y;
    }
    owner->endTurn();
    owner->undo.undo();
    ASSERT_EQ(compound->subpathCount(), 1u);
    EXPECT_EQ(anchorsOf(*compound->subpaths()[0]), std::vector<gfx::Point>(anchors));

    // Scissors on an inner anchor, and disconnect.
    auto again = build();
    auto second = inPainting({again});
    // Cutting at the anchor (100,0) ends both pieces there. The kept piece's node loses its out
    // handle, and the reversed piece's node takes that handle, (110,0), as its in.
    const auto cut = again->cutAtPoint({100, 0}, 1, 0, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(anchorsOf(*again), (std::vector<gfx::Point>{{0, 0}, {50, 40}, {100, 0}}));
    EXPECT_EQ(anchorsOf(*cut), (std::vector<gfx::Point>{{200, 0}, {150, 40}, {100, 0}}));
    EXPECT_FALSE((*again->nodes())[2]->hasOutPoint());
    EXPECT_EQ((*cut->nodes())[2]->inPoint()->CGPoint(), (gfx::Point{110, 0}));

    // Disconnecting at node 0 keeps only that node. The rest becomes a new subpath, selected and
    // parented to the second compound.
    const auto split = again->disconnectAtNode((*again->nodes())[0], true);
    ASSERT_TRUE(split && split != again);
    EXPECT_EQ(anchorsOf(*again), (std::vector<gfx::Point>{{0, 0}}));
    EXPECT_EQ(anchorsOf(*split), (std::vector<gfx::Point>{{50, 40}, {100, 0}}));
    EXPECT_TRUE(split->selected());
    EXPECT_EQ(split->superPath(), second);
}

TEST_F(WDCompoundPathTest, ListReplacementsAndClear) {
    auto a = pathOf({corner(0, 0)}), b = pathOf({corner(1, 1)});
    auto compound = inPainting({a, b});
    compound->setEditingPath(b);
    owner->endTurn();
    owner->undo.removeAllActions();

    // clear with an editing path that has nodes removes only that one.
    compound->clear();
    EXPECT_EQ(compound->subpaths(), WDPathList{a});
    owner->endTurn();
    // Without an editing path it empties the list, undoably.
    compound->clear();
    EXPECT_FALSE(compound->hasSubpaths());
    owner->endTurn();
    settle();
    // The first undo brings a back from its file, and the second restores both paths with b
    // editing.
    owner->undo.undo();
    EXPECT_EQ(compound->subpaths(), WDPathList{a});
    EXPECT_EQ(anchorsOf(*a), (std::vector<gfx::Point>{{0, 0}})); // back from its file
    owner->undo.undo();
    EXPECT_EQ(compound->subpathCount(), 2u);
    EXPECT_EQ(compound->editingPath(), b);

    // Removing a list that holds the editing path clears it, and one undo restores both.
    compound->removeSubpaths({a, b});
    EXPECT_EQ(compound->editingPath(), nullptr);
    owner->endTurn();
    owner->undo.undo();
    EXPECT_EQ(compound->subpathCount(), 2u);

    // Copies keep identities and leave owner and painting behind.
    compound->deselectAllSubPaths();
    a->setSelected(true);
    (*a->nodes())[0]->setSelected(true);
    // Only the selected subpath a is copied, keeping its uuid but without a super path.
    const auto copy = compound->selectedCopy();
    ASSERT_EQ(copy->subpathCount(), 1u);
    EXPECT_EQ(copy->subpaths()[0]->uuid(), a->uuid());
    EXPECT_EQ(copy->subpaths()[0]->superPath(), nullptr);
    EXPECT_EQ(compound->copyCompound()->subpathCount(), 2u);
    // Activating index 0 moves that path to the top as the editing path.
    compound->activateSubpathAtIndex(0);
    EXPECT_EQ(compound->editingPath(), compound->subpaths().back());
}

TEST_F(WDCompoundPathTest, Queries) {
    auto empty = WDCompoundPath::create();
    // An empty compound counts as clear, has null bounds, and does not report all paths selected.
    EXPECT_FALSE(empty->hasAllPathsSelected());
    EXPECT_TRUE(empty->isClear());
    EXPECT_TRUE(empty->bounds().isNull());

    auto single = pathOf({corner(0, 0)}, true);
    auto open = pathOf({corner(0, 0), corner(100, 0), corner(0, 50)});
    auto compound = inPainting({single, open});
    // The expectations count neither the closed one-node path nor the open path as closed.
    EXPECT_TRUE(compound->closedSubPaths().empty());
    EXPECT_FALSE(compound->hasClosePaths());
    EXPECT_EQ(compound->lastPath(), open);
    EXPECT_EQ(compound->pathOfUuid(single->uuid()), single);

    auto one = inPainting({pathOf({corner(0, 0), corner(100, 0), corner(0, 50)})});
    EXPECT_EQ(one->center(), one->subpaths()[0]->center());

    // The stored form keeps the subpaths, and nothing of the editing path.
    compound->setEditingPath(single);
    // The coded copy drops the editing path and re-parents the decoded subpaths to the copy.
    auto decoded = std::dynamic_pointer_cast<WDCompoundPath>(WDJSONCoder::copy(compound, true));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->subpathCount(), 2u);
    EXPECT_EQ(decoded->editingPath(), nullptr);
    EXPECT_EQ(decoded->lastPath(), decoded->subpaths().back());
    EXPECT_EQ(decoded->subpaths()[0]->superPath(), decoded);
    sys::Dictionary archive;
    compound->encodeWithCoder(archive);
    EXPECT_EQ(WDCompoundPath::initWithCoder(archive)->subpathCount(), 2u);
}

TEST_F(WDCompoundPathTest, PickingPrefersTheHigherSubpathOnATie) {
    auto low = pathOf({corner(0, 0), corner(100, 0)});
    auto high = pathOf({corner(0, 10), corner(100, 10)});
    auto compound = inPainting({low, high});
    // (50,5) is equally far from y = 0 and y = 10, and the later, higher subpath wins the tie. At
    // (50,3) the lower line is nearer.
    const auto hit = compound->hitResultForPoint({50, 5}, 1, WDSnapEdges);
    EXPECT_EQ(hit->element(), high);
    EXPECT_EQ(compound->hitResultForPoint({50, 3}, 1, WDSnapEdges)->element(), low);
    // 18 points outside the control bounds at zoom 1.
    EXPECT_EQ(compound->hitResultForPoint({50, 28}, 1, 0xff)->type(), WDPickNothing);
    EXPECT_EQ(compound->snappedPoint({1, 9}, 1, 1)->element(), high);
}

TEST_F(WDCompoundPathTest, FillMasksAndBounds) {
    auto open = pathOf({corner(0, 0), corner(5, 0)});
    // The filling bounds span from the open path's (0,0) to the rectangle's far corner at
    // (150,150).
    auto closed = WDPath::pathWithRect({100, 100, 50, 50});
    auto compound = inPainting({open, closed});
    EXPECT_EQ(compound->fillingBounds(), (gfx::Rect{0, 0, 150, 150}));
    ASSERT_TRUE(compound->fillingImageWithSize({10.7, 3.2}, {}));
    EXPECT_EQ(compound->fillingImageWithSize({10.7, 3.2}, {})->size(), 120u);
    // Once a subpath is selected, no filling image is made. With the open path editing, the "any"
    // forms give nothing and zero bounds, and with the closed rectangle editing they give its
    // bounds.
    open->setSelected(true);
    EXPECT_FALSE(compound->fillingImageWithSize({10, 10}, {}));
    compound->setEditingPath(open);
    EXPECT_FALSE(compound->anyFillingImageWithSize({10, 10}, {}));
    EXPECT_EQ(compound->anyFillingBounds(), (gfx::Rect{0, 0, 0, 0}));
    compound->setEditingPath(closed);
    EXPECT_EQ(compound->anyFillingBounds(), closed->bounds());
    EXPECT_TRUE(compound->anyFillingImageWithSize({10, 10}, {}));
}

TEST_F(WDCompoundPathTest, ConversionFromAPlatformPath) {
    gfx::Path source;
    source.moveTo({0, 0});
    source.curveTo({10, 0}, {20, 10}, {20, 20});
    source.closeSubpath();
    source.lineTo({50, 50}); // after a close without a move: dropped
    auto compound = WDCompoundPath::compoundPathWithCGMutablePath(source);
    ASSERT_EQ(compound->subpathCount(), 1u);
    const auto path = compound->subpaths()[0];
    EXPECT_TRUE(path->closed());
    ASSERT_EQ(path->nodes()->size(), 2u);
    // The curve's first control becomes the first node's out handle and its second control the
    // second node's in handle. Each of the other handles sits on its own anchor.
    EXPECT_TRUE((*path->nodes())[0]->isEqual(*curved({0, 0}, {0, 0}, {10, 0})));
    EXPECT_TRUE((*path->nodes())[1]->isEqual(*curved({20, 10}, {20, 20}, {20, 20})));
    EXPECT_EQ(compound->editingPath(), nullptr);
}

TEST_F(WDCompoundPathTest, MovesMergesAndTheTransformer) {
    auto a = pathOf({corner(0, 0)}), b = pathOf({corner(10, 0)});
    auto compound = inPainting({a, b});
    // Both paths move by (1,0).
    compound->transformOnlySelected(gfx::AffineTransform::translation(1, 0), true);
    EXPECT_EQ(anchorsOf(*a)[0], (gfx::Point{1, 0}));
    EXPECT_EQ(anchorsOf(*b)[0], (gfx::Point{11, 0}));

    auto other = WDCompoundPath::compoundPathWithSubPaths({pathOf({corner(5, 5)})});
    // Merging adds the other compound's subpath, and one undo takes it out again.
    compound->merge(other);
    EXPECT_EQ(compound->subpathCount(), 3u);
    owner->endTurn();
    owner->undo.undo();
    EXPECT_EQ(compound->subpathCount(), 2u);

    auto transformer = WDPathTransformer::transformerForPath(compound);
    // Each transform applies to the state when the transformer was made, not on top of the last
    // one. So b's (11,0) ends at 3·11 = 33 rather than 66, and one undo after done returns it to
    // (11,0).
    transformer->transformOnlySelected(gfx::AffineTransform::scale(2, 2), true);
    transformer->transformOnlySelected(gfx::AffineTransform::scale(3, 3), true);
    transformer->done();
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*compound->subpaths()[1])[0], (gfx::Point{33, 0}));
    owner->undo.undo();
    EXPECT_EQ(anchorsOf(*compound->subpaths()[1])[0], (gfx::Point{11, 0}));
}

} // namespace
