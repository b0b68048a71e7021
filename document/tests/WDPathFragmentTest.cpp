/*
 * Tests that a path fragment keeps its snapshot in a gzip file of typed JSON in the temporary
 * folder once its background write ends, and frees the in-memory copy. activeIndex and closed are
 * still answered after that. Each test makes fragments, calls settle() so writes finish and the
 * main run loop drains, then checks isLoaded, cachedFilename and data(). Fragments share the
 * temporary folder and its p_N.pth numbering, which the failed-write test relies on.
 */
#include "document/WDPathFragment.h"

#include "document/CodedClasses.h"
#include "document/DataEncodings.h"
#include "geometry/WDBezierNode.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class WDPathFragmentTest : public ::testing::Test {
protected:
    // Runs before every test, ahead of any fragment, so a snapshot holding a WDBezierNode can be
    // written with its type name and rebuilt on reading.
    void SetUp() override { registerCodedClasses(); }

    // Lets every started write end and the main queue drop what it drops.
    static void settle() {
        WDPathFragment::waitForWrites();
        // The main loop is drained only after every write has ended, so the in-memory copies that
        // finished writes leave for it are gone before a test checks isLoaded.
        sys::RunLoop::main().runUntilIdle();
    }

    // The tests compare what they read back against these values: activeIndex 3, closed true and
    // one node.
    static sys::Dictionary sampleSnapshot() {
        auto node = WDBezierNode::bezierNodeWithCGInPoint({1, 2}, {3, 4}, {5, 6});
        return sys::Dictionary{
            {"activeIndex", 3}, {"closed", true}, {"nodes", sys::Array{sys::Value(node)}}};
    }

    static uint32_t fileNumber(const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        // The two-character "p_" prefix is skipped and std::stoul stops at the first non-digit, so
        // "p_12.pth" gives 12.
        return static_cast<uint32_t>(std::stoul(name.substr(2)));
    }
};

TEST_F(WDPathFragmentTest, FlagsStayReadableWhileTheSnapshotIsOnDisk) {
    auto fragment = WDPathFragment::pathFragmentWithData(sampleSnapshot());
    EXPECT_EQ(fragment->activeIndex(), 3);
    EXPECT_TRUE(fragment->closed());
    EXPECT_FALSE(fragment->selected());
    EXPECT_FALSE(fragment->goForward());

    settle();
    // Once the write has ended the snapshot lives only on disk, yet the flags below still answer 3
    // and true.
    ASSERT_FALSE(fragment->isLoaded());
    const std::optional<std::string> path = fragment->cachedFilename();
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::path(*path).parent_path(), sys::Paths::temporary());
    // rfind with start 0 only matches at the front, so this checks that the name starts with "p_".
    EXPECT_EQ(fs::path(*path).filename().string().rfind("p_", 0), 0u);
    EXPECT_EQ(fs::path(*path).extension(), ".pth");
    EXPECT_EQ(fragment->activeIndex(), 3);
    EXPECT_TRUE(fragment->closed());

    // The file is the gzip stream of typed JSON {"data": snapshot}.
    const auto bytes = sys::FileIO::read(*path);
    ASSERT_TRUE(bytes);
    const auto text = decompress(sys::Data(bytes->begin(), bytes->end()));
    ASSERT_TRUE(text);
    const std::string json(text->begin(), text->end());
    EXPECT_NE(json.find("\"data\":{"), std::string::npos) << json;
    EXPECT_NE(json.find("\"type\":\"WDBezierNode\""), std::string::npos) << json;

    // Read back anew on every call, equal to what went in.
    const sys::Value back = fragment->data();
    ASSERT_TRUE(back.dictionary());
    EXPECT_EQ(back.dictionary()->get("activeIndex").int64Value(), 3);
    const sys::Value nodeValue = back.dictionary()->get("nodes");
    const sys::Array* nodes = nodeValue.array();
    ASSERT_TRUE(nodes);
    ASSERT_EQ(nodes->size(), 1u);
    auto node = (*nodes)[0].objectAs<WDBezierNode>();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isEqual(*WDBezierNode::bezierNodeWithCGInPoint({1, 2}, {3, 4}, {5, 6})));
    // Reading through data() leaves the fragment unloaded; only load() keeps the snapshot in
    // memory.
    EXPECT_FALSE(fragment->isLoaded());

    // Destroying the fragment deletes its file.
    fragment.reset();
    EXPECT_FALSE(fs::exists(*path));
}

