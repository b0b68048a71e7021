/*
 * Serves a decoder's reads either as subspans of bytes already held or, for a file, from one
 * buffer that pread fills at the asked offset. A file's window therefore stays valid only until
 * the next call. A read that starts where the buffer ends doubles the amount read, up to
 * kBufferBytes; any other read starts again at kFirstReadBytes.
 */
#include "platform/gfx/PictureBytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gfx {

PictureBytes::PictureBytes(std::span<const uint8_t> bytes) : held_(bytes), size_(bytes.size()) {}

PictureBytes::PictureBytes(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}

PictureBytes PictureBytes::another() const {
    return descriptor_ < 0 ? PictureBytes(held_) : PictureBytes(descriptor_, size_);
}

std::optional<std::span<const uint8_t>> PictureBytes::from(uint64_t offset) {
    if (offset >= size_) return std::span<const uint8_t>();
    if (descriptor_ < 0) return held_.subspan(size_t(offset));
    if (offset >= bufferOffset_ && offset < bufferOffset_ + buffer_.size())
        return std::span<const uint8_t>(buffer_).subspan(size_t(offset - bufferOffset_));
    const bool inOrder = !buffer_.empty() && offset == bufferOffset_ + buffer_.size();
    // Example: 256 bytes read at 0, then a read at 256 asks for 512, then 1024 and so on up to
    // 65536, each cut to what is left before size_.
    const size_t wanted = inOrder ? std::min(2 * buffer_.size(), kBufferBytes) : kFirstReadBytes;
    buffer_.resize(size_t(std::min<uint64_t>(wanted, size_ - offset)));
    ssize_t got;
    do {
        got = ::pread(descriptor_, buffer_.data(), buffer_.size(), off_t(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        buffer_.clear();
        return std::nullopt;
    }
    buffer_.resize(size_t(got));
    bufferOffset_ = offset;
    return std::span<const uint8_t>(buffer_);
}

} // namespace gfx
