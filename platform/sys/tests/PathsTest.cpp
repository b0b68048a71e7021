#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using sys::Paths;

// Sets or clears an environment variable for one test and restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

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
