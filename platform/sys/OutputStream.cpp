/*
 * Byte sinks that keep their first failure: once a write fails, every later write answers that
 * same error without touching the target. Subclasses supply writeAll. MemoryOutputStream appends
 * to a vector, while FileOutputStream gathers small writes into a 64 KiB buffer that flush(),
 * sync() and close() push to the descriptor. Errors carry the errno, a message naming the path,
 * and the path under userInfo.
 */
#include "platform/sys/OutputStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

std::optional<Error> OutputStream::write(std::span<const uint8_t> bytes) {
    if (error_) return error_;
    if (bytes.empty()) return std::nullopt;
    if (auto failure = writeAll(bytes.data(), bytes.size())) return fail(std::move(*failure));
    return std::nullopt;
}

std::optional<Error> OutputStream::write(std::string_view bytes) {
    return write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Error> OutputStream::writeZeros(size_t count) {
    static const uint8_t zeros[4096] = {};
    while (count > 0) {
        const size_t part = std::min(count, sizeof zeros);
        if (auto failure = write(std::span(zeros, part))) return failure;
        count -= part;
    }
    // Answers error_ rather than nullopt, so a zero count on a failed stream still reports the
    // failure.
    return error_;
}

std::optional<Error> OutputStream::fail(Error error) {
    // Only the first error is kept; a later one is dropped and the first is returned in its place.
    if (!error_) error_ = std::move(error);
    return error_;
}

std::optional<Error> MemoryOutputStream::writeAll(const uint8_t* bytes, size_t count) {
    data_.insert(data_.end(), bytes, bytes + count);
    return std::nullopt;
}

Expected<std::unique_ptr<FileOutputStream>>
FileOutputStream::open(const std::filesystem::path& file, Mode mode) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    flags |= mode == Mode::Exclusive ? O_EXCL : O_TRUNC;
    const int fd = ::open(file.c_str(), flags, 0666);
    if (fd < 0) return fileError(errno, file, "cannot open");
    return std::unique_ptr<FileOutputStream>(new FileOutputStream(fd, file));
}

FileOutputStream::FileOutputStream(int fd, std::filesystem::path path)
    : fd_(fd), path_(std::move(path)) {
    buffer_.reserve(kBufferSize);
}

FileOutputStream::~FileOutputStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<Error> FileOutputStream::writeAll(const uint8_t* bytes, size_t count) {
    if (fd_ < 0) return fileError(EBADF, path_, "cannot write to closed");
    // With 60 KiB buffered, a 3 KiB write is buffered; a 10 KiB write flushes the 60 KiB, then
    // buffers the 10 KiB; a write of 64 KiB or more goes straight to the file after the flush,
    // which keeps the order.
    if (buffer_.size() + count <= kBufferSize) {
        buffer_.insert(buffer_.end(), bytes, bytes + count);
        return std::nullopt;
    }
    if (auto failure = flush()) return failure;
    if (count >= kBufferSize) return writeToFile(bytes, count);
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return std::nullopt;
}

std::optional<Error> FileOutputStream::writeToFile(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd_, bytes, count);
        if (written < 0) {
            // A write interrupted by a signal before it wrote anything is retried.
            if (errno == EINTR) continue;
            return fileError(errno, path_, "cannot write");
        }
        // A write that takes nothing would loop for ever: the disk is full.
        if (written == 0) return fileError(ENOSPC, path_, "cannot write");
        bytes += written;
        count -= size_t(written);
    }
    return std::nullopt;
}

std::optional<Error> FileOutputStream::flush() {
    if (error()) return error();
    if (fd_ < 0) return fail(fileError(EBADF, path_, "cannot write to closed"));
    if (buffer_.empty()) return std::nullopt;
    auto failure = writeToFile(buffer_.data(), buffer_.size());
    // The buffer is discarded even when the write failed, and the stream is then failed for good.
    buffer_.clear();
    if (failure) return fail(std::move(*failure));
    return std::nullopt;
}

std::optional<Error> FileOutputStream::sync() {
    if (auto failure = flush()) return failure;
    if (::fsync(fd_) != 0) return fail(fileError(errno, path_, "cannot flush"));
    return std::nullopt;
}

std::optional<Error> FileOutputStream::close() {
    if (fd_ < 0) return error() ? error() : fail(fileError(EBADF, path_, "cannot close closed"));
    // A failure here is already recorded in error_, which is answered once the descriptor is
    // closed.
    flush();
    const int fd = fd_;
    fd_ = -1;
    // fd_ is marked closed before ::close, so neither close() nor the destructor closes it twice;
    // EINTR is not counted as a failure.
    if (::close(fd) != 0 && errno != EINTR) fail(fileError(errno, path_, "cannot close"));
    return error();
}

} // namespace sys
