#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// A pixel buffer in an explicit format, top row first. Rows are tightly
// packed unless a stride is given.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelFormat format, size_t stride = 0)
        : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), format_(format),
          stride_(stride ? stride : static_cast<size_t>(width_) * gfx::bytesPerPixel(format)),
          pixels_(stride_ * height_, 0) {}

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
        bitmap.pixels_ = std::move(pixels);
        return bitmap;
    }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] PixelFormat format() const { return format_; }
    [[nodiscard]] size_t stride() const { return stride_; }
    [[nodiscard]] bool isEmpty() const { return width_ == 0 || height_ == 0; }
    [[nodiscard]] int bytesPerPixel() const { return gfx::bytesPerPixel(format_); }

    [[nodiscard]] uint8_t* data() { return pixels_.data(); }
    [[nodiscard]] const uint8_t* data() const { return pixels_.data(); }
    [[nodiscard]] size_t byteCount() const { return pixels_.size(); }
    [[nodiscard]] uint8_t* row(int y) { return pixels_.data() + stride_ * y; }
    [[nodiscard]] const uint8_t* row(int y) const { return pixels_.data() + stride_ * y; }
    // The first byte of the pixel at (x, y), y counted from the top row.
    [[nodiscard]] uint8_t* pixel(int x, int y) { return row(y) + x * bytesPerPixel(); }
    [[nodiscard]] const uint8_t* pixel(int x, int y) const { return row(y) + x * bytesPerPixel(); }

    void fill(uint8_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    size_t stride_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace gfx
