/*
 * Tests DurableFiles on real files in a scratch folder: syncing files and folders, swapping two
 * paths with exchange and with its fallback exchangeByRenamingAside, settling a fallback stopped
 * halfway with recoverAside, and making hidden temporary sibling names. Each call answers an
 * optional error, so EXPECT_FALSE on a result means the call succeeded. The loop tests call SetUp
 * again on each pass, so the second exchange function starts from the same empty folder as the
 * first.
 */
#include "platform/sys/DurableFiles.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using sys::DurableFiles;

class DurableFilesTest : public ::testing::Test {
protected:
    // Removing before creating leaves the folder empty even when an earlier test or pass left
    // files in it.
    void SetUp() override {
        folder = sys::Paths::temporary() / "durable";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void put(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    std::string text(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A painting-like folder holding one file.
    fs::path makeFolder(const std::string& name, const std::string& contents) {
        fs::create_directories(folder / name);
        put(folder / name / "painting.json", contents);
        return folder / name;
    }
    fs::path folder;
};

TEST_F(DurableFilesTest, SyncsFilesAndFolders) {
    put(folder / "a", "x");
    EXPECT_FALSE(DurableFiles::syncFile(folder / "a"));
    EXPECT_FALSE(DurableFiles::syncFolder(folder));
    // Failures carry errno-style codes: ENOENT for a missing file, ENOTDIR for a plain file given
    // as a folder.
    EXPECT_EQ(DurableFiles::syncFile(folder / "missing")->code, ENOENT);
    EXPECT_EQ(DurableFiles::syncFolder(folder / "a")->code, ENOTDIR);
}

TEST_F(DurableFilesTest, ExchangeSwapsFoldersAndFilesBothWays) {
    using Exchange = std::optional<sys::Error> (*)(const fs::path&, const fs::path&);
    // Both functions must behave the same, so each runs the same steps on a fresh folder.
    for (Exchange exchange : {&DurableFiles::exchange, &DurableFiles::exchangeByRenamingAside}) {
        SetUp();
        const fs::path current = makeFolder("Garden.pentimo_unpacked", "old");
        const fs::path fresh = makeFolder(".Garden.new.tmp", "new");
        EXPECT_FALSE(exchange(fresh, current));
        EXPECT_EQ(text(current / "painting.json"), "new");
        EXPECT_EQ(text(fresh / "painting.json"), "old");
        // After a successful swap no aside name is left behind, whichever function made the swap.
        EXPECT_FALSE(fs::exists(DurableFiles::asideName(current)));

        // The same functions swap plain files as well as folders.
        put(folder / "one", "1");
        put(folder / "two", "2");
        EXPECT_FALSE(exchange(folder / "one", folder / "two"));
        EXPECT_EQ(text(folder / "one"), "2");
        EXPECT_EQ(text(folder / "two"), "1");
    }
}

TEST_F(DurableFilesTest, FailedExchangeChangesNothing) {
    using Exchange = std::optional<sys::Error> (*)(const fs::path&, const fs::path&);
    for (Exchange exchange : {&DurableFiles::exchange, &DurableFiles::exchangeByRenamingAside}) {
        SetUp();
        const fs::path current = makeFolder("Painting.pentimo_unpacked", "old");
        // The fresh side does not exist, so the swap fails and the current folder must come
        // through untouched.
        auto failure = exchange(folder / "missing", current);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, ENOENT);
        EXPECT_EQ(text(current / "painting.json"), "old");
        EXPECT_FALSE(fs::exists(DurableFiles::asideName(current)));
        // The other direction must fail too, with current still holding its old contents.
        EXPECT_TRUE(exchange(current, folder / "missing"));
        EXPECT_EQ(text(current / "painting.json"), "old");
    }
}

TEST_F(DurableFilesTest, AnInterruptedExchangeIsSettledByRecoverAside) {
    const fs::path current = makeFolder("Painting.pentimo_unpacked", "old");
    // The aside name is a hidden temporary name in the same folder, so renaming to it never moves
    // anything out of the folder.
    const fs::path aside = DurableFiles::asideName(current);
    EXPECT_TRUE(DurableFiles::isTemporaryName(aside));
    EXPECT_EQ(aside.parent_path(), folder);

    // Nothing to do.
    EXPECT_FALSE(*DurableFiles::recoverAside(current));

    // Stopped after renaming aside: the old version comes back.
    fs::rename(current, aside);
    EXPECT_TRUE(*DurableFiles::recoverAside(current));
    EXPECT_EQ(text(current / "painting.json"), "old");
    EXPECT_FALSE(fs::exists(aside));

    // Stopped after the new version took the name: the aside is stale.
    makeFolder(aside.filename().string(), "older");
    // With both names present, the current name already holds a complete version, so the stale
    // aside ("older") is removed and current keeps "old".
    EXPECT_TRUE(*DurableFiles::recoverAside(current));
    EXPECT_EQ(text(current / "painting.json"), "old");
    EXPECT_FALSE(fs::exists(aside));

    // A stale aside blocks the fallback until it is settled.
    const fs::path fresh = makeFolder(".fresh.tmp", "new");
    makeFolder(aside.filename().string(), "older");
    // The fallback refuses with EEXIST instead of overwriting the aside, and the current folder
    // stays as it was.
    EXPECT_EQ(DurableFiles::exchangeByRenamingAside(fresh, current)->code, EEXIST);
    EXPECT_EQ(text(current / "painting.json"), "old");
}

TEST_F(DurableFilesTest, TemporarySiblingsAreHiddenUniqueAndNeverPaintings) {
    const fs::path painting = folder / "Garden.pentimo_unpacked";
    std::set<fs::path> seen;
    // Fifty calls must give fifty different names; the set's insert reports any repeat.
    for (int i = 0; i < 50; ++i) {
        const fs::path sibling = DurableFiles::temporarySibling(painting);
        EXPECT_EQ(sibling.parent_path(), folder);
        const std::string name = sibling.filename().string();
        EXPECT_EQ(name[0], '.');
        EXPECT_NE(sibling.extension(), ".pentimo_unpacked");
        EXPECT_TRUE(DurableFiles::isTemporaryName(sibling));
        EXPECT_TRUE(seen.insert(sibling).second);
    }
    EXPECT_FALSE(DurableFiles::isTemporaryName(painting));
    // The leading dot is required as well: a visible name ending in .tmp does not count as
    // temporary.
    EXPECT_FALSE(DurableFiles::isTemporaryName(folder / "thumbnail.tmp")); // not hidden

    // A name as long as the file system allows still gives a usable name,
    // cut on a character boundary.
    std::string longName;
    // Each é is two bytes in UTF-8, so 125 of them make 250 bytes; with the 17-byte suffix that is
    // 267, and keeping the last 255 drops 12 bytes, exactly six whole é.
    while (longName.size() < 250)
        longName += "é";
    longName += ".pentimo_unpacked";
    longName = longName.substr(longName.size() - 255);
    for (const fs::path& made : {DurableFiles::temporarySibling(folder / longName),
                                 DurableFiles::asideName(folder / longName)}) {
        // Each made name must fit the 255-byte limit, and a file by that name must be creatable.
        EXPECT_LE(made.filename().string().size(), 255u);
        std::ofstream(made) << "fits";
        EXPECT_TRUE(fs::exists(made)) << made;
    }

    // The folder is created as well as named; when the parent is missing the answer is ENOENT.
    auto created = DurableFiles::createTemporarySiblingFolder(painting);
    ASSERT_TRUE(created.ok());
    EXPECT_TRUE(fs::is_directory(*created));
    EXPECT_TRUE(fs::is_empty(*created));
    EXPECT_EQ(DurableFiles::createTemporarySiblingFolder(folder / "none" / "x").error().code,
              ENOENT);
}

} // namespace
