/*
 * Takes a folder hold by creating the folder and its lock file, then placing a non-blocking
 * exclusive flock on that file. The object owns the descriptor. A move hands it over and leaves -1
 * behind, so only one object closes it.
 */
#include "platform/sys/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace sys {

namespace {

Error fileError(int code, const std::filesystem::path& path) {
    Error error = Error::make("FileIO", code, path.string() + ": " + std::strerror(code));
    error.userInfo["path"] = path.string();
    return error;
}

} // namespace

Expected<FolderLock> FolderLock::acquire(const std::filesystem::path& folder) {
    std::error_code code;
    // create_directories succeeds when the folder already exists.
    std::filesystem::create_directories(folder, code);
    if (code) return fileError(code.value(), folder);
    const std::filesystem::path file = folder / kFileName;
    // Never truncated or written: only its lock matters.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fileError(errno, file);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. Only that case
    // becomes kHeldElsewhere; other errors keep their errno.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason != EWOULDBLOCK) return fileError(reason, file);
        Error error =
            Error::make(kErrorDomain, kHeldElsewhere, "another process uses " + folder.string());
        error.userInfo["path"] = folder.string();
        return error;
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed first, which releases any hold this object had before it
        // takes the other's.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace sys
