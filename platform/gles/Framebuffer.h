#pragma once

#include "platform/gles/UniqueName.h"
#include "platform/sys/Error.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace gles {

class Texture;

// An owned framebuffer object drawing into level 0 of one texture (RGBA8
// or Red8). It does not own the texture, which must outlive it.
//
// Window y = 0 is the bottom row, GL row 0 of the texture: a fragment with
// gl_FragCoord.y < 1.0 lands in row 0, and readPixels() answers row 0 first.
class Framebuffer {
public:
    Framebuffer() = default;

    // Attaches the texture and checks that the result is complete. The
    // caller's framebuffer binding is left as it was.
    static sys::Expected<Framebuffer> create(const Texture& colour);

    // Binds it for drawing and reading and sets the viewport to the whole
    // texture.
    void bind() const;

    // RGBA bytes of the rectangle (x, y from the bottom-left, in pixels),
    // tightly packed, bottom row first. The rectangle must lie inside the
    // texture. Any colour format reads as RGBA: a Red8 texture answers
    // (r, 0, 0, 255) per pixel.
    [[nodiscard]] sys::Expected<std::vector<std::uint8_t>> readPixels(int x, int y, int width,
                                                                      int height) const;

    [[nodiscard]] GLuint name() const { return name_.get(); }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    Framebuffer(FramebufferName name, int width, int height)
        : name_(std::move(name)), width_(width), height_(height) {}

    FramebufferName name_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace gles
