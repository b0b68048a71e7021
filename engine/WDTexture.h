#pragma once

// One GL texture made from an image, from pixels or from nothing, with its
// size and format. Image textures keep the bytes they were made from, so a
// texture whose GL object was freed can be made again. Main thread only,
// with the shared context current.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class WDColor;

class WDTexture {
public:
    // An RGBA texture of the image; nullptr for no image or a size refused.
    static std::shared_ptr<WDTexture> textureWithImage(const gfx::ImagePtr& image);
    // The same, for a picture only ever sampled linearly at level 0: no
    // mipmaps are made for it, whatever its size.
    static std::shared_ptr<WDTexture> linearTextureWithImage(const gfx::ImagePtr& image);
    // An alpha texture when the image has 8 bits a pixel (a grey level
    // becomes the alpha), else RGBA.
    static std::shared_ptr<WDTexture> alphaTextureWithImage(const gfx::ImagePtr& image);
    static std::shared_ptr<WDTexture> alphaTextureWithSize(const gfx::Size& size);
    static std::shared_ptr<WDTexture> textureWithSize(const gfx::Size& size);
    // One byte a pixel, and four bytes a pixel; the bytes are uploaded at
    // once and not kept. They must hold the whole size.
    static std::shared_ptr<WDTexture> alphaTextureWithPixels(const uint8_t* pixels,
                                                             const gfx::Size& size);
    static std::shared_ptr<WDTexture> textureWithPixels(const uint8_t* pixels,
                                                        const gfx::Size& size);
    // Every byte 255.
    static std::shared_ptr<WDTexture> whiteTextureWithSize(const gfx::Size& size);

    static std::shared_ptr<WDTexture> createWithImage(const gfx::ImagePtr& image, bool forceRGB);
    static std::shared_ptr<WDTexture> createWithSize(const gfx::Size& size, bool forceRGB);
    static std::shared_ptr<WDTexture>
    createWithPixelsSizeIsRGBA(const uint8_t* pixels, const gfx::Size& size, bool isRGBA);
    // A raw RGBA texture that keeps the given bytes (width × height × 4),
    // or an all-zero one without bytes; nearest magnification, linear
    // minification, no mipmaps.
    static std::shared_ptr<WDTexture> createWithPixelsWidthHeight(std::vector<uint8_t> pixels,
                                                                  uint32_t width, uint32_t height);

    // A coverage mask: one byte a pixel uploaded as is (no mipmaps), which
    // programs sample as white with that alpha. For masks that are only
    // sampled, never drawn into or read back through a framebuffer.
    static std::shared_ptr<WDTexture> whiteMaskWithCoverage(const uint8_t* coverage, uint32_t width,
                                                            uint32_t height);

    // The texture drawn over the background colour (or none) into an image
    // of the size; GL row 0 becomes the image's top row. nullptr when the
    // size is refused or the framebuffer is incomplete.
    static gfx::ImagePtr imageWithTexture(GLuint texture, const gfx::Size& size,
                                          const std::shared_ptr<const WDColor>& background);

    ~WDTexture();
    WDTexture(const WDTexture&) = delete;
    WDTexture& operator=(const WDTexture&) = delete;

    // The GL texture, made on first call (it stays bound then).
    GLuint textureName();
    // Replaces the whole texture with RGBA bytes; refused (logged) when the
    // bytes do not cover it.
    bool setImageData(std::span<const uint8_t> data);
    [[nodiscard]] gfx::ImagePtr image();
    // Deletes the GL texture; the next textureName() makes it again.
    void freeGLResources();

    [[nodiscard]] int getWidth() const { return static_cast<int>(width_); }
    [[nodiscard]] int getHeight() const { return static_cast<int>(height_); }
    [[nodiscard]] GLenum format() const { return format_; }
    [[nodiscard]] const gfx::Rect& rect() const { return rect_; }
    void setRect(const gfx::Rect& rect) { rect_ = rect; }

private:
    WDTexture() = default;
    void setFormat(bool rgba);
    void loadTextureFromImage(const gfx::Image& image, bool forceRGB);
    GLuint makeTexture(const uint8_t* pixels);
    [[nodiscard]] size_t byteCount() const { return size_t{rowByteSize_} * height_; }

    std::vector<uint8_t> data_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    GLenum format_ = GL_RGBA;
    uint32_t rowByteSize_ = 0;
    uint32_t unpackAlignment_ = 4;
    bool rawTexture_ = false;
    bool mipmaps_ = true; // for a power-of-two size
    GLuint name_ = 0;
    gfx::Rect rect_;
};
