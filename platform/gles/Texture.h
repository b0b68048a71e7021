#pragma once

#include "platform/gles/UniqueName.h"
#include "platform/sys/Error.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gles {

// Pixel layouts a texture can hold, 8 bits per channel.
enum class PixelFormat {
    RGBA8,  // GL_RGBA8: colour, renderable and readable
    Alpha8, // GL_ALPHA: one channel sampled as (0, 0, 0, a); ES 3 can neither
            // render into it nor read it back
    Red8,   // GL_R8: one channel sampled as (r, 0, 0, 1); renderable and readable
};

[[nodiscard]] constexpr size_t bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGBA8 ? 4 : 1;
}

// An owned two-dimensional GL texture, level 0 only, clamp-to-edge in both
// directions with nearest filtering (callers set other filtering on the
// bound texture as they need).
//
// Row convention: rows go to and come from GL in the order given, never
// flipped. The first row of the bytes given to upload() is GL row 0, which
// is texture coordinate t = 0 and window y = 0 when the texture is drawn
// into: the BOTTOM row. For a canvas texture, row 0 is the bottom edge of
// the canvas (document y = 0). readBack() answers GL row 0 first as well,
// so an upload reads back byte for byte. A caller holding top-first rows
// (a gfx::Bitmap) flips them itself.
//
// Every operation needs the texture's context current. The caller's
// texture, framebuffer and pixel-store state are left as they were.
class Texture {
public:
    Texture() = default;

    // A texture of every byte 0 (transparent black).
    static sys::Expected<Texture> create(int width, int height, PixelFormat format);

    // A texture holding the given rows, GL row 0 first. rowBytes is the
    // distance between rows in pixels (0: tightly packed); it must be a
    // whole number of pixels, and pixels must hold every row.
    static sys::Expected<Texture> create(int width, int height, PixelFormat format,
                                         std::span<const std::uint8_t> pixels, size_t rowBytes = 0);

    // Replaces the whole contents, rows as for create().
    std::optional<sys::Error> upload(std::span<const std::uint8_t> pixels, size_t rowBytes = 0);

    // The whole contents, tightly packed rows, GL row 0 first, in the
    // texture's own format (one byte per pixel for Red8). Alpha8 textures
    // cannot be read back on ES 3 and answer an error.
    [[nodiscard]] sys::Expected<std::vector<std::uint8_t>> readBack() const;

    [[nodiscard]] GLuint name() const { return name_.get(); }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] PixelFormat format() const { return format_; }
    [[nodiscard]] bool isValid() const { return static_cast<bool>(name_); }

    // Gives up ownership of the GL name, for a caller that manages it.
    GLuint release() { return name_.release(); }

private:
    Texture(TextureName name, int width, int height, PixelFormat format)
        : name_(std::move(name)), width_(width), height_(height), format_(format) {}

    TextureName name_;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
};

} // namespace gles
