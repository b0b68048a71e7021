/*
 * Wraps GL 2D textures made from images, from sizes or from raw pixel buffers. Each factory checks
 * the size with checkedTextureSize and sets width, height and format; it then either uploads at
 * once through makeTexture or keeps the pixels in data_ for textureName to upload. The GL name is
 * made on demand and deleted by the destructor or by freeGLResources, which keeps data_ so that
 * textureName can make it again. imageWithTexture reads any texture back by drawing it into an
 * offscreen renderbuffer with the "draw" program. Every call needs the shared GL context current.
 */
#include "engine/WDTexture.h"

#include "base/WDColor.h"
#include "engine/GLMatrix.h"
#include "engine/TextureSize.h"
#include "engine/WDShader.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Zero also passes, since 0 & 0xFFFFFFFF is 0; makeTexture therefore also checks for sizes above
// zero.
bool isPowerOfTwo(uint32_t value) { return (value & (value - 1)) == 0; }

bool hasEightBitsAPixel(const gfx::Image& image) {
    return image.format() == gfx::PixelFormat::Grey8 || image.format() == gfx::PixelFormat::Alpha8;
}

} // namespace

// Needs width_ set first. Alpha rows are one byte a texel and need unpack alignment 1: a 5-wide
// alpha row is 5 bytes, which alignment 4 would pad to 8.
void WDTexture::setFormat(bool rgba) {
    format_ = rgba ? GL_RGBA : GL_ALPHA;
    rowByteSize_ = width_ * (rgba ? 4 : 1);
    unpackAlignment_ = rgba ? 4 : 1;
}

void WDTexture::loadTextureFromImage(const gfx::Image& image, bool forceRGB) {
    // An 8-bit grey or alpha image becomes a one-byte alpha texture unless RGBA is forced.
    const bool rgba = forceRGB || !hasEightBitsAPixel(image);
    const gfx::Bitmap& bitmap = image.bitmap();
    width_ = static_cast<uint32_t>(bitmap.width());
    height_ = static_cast<uint32_t>(bitmap.height());
    setFormat(rgba);
    // Zero-filled first, so an alpha image widened to RGBA comes out black with its own alpha.
    data_.assign(byteCount(), 0);
    // Top row first, as the bitmap holds it: the image's top row is texture
    // row 0. A grey level becomes the alpha of an alpha texture.
    for (uint32_t y = 0; y < height_; ++y) {
        const uint8_t* source = bitmap.row(static_cast<int>(y));
        uint8_t* target = data_.data() + size_t{y} * rowByteSize_;
        switch (bitmap.format()) {
        case gfx::PixelFormat::RGBA8:
            std::memcpy(target, source, size_t{width_} * 4);
            break;
        case gfx::PixelFormat::Grey8:
            if (!rgba) {
                std::memcpy(target, source, width_);
                break;
            }
            for (uint32_t x = 0; x < width_; ++x) {
                // A grey level widened to RGBA becomes an opaque grey texel.
                target[4 * x] = target[4 * x + 1] = target[4 * x + 2] = source[x];
                target[4 * x + 3] = 255;
            }
            break;
        case gfx::PixelFormat::Alpha8:
            if (!rgba) {
                std::memcpy(target, source, width_);
                break;
            }
            for (uint32_t x = 0; x < width_; ++x)
                target[4 * x + 3] = source[x];
            break;
        }
    }
}

std::shared_ptr<WDTexture> WDTexture::createWithImage(const gfx::ImagePtr& image, bool forceRGB) {
    if (!image) return nullptr;
    if (!checkedTextureSize(image->pixelWidth(), image->pixelHeight())) return nullptr;
    std::shared_ptr<WDTexture> texture(new WDTexture());
    texture->loadTextureFromImage(*image, forceRGB);
    // Uploads data_ now rather than at first use.
    texture->textureName();
    return texture;
}

std::shared_ptr<WDTexture> WDTexture::createWithSize(const gfx::Size& size, bool forceRGB) {
    const auto pixels = checkedTextureSize(size);
    if (!pixels) return nullptr;
    std::shared_ptr<WDTexture> texture(new WDTexture());
    texture->width_ = pixels->width;
    texture->height_ = pixels->height;
    texture->setFormat(forceRGB);
    // data_ is empty here, so the texture is uploaded zero-filled.
    texture->textureName();
    return texture;
}

