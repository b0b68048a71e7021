/*
 * Exercises a painting's list of pen paths: adding, inserting, removing, activating, moving,
 * merging and duplicating them, the notifications each step posts, the undo steps it registers,
 * and how pen paths survive coding and copying. Every test gets a fresh 16×16 painting.
 * `threePaths` fills it with three one-segment paths offset along x, so anchors tell them apart,
 * and `PenRecorder` captures every pen-path notification so its order, user info and sender can be
 * compared. `settle` waits for background path writes and ends the turn before anchors or frozen
 * files are checked. `undoSteps` ends the turn before counting undo actions.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "document/CodedClasses.h"
#include "document/WDDictionaryDecoder.h"
#include "document/WDJSONCoder.h"
#include "document/WDPathFragment.h"
#include "geometry/WDCompoundPath.h"

#include <gtest/gtest.h>

namespace {

using namespace painttest;

// Builds one path whose nodes sit at the given anchors, in order.
std::shared_ptr<WDPath> pathOf(std::initializer_list<gfx::Point> anchors) {
    auto nodes = std::make_shared<WDNodeList>();
    for (const auto& anchor : anchors)
        nodes->push_back(WDBezierNode::bezierNodeWithCGAnchorPoint(anchor));
    return WDPath::pathWithNodes(nodes);
}

// A pen path with one subpath from (x,0) to (x+5,5). Different x values give each path
// recognisable anchors.
std::shared_ptr<WDCompoundPath> penPathAt(double x) {
    return WDCompoundPath::compoundPathWithSubPaths({pathOf({{x, 0}, {x + 5, 5}})});
}

// Lists a path's anchors in order. Tests use it to compare geometry after undo, merge, decoding
// and copying.
std::vector<gfx::Point> anchorsOf(WDPath& path) {
    std::vector<gfx::Point> anchors;
    for (const auto& node : *path.nodes())
        anchors.push_back(node->anchorPoint()->CGPoint());
    return anchors;
}

// Every pen-path notification, from any sender (object kept to check it).
class PenRecorder {
public:
    // Observes each of the seven names with no sender filter, so every sender is recorded.
    // `names`, `infos` and `senders` grow together, so one index refers to one notification. The
    // callbacks capture `this`, so a recorder must stay where it was built while it observes.
    PenRecorder() {
        for (const char* name :
             {"WDCompoundPathAddedNotification", "WDCompoundPathDeletedNotification",
              "WDCompoundPathActiveNotification", "WDCompoundPathReorderedNotification",
              "WDCompoundPathChangedNotification", "WDCompoundSubPathChangedNotification",
              "WDCompoundPathSubPathActivatedNotification"})
            observations_.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const sys::Notification& n) {
                    names.push_back(n.name());
                    infos.push_back(n.userInfo());
                    senders.push_back(n.sender());
                }));
    }
    void clear() {
        names.clear();
        infos.clear();
        senders.clear();
    }
    std::vector<std::string> names;
    std::vector<sys::Dictionary> infos;
    std::vector<const void*> senders;

private:
    // Observation handles kept for the recorder's lifetime.
    std::vector<sys::NotificationCenter::Observation> observations_;
};

class WDPaintingPenPathsTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        painting = WDPainting::create({16, 16});
    }
    void TearDown() override { settle(); }

    static void settle() {
        // Path writes run in the background, so both kinds are waited for before `cachedFilename`
        // or anchors are read.
        WDPath::waitForFrozenWrites();
        WDPathFragment::waitForWrites();
        endTurn();
    }
    // Three pen paths, the middle one active, history cleared.
    void threePaths() {
        // Adding a path makes it active, so the middle path is activated only after all three are
        // in. Clearing undo afterwards makes the step counts start at zero.
        for (double x : {0.0, 10.0, 20.0})
            paths.push_back(penPathAt(x));
        for (const auto& path : paths)
            painting->addPenPath(path);
        painting->setActivePenPath(paths[1]);
        endTurn();
        painting->undoManager()->removeAllActions();
    }
    [[nodiscard]] size_t undoSteps() {
        // Ends the turn first, then counts undo actions.
        endTurn();
        return painting->undoManager()->undoCount();
    }

    std::shared_ptr<WDPainting> painting;
    std::vector<std::shared_ptr<WDCompoundPath>> paths;
};

TEST_F(WDPaintingPenPathsTest, RemovingTheActiveOnePostsInactiveThenDeletedAndUndoRestoresIt) {
    threePaths();
    const auto middle = paths[1];
    PenRecorder recorder;
    painting->removePenPath(middle);
    // Removing the active path first posts that it is inactive, then that it was deleted. Both
    // notifications carry index 1.
    ASSERT_EQ(recorder.names, (std::vector<std::string>{"WDCompoundPathActiveNotification",
                                                        "WDCompoundPathDeletedNotification"}));
    EXPECT_EQ(recorder.infos[0],
              (sys::Dictionary{{"active", false}, {"index", sys::Value(int64_t(1))}}));
    EXPECT_EQ(recorder.infos[1].get("index").int64Value(), 1);
    EXPECT_EQ(recorder.infos[1].get("penPath").objectAs<WDCompoundPath>(), middle);
    EXPECT_EQ(recorder.senders[0], painting.get());
    EXPECT_EQ(painting->activePenPath(), nullptr);
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[0], paths[2]}));
    settle();
    // After settling, an undoable removal leaves its subpath with a cached file.
    EXPECT_TRUE(middle->subpaths()[0]->cachedFilename()); // frozen until it returns

    EXPECT_EQ(undoSteps(), 1u);
    recorder.clear();
    // One undo puts the path back at index 1, makes it active again, and posts the activation
    // before the addition, with its anchors intact.
    painting->undoManager()->undo();
    EXPECT_EQ(painting->penPaths(), paths);
    EXPECT_EQ(painting->activePenPath(), middle);
    EXPECT_EQ(painting->indexOfActivePenPath(), 1);
    ASSERT_FALSE(recorder.names.empty());
    EXPECT_EQ(recorder.names[0], "WDCompoundPathActiveNotification");
    EXPECT_EQ(recorder.infos[0].get("active"), sys::Value(true));
    EXPECT_EQ(recorder.infos[0].get("index").int64Value(), 1);
    EXPECT_EQ(recorder.names.back(), "WDCompoundPathAddedNotification");
    EXPECT_EQ(anchorsOf(*middle->subpaths()[0]), (std::vector<gfx::Point>{{10, 0}, {15, 5}}));

    // And redo takes it out again.
    painting->undoManager()->redo();
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[0], paths[2]}));
}

TEST_F(WDPaintingPenPathsTest, OnlyUndoableAddAndRemoveRegisterAndFreeze) {
    auto quiet = penPathAt(0);
    // Passing false skips undo registration, but the path still joins the painting and becomes
    // active.
    painting->addPenPath(quiet, false);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(quiet->painting(), painting);
    EXPECT_EQ(painting->activePenPath(), quiet);
    painting->removePenPath(quiet, false);
    EXPECT_EQ(undoSteps(), 0u);
    settle();
    // A removal that is not undoable leaves no cached file.
    EXPECT_FALSE(quiet->subpaths()[0]->cachedFilename());

    // Inserting always registers its removal.
    painting->insertPenPath(quiet, 0);
    EXPECT_EQ(undoSteps(), 1u);
    painting->undoManager()->undo();
    EXPECT_TRUE(painting->penPaths().empty());

    // Not in the list, or none: nothing happens.
    PenRecorder recorder;
    // Removing a path that is not in the list, or nullptr, posts nothing.
    painting->removePenPath(penPathAt(3));
    painting->removePenPath(nullptr);
    EXPECT_TRUE(recorder.names.empty());
}

TEST_F(WDPaintingPenPathsTest, IndexesAndActivation) {
    const auto stranger = penPathAt(50);
    // With no paths, lookups and the active index give -1.
    EXPECT_EQ(painting->indexOfPenPath(stranger), -1); // empty list
    EXPECT_EQ(painting->indexOfActivePenPath(), -1);
    threePaths();
    EXPECT_EQ(painting->indexOfPenPath(nullptr), -1);
    // A path outside the list gives `kNotFound`, while nullptr gives -1.
    EXPECT_EQ(painting->indexOfPenPath(stranger), int64_t(WDPainting::kNotFound));
    EXPECT_EQ(painting->indexOfPenPath(paths[2]), 2);

    // Switching deselects the old path's subpaths.
    paths[1]->subpaths()[0]->setSelected(true);
    PenRecorder recorder;
    painting->setActivePenPath(paths[0]);
    EXPECT_FALSE(paths[1]->subpaths()[0]->selected());
    ASSERT_EQ(recorder.names, (std::vector<std::string>{"WDCompoundPathActiveNotification"}));
    // A switch posts one notification carrying the new index and the old one.
    EXPECT_EQ(recorder.infos[0], (sys::Dictionary{{"active", true},
                                                  {"index", sys::Value(int64_t(0))},
                                                  {"oldIndex", sys::Value(int64_t(1))}}));

    // A negative index deactivates the path and posts "active" NO only.
    paths[0]->setEditingPath(paths[0]->subpaths()[0]);
    recorder.clear();
    painting->activatePenPathAtIndex(-1);
    EXPECT_EQ(painting->activePenPath(), nullptr);
    EXPECT_EQ(paths[0]->editingPath(), nullptr);
    ASSERT_FALSE(recorder.names.empty());
    EXPECT_EQ(recorder.names.back(), "WDCompoundPathActiveNotification");
    // Deactivating posts "active" false without any index.
    EXPECT_EQ(recorder.infos.back(), (sys::Dictionary{{"active", false}}));
    recorder.clear();
    // A second -1 finds nothing active and posts nothing. Index 7 is past the three paths and is
    // refused.
    painting->activatePenPathAtIndex(-1);
    painting->activatePenPathAtIndex(7); // refused
    EXPECT_TRUE(recorder.names.empty());
    EXPECT_EQ(painting->activePenPath(), nullptr);

    // A path outside the list still becomes active (logged).
    painting->setActivePenPath(stranger);
    EXPECT_EQ(painting->activePenPath(), stranger);
    EXPECT_EQ(painting->indexOfActivePenPath(), int64_t(WDPainting::kNotFound));
}

TEST_F(WDPaintingPenPathsTest, AddingAndDuplicatingAppendAtTheEnd) {
    threePaths();
    painting->activatePenPathAtIndex(0);
    auto added = penPathAt(30);
    PenRecorder recorder;
    painting->addPenPath(added);
    EXPECT_EQ(painting->penPaths().back(), added);
    EXPECT_EQ(painting->activePenPath(), added);
    // Adding posts the activation first (old index 0, new index 3), then the addition.
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"WDCompoundPathActiveNotification",
                                                        "WDCompoundPathAddedNotification"}));
    EXPECT_EQ(recorder.infos[0].get("oldIndex").int64Value(), 0);
    EXPECT_EQ(recorder.infos[0].get("index").int64Value(), 3);

    painting->activatePenPathAtIndex(1);
    // Duplicating appends a new object that belongs to the painting, has the same anchors, and
    // becomes active.
    painting->duplicateActivePenPath();
    ASSERT_EQ(painting->penPaths().size(), 5u);
    const auto copy = painting->penPaths().back();
    EXPECT_NE(copy, paths[1]);
    EXPECT_EQ(painting->activePenPath(), copy);
    EXPECT_EQ(copy->painting(), painting);
    EXPECT_EQ(anchorsOf(*copy->subpaths()[0]), (std::vector<gfx::Point>{{10, 0}, {15, 5}}));

    // Adding the same object twice is refused.
    painting->addPenPath(added);
    EXPECT_EQ(painting->penPaths().size(), 5u);
}

TEST_F(WDPaintingPenPathsTest, MovingKeepsTheActivePathAndPostsOnlyTheReorder) {
    threePaths();
    painting->setActivePenPath(paths[0]);
    PenRecorder recorder;
    painting->movePenPath(paths[2], 0);
    // The active path stays active after the move, and only the reorder is posted.
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[2], paths[0], paths[1]}));
    EXPECT_EQ(painting->activePenPath(), paths[0]);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"WDCompoundPathReorderedNotification"}));
    EXPECT_FALSE(painting->isSuppressingNotifications());

    // The moved path itself active, and nothing active.
    for (const auto& keep : {paths[2], std::shared_ptr<WDCompoundPath>()}) {
        painting->setActivePenPath(keep);
        recorder.clear();
        painting->movePenPath(paths[2], 2);
        EXPECT_EQ(painting->activePenPath(), keep);
        EXPECT_EQ(recorder.names,
                  (std::vector<std::string>{"WDCompoundPathReorderedNotification"}));
        painting->movePenPath(paths[2], 0);
    }

    // One undo reverses a move.
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[2], paths[0], paths[1]}));
    painting->undoManager()->removeAllActions();
    // Moving to index 2 is one undo step, and undo restores the order.
    painting->movePenPath(paths[0], 2);
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[2], paths[1], paths[0]}));
    EXPECT_EQ(undoSteps(), 1u);
    painting->undoManager()->undo();
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[2], paths[0], paths[1]}));

    // Already there, out of range or not a member: nothing.
    recorder.clear();
    // Already at index 0, index 3 past the end of a three-path list, and a path not in the list:
    // none of these posts anything.
    painting->movePenPath(paths[2], 0);
    painting->movePenPath(paths[2], 3);
    painting->movePenPath(penPathAt(1), 0);
    EXPECT_TRUE(recorder.names.empty());
}

TEST_F(WDPaintingPenPathsTest, MergingDownAndMergingInto) {
    threePaths();
    painting->setActivePenPath(paths[2]);
    paths[1]->setLocked(true);
    // A locked path below blocks merging down.
    EXPECT_FALSE(painting->penPathCanMergeDown());
    paths[1]->setLocked(false);
    EXPECT_TRUE(painting->penPathCanMergeDown());
    const auto moving = paths[2]->subpaths()[0];
    // Merging down moves the active path's subpath object itself into the path below, removes the
    // upper path, and activates the lower one. The anchors survive.
    painting->penPathMergeDown();
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[0], paths[1]}));
    EXPECT_EQ(painting->activePenPath(), paths[1]);
    ASSERT_EQ(paths[1]->subpathCount(), 2u);
    EXPECT_EQ(paths[1]->subpaths()[1], moving);
    settle();
    EXPECT_EQ(anchorsOf(*moving), (std::vector<gfx::Point>{{20, 0}, {25, 5}}));

    // One undo takes the merge back whole.
    EXPECT_EQ(undoSteps(), 1u);
    // One undo returns the same subpath object to its own path, which goes back into the list.
    // Redo merges again.
    painting->undoManager()->undo();
    EXPECT_EQ(painting->penPaths(), paths);
    EXPECT_EQ(paths[1]->subpathCount(), 1u);
    EXPECT_EQ(paths[2]->subpaths(), (WDPathList{moving}));
    settle();
    EXPECT_EQ(anchorsOf(*moving), (std::vector<gfx::Point>{{20, 0}, {25, 5}}));
    painting->undoManager()->redo();
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[0], paths[1]}));
    EXPECT_EQ(paths[1]->subpathCount(), 2u);

    // Nothing below the bottom path.
    painting->setActivePenPath(paths[0]);
    EXPECT_FALSE(painting->penPathCanMergeDown());
    painting->penPathMergeDown();
    EXPECT_EQ(painting->penPaths().size(), 2u);

    // The first path is merged into the second: paths[0] gets paths[1]'s two subpaths (3 in all),
    // stays as the only path, and is active. Merging a path into itself does nothing.
    painting->mergePenPath(paths[1], paths[0]);
    EXPECT_EQ(painting->penPaths(), (std::vector{paths[0]}));
    EXPECT_EQ(painting->activePenPath(), paths[0]);
    EXPECT_EQ(paths[0]->subpathCount(), 3u);
    painting->mergePenPath(paths[0], paths[0]);
    EXPECT_EQ(painting->penPaths().size(), 1u);
}

TEST_F(WDPaintingPenPathsTest, SubpathsGoToTheActivePenPath) {
    // With no active path the subpath is dropped.
    painting->addPenSubPath(pathOf({{1, 1}})); // logged, nothing
    EXPECT_TRUE(painting->penPaths().empty());
    threePaths();
    // A new subpath goes to the active path, paths[1], and no other path.
    painting->addPenSubPath(pathOf({{1, 1}}));
    EXPECT_EQ(paths[1]->subpathCount(), 2u);
    EXPECT_EQ(paths[0]->subpathCount(), 1u);
}

TEST_F(WDPaintingPenPathsTest, EditsPostThroughThePaintingAndOutsideOneNothing) {
    // Outside a painting: nothing posted, nothing registered, no change.
    PenRecorder recorder;
    // A path outside any painting posts nothing, registers nothing and leaves the painting's
    // change count at 0.
    auto loose = WDCompoundPath::create();
    loose->addSubpath(pathOf({{0, 0}, {4, 0}}));
    EXPECT_FALSE(loose->deleteSelected(true));
    loose->removeSubpath(loose->subpaths()[0]);
    EXPECT_TRUE(recorder.names.empty());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(painting->changeCount(), 0);

    // In the painting: posted with it as object, registered with its undo.
    auto pen = penPathAt(0);
    painting->addPenPath(pen, false);
    recorder.clear();
    // Inside the painting, adding a subpath posts the subpath activation and then the change, with
    // the painting as sender, and registers one undo step.
    pen->addSubpath(pathOf({{1, 1}, {2, 2}}));
    EXPECT_EQ(recorder.names,
              (std::vector<std::string>{"WDCompoundPathSubPathActivatedNotification",
                                        "WDCompoundPathChangedNotification"}));
    EXPECT_EQ(recorder.senders[0], painting.get());
    EXPECT_EQ(undoSteps(), 1u);
    painting->undoManager()->undo();
    EXPECT_EQ(pen->subpathCount(), 1u);

    // While the painting suppresses, the paths are silent too.
    painting->beginSuppressingNotifications();
    recorder.clear();
    pen->addSubpath(pathOf({{3, 3}}));
    EXPECT_TRUE(recorder.names.empty());
    painting->endSuppressingNotifications();

    // An equal snapshot: NO, yet type 2 is posted and one change recorded.
    painting->setActivePenPath(nullptr);
    endTurn();
    painting->undoManager()->removeAllActions();
    recorder.clear();
    const int32_t changes = painting->changeCount();
    // Setting an equal fragment returns false, yet it reactivates the pen path, adds one change,
    // and posts a change whose `changedType` is 2.
    EXPECT_FALSE(pen->setFragment(pen->fragment(), true));
    EXPECT_EQ(painting->changeCount(), changes + 1);
    EXPECT_EQ(painting->activePenPath(), pen);
    ASSERT_FALSE(recorder.names.empty());
    EXPECT_EQ(recorder.names.back(), "WDCompoundPathChangedNotification");
    EXPECT_EQ(recorder.infos.back().get("changedType").int64Value(), 2);
}

TEST_F(WDPaintingPenPathsTest, PenPathsAreCodedDeepAndCopied) {
    threePaths();
    WDJSONCoder writer;
    // The final true argument asks for the deep form, which carries the pen paths.
    writer.encodeObject(painting, std::nullopt, true);
    const auto files = writer.dataWithRootNamed("painting.json");
    auto read = WDJSONCoder().decodeRoot("painting.json", files).objectAs<WDPainting>();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->penPaths().size(), 3u);
    // Decoding restores the three paths and back-pointers from each path and its subpaths to the
    // read painting, but no active path.
    EXPECT_EQ(read->activePenPath(), nullptr);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->penPaths()[i]->painting(), read);
        EXPECT_EQ(read->penPaths()[i]->subpaths()[0]->painting(), read);
        EXPECT_EQ(anchorsOf(*read->penPaths()[i]->subpaths()[0]),
                  anchorsOf(*paths[i]->subpaths()[0]));
    }

    // A shallow form carries none.
    WDJSONCoder shallow;
    shallow.encodeObject(painting, std::nullopt, false);
    // The shallow form has no `penPaths` key at all.
    EXPECT_EQ(shallow.jsonString().find("\"penPaths\""), std::string::npos);

    // A copy holds new path objects that point back to the copy, with the same anchors.
    auto copy = std::static_pointer_cast<WDPainting>(painting->copy());
    ASSERT_EQ(copy->penPaths().size(), 3u);
    EXPECT_NE(copy->penPaths()[0], paths[0]);
    EXPECT_EQ(copy->penPaths()[0]->painting(), copy);
    EXPECT_EQ(anchorsOf(*copy->penPaths()[2]->subpaths()[0]),
              (std::vector<gfx::Point>{{20, 0}, {25, 5}}));
}

TEST_F(WDPaintingPenPathsTest, DecodingKeepsOnlyPenPathsAndActivatesNone) {
    const auto kept = penPathAt(0);
    for (const bool withKey : {false, true}) {
        sys::Dictionary members;
        members.set("dimensions", sys::Value(sys::Size{16, 16}));
        // The array mixes a string with a real pen path; only the path is kept.
        if (withKey) members.set("penPaths", sys::Array{sys::Value("stray"), sys::Value(kept)});
        WDDictionaryDecoder decoder(members, nullptr);
        auto read = std::make_shared<WDPainting>();
        read->updateWithWDDecoder(decoder, true);
        EXPECT_EQ(read->activePenPath(), nullptr);
        if (!withKey) {
            EXPECT_TRUE(read->penPaths().empty());
            continue;
        }
        // The decoded path is the same object, now attached to the read painting, and nothing is
        // activated. Without the key the list stays empty.
        EXPECT_EQ(read->penPaths(), (std::vector{kept}));
        EXPECT_EQ(kept->painting(), read);
    }
}

} // namespace
