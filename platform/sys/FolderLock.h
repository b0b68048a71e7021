#pragma once

// An exclusive hold of one process on a folder: a lock file inside it,
// locked with flock(). The hold ends when the object goes, or with the
// process however it ends (the system drops the lock of a killed process),
// so a crash never leaves the folder locked.

#include "platform/sys/Error.h"

#include <filesystem>

namespace sys {

class FolderLock {
public:
    static constexpr const char* kErrorDomain = "FolderLock";
    static constexpr int kHeldElsewhere = 1;
    static constexpr const char* kFileName = ".lock";

    // Takes the hold, making the folder and its lock file when missing.
    // Another holder (another process, or another FolderLock of this one)
    // answers the error kHeldElsewhere and changes nothing in the folder;
    // other failures are the file system's ("FileIO", errno).
    [[nodiscard]] static Expected<FolderLock> acquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace sys