std::shared_ptr<WDTexture>
WDTexture::createWithPixelsSizeIsRGBA(const uint8_t* pixels, const gfx::Size& size, bool isRGBA) {
    const auto checked = checkedTextureSize(size);
    if (!checked) return nullptr;
    std::shared_ptr<WDTexture> texture(new WDTexture());
    texture->width_ = checked->width;
    texture->height_ = checked->height;
    texture->setFormat(isRGBA);
    // The pixels go straight to GL and are not kept in data_; null pixels give a zero-filled
    // texture.
    texture->name_ = texture->makeTexture(pixels);
    return texture;
}

std::shared_ptr<WDTexture> WDTexture::createWithPixelsWidthHeight(std::vector<uint8_t> pixels,
                                                                  uint32_t width, uint32_t height) {
    if (!checkedTextureSize(width, height)) return nullptr;
    // An empty vector is allowed and gives a zero-filled texture; otherwise the vector needs width
    // * height * 4 bytes, e.g. 16 for 2 by 2.
    if (!pixels.empty() && pixels.size() < size_t{width} * height * 4) {
        sys::logf("error: %zu bytes do not fill a %u x %u RGBA texture", pixels.size(), width,
                  height);
        return nullptr;
    }
    std::shared_ptr<WDTexture> texture(new WDTexture());
    texture->width_ = width;
    texture->height_ = height;
    texture->setFormat(true);
    // Raw textures are magnified with nearest sampling and never mipmapped.
    texture->rawTexture_ = true;
    texture->data_ = std::move(pixels);
    texture->textureName();
    return texture;
}

std::shared_ptr<WDTexture> WDTexture::textureWithImage(const gfx::ImagePtr& image) {
    return createWithImage(image, true);
}

std::shared_ptr<WDTexture> WDTexture::linearTextureWithImage(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    if (!checkedTextureSize(image->pixelWidth(), image->pixelHeight())) return nullptr;
    std::shared_ptr<WDTexture> texture(new WDTexture());
    // Set before the upload, because makeTexture reads it when choosing the minification filter.
    texture->mipmaps_ = false;
    texture->loadTextureFromImage(*image, true);
    texture->textureName();
    return texture;
}

std::shared_ptr<WDTexture> WDTexture::alphaTextureWithImage(const gfx::ImagePtr& image) {
    return createWithImage(image, false);
}

std::shared_ptr<WDTexture> WDTexture::alphaTextureWithSize(const gfx::Size& size) {
    return createWithSize(size, false);
}

std::shared_ptr<WDTexture> WDTexture::textureWithSize(const gfx::Size& size) {
    return createWithSize(size, true);
}

std::shared_ptr<WDTexture> WDTexture::alphaTextureWithPixels(const uint8_t* pixels,
                                                             const gfx::Size& size) {
    return createWithPixelsSizeIsRGBA(pixels, size, false);
}

std::shared_ptr<WDTexture> WDTexture::textureWithPixels(const uint8_t* pixels,
                                                        const gfx::Size& size) {
    return createWithPixelsSizeIsRGBA(pixels, size, true);
}

std::shared_ptr<WDTexture> WDTexture::whiteTextureWithSize(const gfx::Size& size) {
    const auto checked = checkedTextureSize(size);
    if (!checked) return nullptr;
    // One opaque white RGBA texel per checked pixel, e.g. 24 bytes of 255 for 3 by 2.
    const std::vector<uint8_t> white(size_t{checked->width} * checked->height * 4, 255);
    return createWithPixelsSizeIsRGBA(white.data(), size, true);
}

std::shared_ptr<WDTexture> WDTexture::whiteMaskWithCoverage(const uint8_t* coverage, uint32_t width,
                                                            uint32_t height) {
    // Coverage is one byte a texel, uploaded with alignment 1.
    if (!coverage || !checkedTextureSize(width, height)) return nullptr;
    std::shared_ptr<WDTexture> texture(new WDTexture());
    texture->width_ = width;
    texture->height_ = height;
    texture->setFormat(false);
    texture->rawTexture_ = true;
    texture->name_ = texture->makeTexture(coverage);
    // makeTexture leaves the new texture bound, so these swizzles apply to it: red, green and blue
    // read as one, so the mask samples as white with the coverage as its alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    return texture;
}

WDTexture::~WDTexture() {
    if (name_ != 0) glDeleteTextures(1, &name_);
}

