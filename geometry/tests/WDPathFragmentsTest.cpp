/*
 * Tests path snapshots (fragment dictionaries) and the freezing of node lists into compressed
 * files. Frozen writes and fragment writes run in the background, so settle() waits for both and
 * drains the main run loop before any test looks at files, cached names or undo state. TearDown
 * calls it too, so no write outlives its test. FakePenPathOwner supplies the undo manager that
 * setFragment records into, and endTurn closes each undoable step.
 */
#include "document/CodedClasses.h"
#include "document/DataEncodings.h"
#include "document/WDPathFragment.h"
#include "geometry/WDPath.h"
#include "geometry/tests/FakePenPathOwner.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::shared_ptr<WDBezierNode> curved(gfx::Point in, gfx::Point anchor, gfx::Point out) {
    return WDBezierNode::bezierNodeWithCGInPoint(in, anchor, out);
}

// Returns a new three-node open path on each call, so tests compare against a second call rather
// than against the path they changed.
std::shared_ptr<WDPath> samplePath() {
    return WDPath::pathWithNodes(std::make_shared<WDNodeList>(
        WDNodeList{curved({0, 0}, {10, 0}, {20, 5}), curved({30, 5}, {40, 10}, {50, 10}),
                   curved({60, 0}, {70, 0}, {80, 0})}));
}

std::shared_ptr<WDPathFragment> unsaved(sys::Dictionary data) {
    return WDPathFragment::pathFragmentWithData(std::move(data), false);
}

class WDPathFragmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCodedClasses();
        owner = FakePenPathOwner::create();
    }
    void TearDown() override { settle(); }

    static void settle() {
        WDPath::waitForFrozenWrites();
        WDPathFragment::waitForWrites();
        sys::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<FakePenPathOwner> owner;
};

TEST_F(WDPathFragmentsTest, SnapshotsCompareByIdentityClosedFlagAndNodes) {
    auto path = samplePath();
    sys::Dictionary data = path->fragmentData();
    EXPECT_EQ(data.get("uuid").int64Value(), path->uuid());
    EXPECT_EQ(data.get("nodes").array()->size(), 3u);
    // Only identity, the closed flag and the nodes are compared: selected and goForward may
    // differ, closed may not, and a null dictionary never matches.
    EXPECT_TRUE(path->isEqualToFragmentData(&data));
    data.set("selected", true);
    data.set("goForward", true);
    EXPECT_TRUE(path->isEqualToFragmentData(&data));
    data.set("closed", true);
    EXPECT_FALSE(path->isEqualToFragmentData(&data));
    EXPECT_FALSE(path->isEqualToFragmentData(nullptr));

    // Equal in all that counts: nothing is applied and nothing recorded.
    path->setPainting(owner);
    sys::Dictionary same = path->fragmentData();
    same.set("goForward", true);
    // An equal snapshot is skipped as a whole: false is returned, its goForward is not applied and
    // endTurn finds nothing to undo.
    EXPECT_FALSE(path->setFragment(unsaved(same), true));
    EXPECT_FALSE(path->goForward());
    owner->endTurn();
    EXPECT_FALSE(owner->undo.canUndo());
}

TEST_F(WDPathFragmentsTest, UndoAndRedoAlternateBetweenSnapshots) {
    auto path = samplePath();
    path->setPainting(owner);
    auto other = WDPath::pathWithRect({0, 0, 5, 5});
    sys::Dictionary data = path->fragmentDataWithNodes(*other->nodes());
    data.set("closed", true);
    data.set("selected", true);
    EXPECT_TRUE(path->setFragment(unsaved(data), true));
    owner->endTurn();
    EXPECT_TRUE(path->closed());
    EXPECT_TRUE(path->selected());
    EXPECT_EQ(path->nodes()->size(), 4u);

    settle(); // the undo snapshot now lives on disk
    // Undo brings back the three open nodes; redo reapplies the four-node closed snapshot.
    owner->undo.undo();
    EXPECT_FALSE(path->closed());
    EXPECT_TRUE(nodeListsAreEqual(path->nodes().get(), samplePath()->nodes().get()));
    owner->undo.redo();
    EXPECT_TRUE(path->closed());
    EXPECT_EQ(path->nodes()->size(), 4u);
}

