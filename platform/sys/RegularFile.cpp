/*
 * Opens a file only when it is a regular file within a size limit, and reads it whole.
 * openRegularFile opens without blocking, checks the type with fstat on the open descriptor, then
 * checks the size against the limit. readRegularFile reads through that descriptor in 64 KiB
 * chunks and checks the limit again as it goes. Every failure becomes an Error in one domain, with
 * the errno as code and the path and a reason in words in userInfo.
 */
#include "platform/sys/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {

namespace {

constexpr const char* kDomain = "FileIO";

// The message always begins "cannot read", even when opening failed; why goes into the message and
// reason into userInfo.
Error fileError(int code, const std::filesystem::path& file, const std::string& why,
                std::string reason) {
    Error error = Error::make(kDomain, code, "cannot read " + file.string() + ": " + why);
    error.userInfo["reason"] = std::move(reason);
    error.userInfo["path"] = file.string();
    return error;
}

Error systemError(int code, const std::filesystem::path& file) {
    return fileError(code, file, std::strerror(code), std::strerror(code));
}

// What the file is instead of a regular file, in words.
const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    return "something else";
}

// Reports EFBIG with the limit in both texts: for 100 the message ends "larger than 100 bytes" and
// the reason is "it is larger than 100 bytes".
Error tooLarge(const std::filesystem::path& file, std::size_t most) {
    const std::string limit = "larger than " + std::to_string(most) + " bytes";
    return fileError(EFBIG, file, limit, "it is " + limit);
}

} // namespace

OpenRegularFile::~OpenRegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from object is left with -1, so its destructor closes nothing.
OpenRegularFile::OpenRegularFile(OpenRegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

OpenRegularFile& OpenRegularFile::operator=(OpenRegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

int OpenRegularFile::release() { return std::exchange(fd_, -1); }

Expected<OpenRegularFile> openRegularFile(const std::filesystem::path& file,
                                          const FileReadLimits& limits) {
    // Non-blocking, so that opening a FIFO with no writer returns at once;
    // its type is then refused before anything waits on it. On a regular
    // file the flag changes nothing.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (limits.followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) return systemError(errno, file);
    // Owns the descriptor from here on, so each early return below closes it.
    OpenRegularFile opened(fd, 0);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return systemError(errno, file);
    if (!S_ISREG(status.st_mode))
        return fileError(EINVAL, file, "not a regular file",
                         std::string("it is ") + kindOf(status.st_mode) + ", not a regular file");
    const std::uint64_t size = std::uint64_t(status.st_size);
    if (limits.mostBytes && size > *limits.mostBytes) return tooLarge(file, *limits.mostBytes);
    // release() stops opened from closing the descriptor that the returned object now holds.
    return OpenRegularFile(opened.release(), size);
}

Expected<std::string> readRegularFile(const std::filesystem::path& file,
                                      const FileReadLimits& limits) {
    auto opened = openRegularFile(file, limits);
    if (!opened) return opened.error();
    const std::size_t most = limits.mostBytes.value_or(SIZE_MAX);
    std::string bytes;
    // The size at open time is only a capacity hint; reading goes on until read() returns 0.
    bytes.reserve(static_cast<std::size_t>(opened->size()));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(opened->descriptor(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return systemError(errno, file);
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(count) > most - bytes.size()) return tooLarge(file, most);
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

} // namespace sys
