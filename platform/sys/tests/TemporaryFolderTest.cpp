#include "platform/sys/TemporaryFolder.h"

#include "platform/sys/Paths.h"
#include "platform/sys/testing/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using sys::TemporaryFolder;
using sys::testing::ScopedEnvironment;

// Where a test's folders go: under this run's home, which a child (a fresh
// copy of this executable with a home of its own) learns from the
// environment.
fs::path testFolder(const char* variable, const char* name) {
    const char* inherited = std::getenv(variable);
    return inherited ? fs::path(inherited) : sys::Paths::home() / name;
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The folders of the kind in the parent, by name.
std::set<std::string> foldersIn(const fs::path& parent) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(parent)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(TemporaryFolder::kPrefix) && name.size() == 14) names.insert(name);
    }
    return names;
}

// A run killed while its folder held a file, a folder and a link leaves the
// folder behind; the next look removes it whole, without following the link
// out of it, and keeps the folders of runs still going, folders not yet
// owned, folders of other names and links, which lead elsewhere.
TEST(TemporaryFolder, OnlyTheFoldersOfEndedRunsAreRemoved) {
    const fs::path base = testFolder("PENTIMO_TEST_LEFT_OVER", "left-over");
    const fs::path parent = base / "tmp";
    const fs::path elsewhere = base / "elsewhere";
    fs::create_directories(parent);
    fs::create_directories(elsewhere);
    ScopedEnvironment inherited("PENTIMO_TEST_LEFT_OVER", base.c_str());
    // The killed children's own test homes go there too, removed at the end.
    ScopedEnvironment childHomes("TMPDIR", base.c_str());
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const fs::path& where : {parent, elsewhere})
        EXPECT_EXIT(
            {
                TemporaryFolder killed({where});
                fs::create_directories(killed.path() / "Downloads");
                writeText(killed.path() / "Downloads" / "A.daubery", std::string(4096, 'x'));
                fs::create_symlink(base / "kept.txt", killed.path() / "link");
                fs::create_directory_symlink(base, killed.path() / "Downloads" / "up");
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    GTEST_FLAG_SET(death_test_style, style);
    const auto killed = foldersIn(parent);
    ASSERT_EQ(killed.size(), 1u);
    ASSERT_EQ(foldersIn(elsewhere).size(), 1u);
    const fs::path killedElsewhere = elsewhere / *foldersIn(elsewhere).begin();
    writeText(base / "kept.txt", "outside");

    const TemporaryFolder living({parent});
    writeText(living.path() / "work", "in use");
    const fs::path unowned = parent / "pentimo-abc123";
    fs::create_directory(unowned);
    const fs::path otherName = parent / "pentimo-test-abc123";
    fs::create_directory(otherName);
    writeText(otherName / TemporaryFolder::kOwnerFile, "1\n");
    const fs::path link = parent / "pentimo-link01";
    fs::create_directory_symlink(killedElsewhere, link);

    EXPECT_EQ(TemporaryFolder::removeLeftOver(parent), 1u);
    EXPECT_FALSE(fs::exists(parent / *killed.begin()));
    EXPECT_TRUE(fs::exists(living.path() / "work")) << "a living run's folder stays";
    EXPECT_TRUE(fs::is_directory(unowned));
    EXPECT_TRUE(fs::is_directory(otherName));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(killedElsewhere / "Downloads" / "A.daubery"))
        << "a link is not followed";
    EXPECT_TRUE(fs::exists(base / "kept.txt")) << "a link inside is removed, not followed";
    EXPECT_EQ(TemporaryFolder::removeLeftOver(parent), 0u);

    // Where it lies itself, the link's folder goes.
    EXPECT_EQ(TemporaryFolder::removeLeftOver(elsewhere), 1u);
    EXPECT_FALSE(fs::exists(killedElsewhere));
    EXPECT_TRUE(fs::exists(base / "kept.txt"));
    fs::remove_all(base);
}

} // namespace
