#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace gfx {

enum class PixelFormat {
    RGBA8, // premultiplied, R first
    Grey8, // luminance
    Alpha8,
};

[[nodiscard]] constexpr int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGBA8 ? 4 : 1;
}

// Bytes whose making leaves them unset: a vector of them costs no pass of
// zeros before its owner writes every byte.
template <class T> struct UnsetAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnsetAllocator<U>; };
    UnsetAllocator() = default;
    template <class U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using UnsetBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

// Under the address sanitizer, bytes left unset are given a pattern that
// no picture is likely to hold, so that a test which reads one before it
// is written sees garbage rather than the zeros fresh memory often holds.
// An empty buffer may have no memory at all, and is left alone.
inline void markUnset([[maybe_unused]] uint8_t* bytes, [[maybe_unused]] size_t count) {
#if defined(__SANITIZE_ADDRESS__)
    if (count != 0) std::memset(bytes, 0xA7, count);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    if (count != 0) std::memset(bytes, 0xA7, count);
#endif
#endif
}

// A pixel buffer in an explicit format, top row first. Rows are tightly
// packed unless a stride is given.
class Bitmap {
public:
    Bitmap() = default;
    // Every byte zero.
    Bitmap(int width, int height, PixelFormat format, size_t stride = 0)
        : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), format_(format),
          stride_(stride ? stride : static_cast<size_t>(width_) * gfx::bytesPerPixel(format)),
          pixels_(stride_ * height_, 0) {}

    // Tightly packed bytes left unset, for a maker that writes every one of
    // them before anything reads the bitmap (a decoder, a read-back, a
    // conversion): it is spared a pass of zeros over memory it then fills.
    [[nodiscard]] static Bitmap forOverwrite(int width, int height, PixelFormat format) {
        Bitmap bitmap;
        bitmap.width_ = width < 0 ? 0 : width;
        bitmap.height_ = height < 0 ? 0 : height;
        bitmap.format_ = format;
        bitmap.stride_ = static_cast<size_t>(bitmap.width_) * gfx::bytesPerPixel(format);
        bitmap.pixels_ = UnsetBytes(bitmap.stride_ * size_t(bitmap.height_));
        markUnset(bitmap.pixels_.data(), bitmap.pixels_.size());
        return bitmap;
    }

    // Takes over tightly packed pixels of exactly width × height pixels in
    // the format; any other count gives an empty bitmap.
    [[nodiscard]] static Bitmap adopting(int width, int height, PixelFormat format,
                                         std::vector<uint8_t>&& pixels) {
        Bitmap bitmap;
        if (width <= 0 || height <= 0 ||
            pixels.size() != size_t(width) * size_t(height) * size_t(gfx::bytesPerPixel(format)))
            return bitmap;
        bitmap.width_ = width;
        bitmap.height_ = height;
        bitmap.format_ = format;
        bitmap.stride_ = size_t(width) * size_t(gfx::bytesPerPixel(format));
        bitmap.adopted_ = std::move(pixels);
        return bitmap;
    }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] PixelFormat format() const { return format_; }
    [[nodiscard]] size_t stride() const { return stride_; }
    [[nodiscard]] bool isEmpty() const { return width_ == 0 || height_ == 0; }
    [[nodiscard]] int bytesPerPixel() const { return gfx::bytesPerPixel(format_); }

    [[nodiscard]] uint8_t* data() { return adopted_.empty() ? pixels_.data() : adopted_.data(); }
    [[nodiscard]] const uint8_t* data() const {
        return adopted_.empty() ? pixels_.data() : adopted_.data();
    }
    [[nodiscard]] size_t byteCount() const {
        return adopted_.empty() ? pixels_.size() : adopted_.size();
    }
    [[nodiscard]] uint8_t* row(int y) { return data() + stride_ * y; }
    [[nodiscard]] const uint8_t* row(int y) const { return data() + stride_ * y; }
    // The first byte of the pixel at (x, y), y counted from the top row.
    [[nodiscard]] uint8_t* pixel(int x, int y) { return row(y) + x * bytesPerPixel(); }
    [[nodiscard]] const uint8_t* pixel(int x, int y) const { return row(y) + x * bytesPerPixel(); }

    void fill(uint8_t value) { std::fill_n(data(), byteCount(), value); }

    friend bool operator==(const Bitmap& a, const Bitmap& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.format_ == b.format_ &&
               a.stride_ == b.stride_ && a.byteCount() == b.byteCount() &&
               std::equal(a.data(), a.data() + a.byteCount(), b.data());
    }

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    size_t stride_ = 0;
    // The bytes: made here, or taken over from a caller's vector (only one
    // of the two holds any).
    UnsetBytes pixels_;
    std::vector<uint8_t> adopted_;
};

} // namespace gfx
