#pragma once

// A picture's bytes as a decoder takes them: already held in memory, or in
// an open file read through a small buffer as they are wanted, so that what
// a decoder passes over (comments, application data, text) is never held
// and a file is never read whole before its type is known.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gfx {

class PictureBytes {
public:
    // Bytes already held; they outlive the reader.
    explicit PictureBytes(std::span<const uint8_t> bytes);
    // The first `size` bytes of an open file, read at their offsets: the
    // descriptor's own position is left alone.
    PictureBytes(int descriptor, uint64_t size);

    // A reader over the same bytes with a buffer of its own, for a second
    // pass while this one's window is in use.
    [[nodiscard]] PictureBytes another() const;

    [[nodiscard]] uint64_t size() const { return size_; }

    // The bytes from `offset` on: all that are left of bytes held, at most a
    // buffer's worth of a file's (valid until the next call). Empty at or
    // past the end; no value when the file cannot be read.
    [[nodiscard]] std::optional<std::span<const uint8_t>> from(uint64_t offset);

    // What a file's reader holds at most at once.
    static constexpr size_t kBufferBytes = 64 * 1024;
    // What it reads first where it starts or has skipped: often no more
    // than a segment's header is wanted there before the next skip (a file
    // of many segments costs a read each, so each is kept small), and
    // reading on in order doubles the amount up to the buffer's.
    static constexpr size_t kFirstReadBytes = 256;

private:
    std::span<const uint8_t> held_;
    int descriptor_ = -1;
    uint64_t size_ = 0;
    std::vector<uint8_t> buffer_;
    uint64_t bufferOffset_ = 0;
};

} // namespace gfx