TEST_F(WDPathFragmentTest, NonDictionarySnapshotsAndUnsavedFragments) {
    // A snapshot that is not a dictionary gives the defaults: activeIndex -1 and closed false.
    auto list = WDPathFragment::pathFragmentWithData(sys::Array{5, 7});
    EXPECT_EQ(list->activeIndex(), -1);
    EXPECT_FALSE(list->closed());

    // Passing false means no file is ever written, so the snapshot stays in memory.
    auto unsaved = WDPathFragment::pathFragmentWithData(sampleSnapshot(), false);
    // A null snapshot gets no file either, and data() gives null back.
    auto nothing = WDPathFragment::pathFragmentWithData(sys::Value());
    settle();
    EXPECT_FALSE(unsaved->cachedFilename());
    EXPECT_TRUE(unsaved->isLoaded());
    EXPECT_EQ(unsaved->data().dictionary()->get("activeIndex").int64Value(), 3);
    EXPECT_FALSE(nothing->cachedFilename());
    EXPECT_TRUE(nothing->data().isNull());
    EXPECT_EQ(list->data(), sys::Value(sys::Array{5, 7}));
}

TEST_F(WDPathFragmentTest, FragmentsMadeTogetherGetTheirOwnFiles) {
    auto first = WDPathFragment::pathFragmentWithData(sys::Dictionary{{"closed", true}});
    auto second = WDPathFragment::pathFragmentWithData(sys::Dictionary{{"closed", false}});
    settle();
    ASSERT_TRUE(first->cachedFilename() && second->cachedFilename());
    // Two fragments made back to back must not share a file name.
    EXPECT_NE(*first->cachedFilename(), *second->cachedFilename());
    EXPECT_EQ(first->data().dictionary()->get("closed").boolValue(), true);
    EXPECT_EQ(second->data().dictionary()->get("closed").boolValue(), false);
}

TEST_F(WDPathFragmentTest, LoadKeepsTheSnapshotInMemory) {
    auto fragment = WDPathFragment::pathFragmentWithData(sampleSnapshot());
    settle();
    ASSERT_FALSE(fragment->isLoaded());
    fragment->load();
    EXPECT_TRUE(fragment->isLoaded());
    // With the file gone, a correct answer proves data() now comes from memory.
    fs::remove(*fragment->cachedFilename());
    EXPECT_EQ(fragment->data().dictionary()->get("activeIndex").int64Value(), 3);

    // Loaded before its write ends: the end of the write keeps it.
    auto early = WDPathFragment::pathFragmentWithData(sampleSnapshot());
    early->load();
    settle();
    EXPECT_TRUE(early->isLoaded());
}

TEST_F(WDPathFragmentTest, AFailedWriteKeepsTheSnapshot) {
    // The next file name is taken by a folder, so the write cannot complete
    // (even for a user that may write anywhere).
    auto probe = WDPathFragment::pathFragmentWithData(sys::Dictionary{{"closed", true}});
    settle();
    // File numbers rise by one per fragment, so if the probe got p_7.pth, the folder is made at
    // p_8.pth.
    const uint32_t next = fileNumber(*probe->cachedFilename()) + 1;
    const fs::path blocked = sys::Paths::temporary() / ("p_" + std::to_string(next) + ".pth");
    fs::create_directory(blocked);

    auto fragment = WDPathFragment::pathFragmentWithData(sampleSnapshot());
    settle();
    // When the write fails, the fragment stays loaded instead of losing its snapshot.
    EXPECT_TRUE(fragment->isLoaded());
    EXPECT_EQ(fragment->data().dictionary()->get("activeIndex").int64Value(), 3);
    fragment.reset();
    // remove_all is needed because the blocker is a directory; it runs after the fragment is gone.
    fs::remove_all(blocked);
}

TEST_F(WDPathFragmentTest, ADamagedFileReadsAsNothing) {
    auto fragment = WDPathFragment::pathFragmentWithData(sampleSnapshot());
    settle();
    const std::string path = *fragment->cachedFilename();
    // There are two kinds of damage: bytes that are not gzip at all, and valid gzip holding
    // truncated JSON.
    for (const std::string& damage : {std::string("not gzip"), [] {
                                          const std::string text = "{\"data\": [1, 2";
                                          auto packed =
                                              compress(sys::Data(text.begin(), text.end()));
                                          return std::string(packed->begin(), packed->end());
                                      }()}) {
        // A false result means the damaged bytes were written.
        ASSERT_FALSE(sys::FileIO::writeAtomically(path, damage));
        EXPECT_TRUE(fragment->data().isNull());
        // load() on an unreadable file leaves the fragment unloaded rather than caching a null
        // snapshot.
        fragment->load();
        EXPECT_FALSE(fragment->isLoaded());
    }
}

} // namespace
