/*
 * Tests FolderLock, the exclusive hold on a home folder taken through a lock file inside it.
 * acquire makes the folder and the file, and refuses a second hold with kHeldElsewhere and the
 * folder's path. A hold survives a move and ends when its last owner is destroyed. A flock hold
 * taken on a separate open of the file also refuses acquire without changing the file, and a
 * folder that cannot be made fails in the FileIO domain.
 */
#include "platform/sys/FolderLock.h"

#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sys::FolderLock;

// Removes whatever an earlier run left but does not create the folder, so acquire has to make it.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = sys::Paths::temporary() / name;
    fs::remove_all(folder);
    return folder;
}

TEST(FolderLock, OneHolderAtATimeAndTheHoldEndsWithTheObject) {
    const fs::path home = freshFolder("lock-home") / "inner";
    auto first = FolderLock::acquire(home);
    ASSERT_TRUE(first.ok()) << first.error().description();
    EXPECT_TRUE(fs::is_regular_file(home / FolderLock::kFileName)) << "folder and file are made";

    // The second acquire is refused even from the same process that holds the first.
    auto second = FolderLock::acquire(home);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().domain, FolderLock::kErrorDomain);
    EXPECT_EQ(second.error().code, FolderLock::kHeldElsewhere);
    EXPECT_EQ(second.error().userInfo.at("path"), home.string());

    // Moved, the hold stays; destroyed, it ends.
    auto moved = std::move(first.value());
    EXPECT_FALSE(FolderLock::acquire(home).ok());
    { auto ending = std::move(moved); }
    EXPECT_TRUE(FolderLock::acquire(home).ok());
}

TEST(FolderLock, AHoldOfAnotherOpenFileOfTheLockRefusesWithoutChangingIt) {
    const fs::path home = freshFolder("lock-other");
    fs::create_directories(home);
    const fs::path file = home / FolderLock::kFileName;
    {
        auto made = FolderLock::acquire(home);
        ASSERT_TRUE(made.ok());
    }
    // What another process holding the home does: an open file of the lock
    // with flock on it.
    const int other = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // The written byte lets the test see whether a refused acquire truncates or rewrites the file.
    ASSERT_EQ(::write(other, "x", 1), 1);
    const auto before = fs::last_write_time(file);
    auto refused = FolderLock::acquire(home);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(fs::file_size(file), 1u) << "never truncated";
    EXPECT_EQ(fs::last_write_time(file), before);
    ::close(other);
    EXPECT_TRUE(FolderLock::acquire(home).ok()) << "free once the other holder is gone";
}

TEST(FolderLock, AFolderThatCannotBeMadeIsAFileError) {
    const fs::path parent = freshFolder("lock-file");
    fs::create_directories(parent);
    {
        // A plain file stands where a folder on the path must go, so the folders cannot be
        // created.
        std::FILE* plain = std::fopen((parent / "plain").c_str(), "w");
        std::fclose(plain);
    }
    auto refused = FolderLock::acquire(parent / "plain" / "home");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().domain, "FileIO");
}

} // namespace
