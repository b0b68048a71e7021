/*
 * Implements the shared reading rules once on top of each stream's readSome, seek, remaining and
 * position. readExactly loops over readSome until the span is full, and skip becomes a seek.
 * MemoryInputStream indexes its span directly. FileInputStream keeps a 64 KiB buffer whose start
 * and end indices mark the unread bytes, while position_ tracks the logical offset, so a seek
 * inside the buffer needs no system call.
 */
#include "platform/sys/InputStream.h"

#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
        // readSome may return fewer bytes than asked. A return of 0 means the end came first,
        // which becomes the truncation error.
        auto count = readSome(into.data() + done, into.size() - done);
        if (!count) return count.error();
        if (*count == 0) return truncated();
        done += *count;
    }
    return std::nullopt;
}

std::optional<Error> InputStream::skip(uint64_t count) {
    // When skipping too far, the stream is first moved to its end and then the truncation error is
    // answered. For example, skipping 10 at position 6 with 4 bytes remaining seeks to 10.
    if (count > remaining()) {
        if (auto failure = seek(position() + remaining())) return failure;
        return truncated();
    }
    return seek(position() + count);
}

std::optional<Error> MemoryInputStream::seek(uint64_t offset) {
    // An offset past the end clamps the position to the end and answers the truncation error.
    if (offset > bytes_.size()) {
        position_ = bytes_.size();
        return truncated();
    }
    position_ = size_t(offset);
    return std::nullopt;
}

Expected<size_t> MemoryInputStream::readSome(uint8_t* into, size_t count) {
    // The subtraction cannot underflow, because seek clamps position_ to the size and reads add at
    // most what remains.
    const size_t part = std::min(count, bytes_.size() - position_);
    if (part > 0) std::memcpy(into, bytes_.data() + position_, part);
    position_ += part;
    return part;
}

Expected<std::unique_ptr<FileInputStream>>
FileInputStream::open(const std::filesystem::path& file) {
    auto opened = openRegularFile(file);
    if (!opened) return opened.error();
    // The size is read once, at opening. remaining() and every read are bounded by it, even if the
    // file grows afterwards.
    const uint64_t size = opened->size();
    // The descriptor is released from the opened file into the stream, whose destructor closes it.
    return std::unique_ptr<FileInputStream>(new FileInputStream(opened->release(), file, size));
}

FileInputStream::FileInputStream(int fd, std::filesystem::path path, uint64_t size)
    : fd_(fd), path_(std::move(path)), size_(size), buffer_(kBufferSize) {}

FileInputStream::~FileInputStream() { ::close(fd_); }

std::optional<Error> FileInputStream::seek(uint64_t offset) {
    const bool past = offset > size_;
    if (past) offset = size_;
    // The file offset of the buffer's first byte: a place inside what is
    // buffered needs no call.
    const uint64_t buffered = position_ - bufferStart_;
    // Example: with position_ 100 and bufferStart_ 30, the buffer begins at file offset 70. With
    // bufferEnd_ 50, any offset from 70 to 120 just moves bufferStart_, while offset 200 calls
    // lseek and empties the buffer.
    if (offset >= buffered && offset - buffered <= bufferEnd_) {
        bufferStart_ = size_t(offset - buffered);
    } else {
        if (::lseek(fd_, off_t(offset), SEEK_SET) < 0)
            return fileError(errno, path_, "cannot seek in");
        bufferStart_ = bufferEnd_ = 0;
    }
    position_ = offset;
    if (past) return truncated();
    return std::nullopt;
}

Expected<size_t> FileInputStream::readSome(uint8_t* into, size_t count) {
    // Reads never go past the size known at opening.
    count = size_t(std::min<uint64_t>(count, remaining()));
    if (count == 0) return size_t(0);
    if (bufferStart_ == bufferEnd_) {
        // The buffer is refilled only once every buffered byte is used; at that point the
        // descriptor's offset equals position_.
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
    position_ += part;
    return part;
}

} // namespace sys