TEST_F(WDPathFragmentsTest, ASnapshotAppliedTwiceGivesTheSameGeometry) {
    auto path = samplePath();
    auto snapshot = path->fragment();
    path->setFragmentQuiet(snapshot);
    // The move changes every node, so equality after reapplying shows the snapshot keeps its own
    // copy of the node data.
    path->moveWithVector({100, 100}, false);
    path->setFragmentQuiet(snapshot);
    EXPECT_TRUE(nodeListsAreEqual(path->nodes().get(), samplePath()->nodes().get()));

    // A snapshot of another identity is applied after a warning.
    auto stranger = WDPath::pathWithRect({0, 0, 1, 1});
    stranger->setFragmentQuiet(snapshot);
    // The rectangle's four closed nodes are replaced by the snapshot's three open ones.
    EXPECT_EQ(stranger->nodes()->size(), 3u);
    EXPECT_FALSE(stranger->closed());
}

TEST_F(WDPathFragmentsTest, FrozenNodesComeBackOnTheNextRead) {
    auto path = samplePath();
    auto other = samplePath();
    path->freezen();
    other->freezen();
    settle();
    ASSERT_TRUE(path->cachedFilename());
    const std::string file = *path->cachedFilename();
    EXPECT_NE(file, *other->cachedFilename());
    // Frozen file names start with "pth_" and differ from path to path.
    EXPECT_EQ(fs::path(file).filename().string().rfind("pth_", 0), 0u);

    const auto bytes = sys::FileIO::read(file);
    ASSERT_TRUE(bytes);
    // The file holds compressed JSON: an array with one type-tagged dictionary per node.
    const auto text = decompress(sys::Data(bytes->begin(), bytes->end()));
    ASSERT_TRUE(text);
    const auto json = sys::JSON::parse(std::string(text->begin(), text->end()));
    ASSERT_TRUE(json && json->array());
    ASSERT_EQ(json->array()->size(), 3u);
    EXPECT_EQ((*json->array())[0].dictionary()->get("type"), sys::Value("WDBezierNode"));

    // Reading nodes thaws the path: the list comes back, the cached name is cleared and the file
    // is deleted.
    EXPECT_TRUE(nodeListsAreEqual(path->nodes().get(), samplePath()->nodes().get()));
    EXPECT_FALSE(path->cachedFilename());
    EXPECT_FALSE(fs::exists(file));

    auto empty = WDPath::create();
    empty->freezen();
    settle();
    EXPECT_FALSE(empty->cachedFilename());
}

TEST_F(WDPathFragmentsTest, AListReplacedOrAFailedWriteKeepsTheNodes) {
    auto path = samplePath();
    path->freezen();
    // Replacing the list while a freeze is pending leaves no file name and keeps the new four
    // nodes.
    path->setNodes(WDPath::pathWithRect({0, 0, 2, 2})->nodes());
    settle();
    EXPECT_FALSE(path->cachedFilename());
    EXPECT_EQ(path->nodes()->size(), 4u);

    // The next file name is taken by a folder, so the write fails.
    const std::string probe = WDPath::uniqueFilename();
    // Names look like pth_<n>.pth: dropping the four-character prefix and letting stoul stop at
    // the dot gives n, and n + 1 is taken as the name the next freeze will use.
    const uint32_t next = std::stoul(fs::path(probe).filename().string().substr(4)) + 1;
    const fs::path blocked =
        fs::path(probe).parent_path() / ("pth_" + std::to_string(next) + ".pth");
    fs::create_directory(blocked);
    auto kept = samplePath();
    kept->freezen();
    settle();
    // With the write failing, the nodes stay in memory and no file name is recorded.
    EXPECT_FALSE(kept->cachedFilename());
    EXPECT_EQ(kept->nodes()->size(), 3u);
    fs::remove_all(blocked);
}