GLuint WDTexture::makeTexture(const uint8_t* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Mipmaps only for a power-of-two size above zero on a texture that allows them and is not
    // raw: 256 by 128 gets mipmaps, 300 by 200 only linear filtering.
    const bool mipmapped = mipmaps_ && !rawTexture_ && isPowerOfTwo(width_) &&
                           isPowerOfTwo(height_) && width_ > 0 && height_ > 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, rawTexture_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Taken from setFormat: 4 for RGBA rows, 1 for alpha rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(unpackAlignment_));
    // GL leaves a texture made without pixels undefined; start it cleared.
    std::vector<uint8_t> zeros;
    if (!pixels) {
        zeros.assign(byteCount(), 0);
        pixels = zeros.data();
    }
    // The internal format is the same unsized format as the pixel data.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format_), static_cast<GLsizei>(width_),
                 static_cast<GLsizei>(height_), 0, format_, GL_UNSIGNED_BYTE, pixels);
    if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    // The new texture stays bound to GL_TEXTURE_2D for the caller.
    return name;
}

GLuint WDTexture::textureName() {
    // Uses data_ when the texture holds pixels, otherwise uploads a cleared texture.
    if (name_ == 0) name_ = makeTexture(data_.empty() ? nullptr : data_.data());
    return name_;
}

bool WDTexture::setImageData(std::span<const uint8_t> data) {
    // The bytes are read as RGBA whatever format_ is; extra bytes past width * height * 4 are
    // ignored.
    const size_t needed = size_t{width_} * height_ * 4;
    if (data.size() < needed) {
        sys::logf("error: %zu bytes do not fill a %u x %u RGBA texture", data.size(), width_,
                  height_);
        return false;
    }
    // Makes the GL texture first if it does not exist yet; the texture stays bound afterwards.
    glBindTexture(GL_TEXTURE_2D, textureName());
    // Rows of four-byte texels always end on four-byte boundaries.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_),
                    static_cast<GLsizei>(height_), GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return true;
}

gfx::ImagePtr WDTexture::image() {
    // Read back with no background colour, so the "color" uniform gets all zeros.
    return imageWithTexture(textureName(), {double(width_), double(height_)}, nullptr);
}

void WDTexture::freeGLResources() {
    // Width, height and data_ are kept, so a later textureName makes the texture again.
    if (name_ != 0) glDeleteTextures(1, &name_);
    name_ = 0;
}

gfx::ImagePtr WDTexture::imageWithTexture(GLuint texture, const gfx::Size& size,
                                          const std::shared_ptr<const WDColor>& background) {
    const auto pixels = checkedTextureSize(size);
    // A refused size gives nullptr before any GL object is made.
    if (!pixels) return nullptr;
    const auto width = static_cast<GLsizei>(pixels->width);
    const auto height = static_cast<GLsizei>(pixels->height);
    const auto program = WDShaderTool::sharedShader()->getShader("draw");

    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

    gfx::ImagePtr image;
    // Without the program or a complete framebuffer the result is nullptr, but the clean-up below
    // still runs.
    if (program && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // One framebuffer unit per pixel, so the quad from (0, 0) to (w, h) covers the target
        // exactly.
        const GLMatrix matrix =
            orthoMatrix(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
        program->use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Nearest sampling for the draw copies each texel unchanged; afterwards the filter is set
        // to linear, whatever it was before.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glUniform1i(static_cast<GLint>(program->locationForUniform("texture")), 0);
        glUniformMatrix4fv(
            static_cast<GLint>(program->locationForUniform("modelViewProjectionMatrix")), 1,
            GL_FALSE, matrix.data());
        if (background) {
            glUniform4f(static_cast<GLint>(program->locationForUniform("color")), background->red(),
                        background->green(), background->blue(),
                        static_cast<float>(background->alpha()));
        } else {
            glUniform4f(static_cast<GLint>(program->locationForUniform("color")), 0, 0, 0, 0);
        }
        // Writes the source over the cleared target without blending; this blend function stays
        // set after the call.
        glBlendFunc(GL_ONE, GL_ZERO);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float positions[] = {0, 0, w, 0, 0, h, w, h};
        const float texcoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        // Client-side vertex arrays work only with vertex array 0 and no array buffer bound, so
        // both are cleared before the pointers are given.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texcoords);
        glEnableVertexAttribArray(1);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);

        auto bitmap = gfx::Bitmap::forOverwrite(width, height, gfx::PixelFormat::RGBA8);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // glReadPixels returns the bottom framebuffer row first, and texture row 0 was drawn at y
        // = 0, so bitmap row 0 is texture row 0; since loadTextureFromImage puts the image's top
        // row at texture row 0, an image read back keeps its top row first.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data());
        image = gfx::Image::create(std::move(bitmap));
    }
    // The default framebuffer is bound again, but the viewport stays at the texture's size.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
    return image;
}
