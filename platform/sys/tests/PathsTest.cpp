#include "platform/sys/Paths.h"
#include "platform/sys/testing/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using sys::Paths;

// Sets or clears an environment variable for one test and restores it.
using sys::testing::ScopedEnvironment;

TEST(Paths, HomeFollowsTheEnvironmentAtEachCall) {
    {
        ScopedEnvironment home("PENTIMO_HOME", "/tmp/pentimo-a");
        EXPECT_EQ(Paths::home(), fs::path("/tmp/pentimo-a"));
    }
    {
        ScopedEnvironment home("PENTIMO_HOME", nullptr);
        ScopedEnvironment data("XDG_DATA_HOME", "/data/user");
        EXPECT_EQ(Paths::home(), fs::path("/data/user/pentimo"));
    }
    {
        ScopedEnvironment home("PENTIMO_HOME", "");
        ScopedEnvironment data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnvironment user("HOME", "/home/someone");
        EXPECT_EQ(Paths::home(), fs::path("/home/someone/.local/share/pentimo"));
    }
}

TEST(Paths, DocumentsAndCachesAreCreated) {
    const fs::path home = Paths::home();
    EXPECT_EQ(Paths::documents(), home / "Documents");
    EXPECT_EQ(Paths::caches(), home / "Caches");
    EXPECT_TRUE(fs::is_directory(home / "Documents"));
    EXPECT_TRUE(fs::is_directory(home / "Caches"));
}

TEST(Paths, TemporaryFolderIsPrivateAndStable) {
    const fs::path folder = Paths::temporary();
    EXPECT_EQ(folder, Paths::temporary());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The TMPDIR, under this run's home, of the copies of this executable a
// test starts; they learn it from the environment (their own home differs).
class ChildrensTmpdir {
public:
    ChildrensTmpdir(const char* variable, const char* name)
        : path_(made(variable, name)), tmpdir_("TMPDIR", path_.c_str()),
          inherited_(variable, path_.c_str()) {}
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    static fs::path made(const char* variable, const char* name) {
        const char* inherited = std::getenv(variable);
        fs::path folder = inherited ? fs::path(inherited) : Paths::home() / name;
        fs::create_directories(folder);
        return folder;
    }
    fs::path path_;
    ScopedEnvironment tmpdir_;
    ScopedEnvironment inherited_;
};

// The folder belongs to the process that made it: a normal exit removes it.
// The exiting process runs as a fresh copy of this executable (with a home
// of its own), which makes its temporary folder under a TMPDIR of our
// choosing; it learns that folder from the environment.
TEST(Paths, TemporaryFolderIsRemovedAtNormalExit) {
    const ChildrensTmpdir children("PENTIMO_TEST_EXIT_TMPDIR", "exit-tmp");
    const fs::path& parent = children.path();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const fs::path folder = Paths::temporary();
            std::exit(folder.parent_path() == parent && fs::is_directory(folder) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);

    // Only the exiting test run's own home (left because it never returned
    // from its test) may remain.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(parent)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("pentimo-test-")) left.push_back(name);
    }
    EXPECT_TRUE(left.empty()) << left.front();
    fs::remove_all(parent);
}

// A run killed with its temporary folder full leaves it behind, which only
// a later start can remove: the next start does. Each run is a fresh copy
// of this executable, under a TMPDIR of our choosing.
TEST(Paths, AStartRemovesTheTemporaryFolderOfARunThatWasKilled) {
    const ChildrensTmpdir children("PENTIMO_TEST_KILLED_TMPDIR", "killed-tmp");
    const fs::path& parent = children.path();
    // The private folders, not the test runs' homes ("pentimo-test-…").
    const auto privateFolders = [&parent] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(parent))
            if (entry.path().filename().string().size() == std::string("pentimo-XXXXXX").size())
                found.push_back(entry.path());
        return found;
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const fs::path folder = Paths::temporary();
            fs::create_directories(folder / "Downloads");
            std::ofstream(folder / "Downloads" / "A.daubery") << std::string(1 << 20, 'x');
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const auto left = privateFolders();
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(fs::exists(left.front() / "Downloads" / "A.daubery"));
    EXPECT_EXIT(
        {
            const fs::path folder = Paths::temporary();
            std::exit(fs::is_directory(folder) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_TRUE(privateFolders().empty()) << "left behind: " << left.front();
    fs::remove_all(parent);
}

// A TMPDIR that names nothing used to throw out of the first stroke's undo
// step; the folder is made under Caches/ instead, and only when that cannot
// be made either is there an error, for the start to report. Each start runs
// as a fresh copy of this executable, which changes its own environment
// before its first use of the folder.
TEST(Paths, TemporaryFolderFallsBackToCachesAndOtherwiseSaysSo) {
    // Where the children's own test homes go, removed afterwards.
    const fs::path parent = Paths::home() / "fallback-tmp";
    fs::create_directories(parent);
    ScopedEnvironment childHomes("TMPDIR", parent.c_str());
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("TMPDIR", "/nonexistent", 1);
            const fs::path folder = Paths::temporary();
            struct stat info {};
            const bool privateFolder = ::stat(folder.c_str(), &info) == 0 &&
                                       S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
            std::exit(folder.parent_path() == Paths::caches() && privateFolder ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const fs::path fileHome = Paths::home() / "home-is-a-file";
            { std::ofstream(fileHome) << "not a folder"; }
            ::setenv("PENTIMO_HOME", fileHome.c_str(), 1);
            ::setenv("TMPDIR", "/nonexistent", 1);
            try {
                (void)Paths::temporary();
            } catch (const std::system_error&) {
                std::exit(3);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    GTEST_FLAG_SET(death_test_style, style);
    fs::remove_all(parent);
}

TEST(Paths, ResourcesBesideTheExecutableUnlessOverridden) {
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(Paths::resources(), executable.parent_path() / "resources");
    Paths::setResourcesOverride("/somewhere/resources");
    EXPECT_EQ(Paths::resources(), fs::path("/somewhere/resources"));
    Paths::setResourcesOverride(std::nullopt);
    EXPECT_EQ(Paths::resources(), executable.parent_path() / "resources");
}

TEST(Paths, PlainFileNames) {
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"My Painting", true},
        {"Painting.pentimo_unpacked", true},
        {".order.plist", true},
        {"...", true},
        {"\xE7\x94\xBB", true},
        {"", false},
        {".", false},
        {"..", false},
        {"/", false},
        {"../escape", false},
        {"a/b", false},
        {"/etc/passwd", false},
        {"trailing/", false},
        {std::string("nul\0hidden", 10), false},
        {std::string(1, '\0'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paths::isPlainFileName(c.name), c.plain) << c.name;
}

} // namespace
