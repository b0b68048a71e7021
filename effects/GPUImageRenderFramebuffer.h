#pragma once

// The unit of image data in the effect graph: a GL texture, the GL
// framebuffer object that renders into it, its size in pixels and the
// origin size (the size of the image a run of the graph started from).
//
// Two kinds:
// - owned (shouldRelease() true): made by the constructors below, which
//   create the texture and framebuffer object and delete both when the last
//   reference goes;
// - wrapper (shouldRelease() false): framebufferTextureSize() wraps a
//   framebuffer object and texture that belong to somebody else (the
//   painting's reusable framebuffer with a layer's texture, or with the
//   active-paint texture); releasing it deletes nothing.
//
// Textures made here are 2D RGBA8 (an 8-bit grey image gives GL_ALPHA),
// linear filtering, clamped at the edges, no mipmaps. The first byte row of
// the data (an image's top row) becomes texture row 0, with no flip. Sizes
// are kept as given; GL calls take each dimension truncated toward zero, so
// 100.7 × 50.2 makes a 100 × 50 texture.
//
// Every constructor makes the effect context current on the calling thread
// first. GL work belongs to the main thread: a constructor called on
// another thread runs its GL part there through runSyncOnContextQueue().
// A size that is NaN, negative or above kMaxDimension is refused (nullptr)
// before any GL call.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <span>

class GPUImageRenderFramebuffer {
public:
    static constexpr double kMaxDimension = 16384;

    using Ptr = std::shared_ptr<GPUImageRenderFramebuffer>;

    // An empty owned framebuffer (no GL objects); makes the effect context
    // current.
    static Ptr create();
    // An uninitialised RGBA texture of the size. Zero by zero logs
    // "WARNING: zero size framebuffer!" and is made all the same.
    static Ptr framebufferWithSize(gfx::Size size);
    // The texture filled from width × height × 4 bytes, rows packed. Fewer
    // bytes than that make no framebuffer.
    static Ptr framebufferWithData(std::span<const uint8_t> data, gfx::Size size);
    // The same; the bytes are read during the call only.
    static Ptr framebufferWithPixel(std::span<const uint8_t> pixels, gfx::Size size);
    // The image's pixels (premultiplied RGBA, or grey as GL_ALPHA) at its
    // pixel size, top row as texture row 0.
    static Ptr framebufferWithCGImage(const gfx::Image& image);
    // nullptr for a missing image.
    static Ptr framebufferWithImage(const gfx::ImagePtr& image);
    // A wrapper of a framebuffer object and its texture that belong to
    // somebody else: never deletes them. No GL call is made.
    static Ptr framebufferTextureSize(GLuint framebuffer, GLuint texture, gfx::Size size);
    // A wrapper of a texture alone (framebuffer 0); with release set, the
    // texture is deleted with the wrapper. No GL call is made.
    static Ptr framebufferWithTexture(GLuint texture, gfx::Size size, bool release);

    ~GPUImageRenderFramebuffer();
    GPUImageRenderFramebuffer(const GPUImageRenderFramebuffer&) = delete;
    GPUImageRenderFramebuffer& operator=(const GPUImageRenderFramebuffer&) = delete;

    void markRelease(bool release) { shouldRelease_ = release; }
    // Binds the framebuffer object and sets the viewport to the size.
    void activateFramebuffer() const;
    // Also attaches the texture as colour attachment 0.
    void activeForRender() const;
    // Also clears to the colour.
    void activeForRenderWithBackgroundRed(float red, float green, float blue, float alpha) const;
    // Hands the texture over: this framebuffer forgets it (and so no longer
    // deletes it); answers 0 when there is none.
    GLuint getTexture();
    // An owned framebuffer deletes its texture and framebuffer object;
    // a wrapper does nothing.
    void freeGLResources();

    [[nodiscard]] bool shouldRelease() const { return shouldRelease_; }
    [[nodiscard]] GLuint texture() const { return texture_; }
    void setTexture(GLuint texture) { texture_ = texture; }
    [[nodiscard]] GLuint framebuffer() const { return framebuffer_; }
    void setFramebuffer(GLuint framebuffer) { framebuffer_ = framebuffer; }
    [[nodiscard]] gfx::Size originSize() const { return originSize_; }
    void setOriginSize(gfx::Size size) { originSize_ = size; }
    [[nodiscard]] gfx::Size size() const { return size_; }
    void setSize(gfx::Size size) { size_ = size; }
    // The size as GL takes it.
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

    // Whether GL may be given a framebuffer of this size.
    [[nodiscard]] static bool isAcceptableSize(gfx::Size size);

private:
    GPUImageRenderFramebuffer();
    static Ptr makeOwned(const uint8_t* bytes, gfx::Size size, bool grey);

    bool shouldRelease_ = true;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    gfx::Size originSize_{0, 0};
    gfx::Size size_{0, 0};
};

using GPUImageRenderFramebufferPtr = GPUImageRenderFramebuffer::Ptr;