TEST_F(WDPathFragmentsTest, UnreadableFrozenFiles) {
    // Runs once with bytes that do not inflate and once with a compressed JSON object, which
    // inflates but is not a node array.
    for (const bool inflates : {false, true}) {
        auto path = samplePath();
        path->freezen();
        settle();
        const std::string file = *path->cachedFilename();
        std::string damage = "not gzip";
        if (inflates) {
            const std::string text = "{\"an\": \"object\"}";
            auto packed = compress(sys::Data(text.begin(), text.end()));
            damage.assign(packed->begin(), packed->end());
        }
        ASSERT_FALSE(sys::FileIO::writeAtomically(file, damage));
        EXPECT_TRUE(path->nodes()->empty()) << inflates;
        // A file that does not inflate stays for a later attempt; any other
        // is dropped and the path reads as empty.
        EXPECT_EQ(path->cachedFilename().has_value(), !inflates);
        EXPECT_EQ(fs::exists(file), !inflates);
    }
}

TEST_F(WDPathFragmentsTest, PenPathEncodingAndLegacyNodeLists) {
    auto path = samplePath();
    path->setClosedQuiet(true);
    // The file is written without a settle, and the path still reads back closed with its nodes;
    // the test deletes the file itself afterwards.
    path->encodeForPenPath();
    ASSERT_TRUE(path->cachedFilename());
    EXPECT_TRUE(fs::exists(*path->cachedFilename()));
    EXPECT_TRUE(path->closed());
    EXPECT_TRUE(nodeListsAreEqual(path->nodes().get(), samplePath()->nodes().get()));
    fs::remove(*path->cachedFilename());

    const auto b =
        WDPath::decodeLegacyNodesB(sys::Array{100, 200, 500, 300, 400, 1000, 500, 600, 0});
    ASSERT_EQ(b->size(), 1u);
    EXPECT_TRUE((*b)[0]->inPoint()->isEqual(WD3DPoint(1, 2, 0.5f)));
    EXPECT_TRUE((*b)[0]->anchorPoint()->isEqual(WD3DPoint(3, 4, 1)));
    EXPECT_TRUE((*b)[0]->outPoint()->isEqual(WD3DPoint(5, 6, 0)));

    const sys::Array flat{1.0, 2.0, 0.5, 1.0, 1.0, 0.25, 3.0, 0.0, 0.0};
    // Relative mode offsets anchor and out-point by the in-point (1, 2, 0.5): anchor (1, 1, 0.25)
    // becomes (2, 3, 0.75) and out (3, 0, 0) becomes (4, 2, 0.5).
    const auto relative = WDPath::decodeLegacyNodesA(flat, true);
    EXPECT_TRUE((*relative)[0]->anchorPoint()->isEqual(WD3DPoint(2, 3, 0.75f)));
    EXPECT_TRUE((*relative)[0]->outPoint()->isEqual(WD3DPoint(4, 2, 0.5f)));
    const auto absolute = WDPath::decodeLegacyNodesA(flat, false);
    EXPECT_TRUE((*absolute)[0]->anchorPoint()->isEqual(WD3DPoint(1, 1, 0.25f)));

    for (const sys::Array& bad :
         {sys::Array{1, 2, 3}, sys::Array(9, sys::Value(NAN)), sys::Array(9, sys::Value("x"))}) {
        EXPECT_THROW((void)WDPath::decodeLegacyNodesB(bad), sys::Exception);
        EXPECT_THROW((void)WDPath::decodeLegacyNodesA(bad, false), sys::Exception);
    }
}

} // namespace
