#pragma once

#include "platform/sys/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sys {

// A source of bytes on which a short read is an error: readExactly() gives
// every byte asked for or answers why not. Reaching the end first is the
// error ENODATA in the domain "FileIO" (a truncated input); a failed system
// call carries its errno.
class InputStream {
public:
    virtual ~InputStream() = default;

    std::optional<Error> readExactly(std::span<uint8_t> into);
    // Passes over count bytes, with the same rule, without reading them.
    std::optional<Error> skip(uint64_t count);
    // Goes on from byte `offset` of the input, before or after the bytes
    // read so far; an offset past the end is the truncation error.
    virtual std::optional<Error> seek(uint64_t offset) = 0;
    // The bytes left before the end, as known when the stream was opened
    // less what was read since.
    [[nodiscard]] virtual uint64_t remaining() const = 0;
    // The offset of the next byte.
    [[nodiscard]] virtual uint64_t position() const = 0;
    [[nodiscard]] bool hasBytesAvailable() const { return remaining() > 0; }

protected:
    // Up to count bytes; 0 only at the end.
    virtual Expected<size_t> readSome(uint8_t* into, size_t count) = 0;
    static Error truncated();
};

// Bytes in memory, not copied: the span must outlive the stream.
class MemoryInputStream final : public InputStream {
public:
    explicit MemoryInputStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::optional<Error> seek(uint64_t offset) override;
    [[nodiscard]] uint64_t remaining() const override { return bytes_.size() - position_; }
    [[nodiscard]] uint64_t position() const override { return position_; }

protected:
    Expected<size_t> readSome(uint8_t* into, size_t count) override;

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// A file read through a buffer. Only a regular file opens (as
// sys::openRegularFile opens it): a FIFO, socket or device is refused at
// once, never waited on.
class FileInputStream final : public InputStream {
public:
    static Expected<std::unique_ptr<FileInputStream>> open(const std::filesystem::path& file);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    std::optional<Error> seek(uint64_t offset) override;
    [[nodiscard]] uint64_t remaining() const override { return size_ - position_; }
    [[nodiscard]] uint64_t position() const override { return position_; }

protected:
    Expected<size_t> readSome(uint8_t* into, size_t count) override;

private:
    FileInputStream(int fd, std::filesystem::path path, uint64_t size);

    int fd_;
    std::filesystem::path path_;
    uint64_t size_;
    uint64_t position_ = 0;
    std::vector<uint8_t> buffer_;
    size_t bufferStart_ = 0;
    size_t bufferEnd_ = 0;
};

} // namespace sys
