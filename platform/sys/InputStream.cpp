#include "platform/sys/InputStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

constexpr size_t kBufferSize = 64 * 1024;

Error fileError(int code, const std::filesystem::path& file, const char* what) {
    Error error = Error::make("FileIO", code,
                              std::string(what) + " " + file.string() + ": " + std::strerror(code));
    error.userInfo["path"] = file.string();
    return error;
}

} // namespace

Error InputStream::truncated() {
    return Error::make("FileIO", ENODATA, "the input ends before the bytes asked for");
}

std::optional<Error> InputStream::readExactly(std::span<uint8_t> into) {
    size_t done = 0;
    while (done < into.size()) {
        auto count = readSome(into.data() + done, into.size() - done);
        if (!count) return count.error();
        if (*count == 0) return truncated();
        done += *count;
    }
    return std::nullopt;
}

std::optional<Error> InputStream::skip(uint64_t count) {
    uint8_t scratch[4096];
    while (count > 0) {
        const size_t part = size_t(std::min<uint64_t>(count, sizeof scratch));
        if (auto failure = readExactly(std::span(scratch, part))) return failure;
        count -= part;
    }
    return std::nullopt;
}

Expected<size_t> MemoryInputStream::readSome(uint8_t* into, size_t count) {
    const size_t part = std::min(count, bytes_.size() - position_);
    if (part > 0) std::memcpy(into, bytes_.data() + position_, part);
    position_ += part;
    return part;
}

Expected<std::unique_ptr<FileInputStream>>
FileInputStream::open(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fileError(errno, file, "cannot open");
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return fileError(code, file, "cannot read the size of");
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fileError(EINVAL, file, "not a regular file:");
    }
    return std::unique_ptr<FileInputStream>(
        new FileInputStream(fd, file, uint64_t(status.st_size)));
}

FileInputStream::FileInputStream(int fd, std::filesystem::path path, uint64_t size)
    : fd_(fd), path_(std::move(path)), remaining_(size), buffer_(kBufferSize) {}

FileInputStream::~FileInputStream() { ::close(fd_); }

Expected<size_t> FileInputStream::readSome(uint8_t* into, size_t count) {
    count = size_t(std::min<uint64_t>(count, remaining_));
    if (count == 0) return size_t(0);
    if (bufferStart_ == bufferEnd_) {
        bufferStart_ = bufferEnd_ = 0;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                return fileError(errno, path_, "cannot read");
            }
            bufferEnd_ = size_t(got);
            break;
        }
        // The file became shorter than it was when opened.
        if (bufferEnd_ == 0) return size_t(0);
    }
    const size_t part = std::min(count, bufferEnd_ - bufferStart_);
    std::memcpy(into, buffer_.data() + bufferStart_, part);
    bufferStart_ += part;
    remaining_ -= part;
    return part;
}

} // namespace sys
