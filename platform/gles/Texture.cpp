/*
 * Creates, fills and reads back 2D textures. Every path validates the size and the pixel bytes
 * before any GL call. Each GL operation runs inside a SavedPixelState so the caller's bindings and
 * pixel store come back afterwards. A checkError call before the operation drains earlier errors,
 * so the check after the operation judges only that operation. Read-back goes through a temporary
 * Framebuffer attached to the texture.
 */
#include "platform/gles/Texture.h"

#include "platform/gles/Framebuffer.h"
#include "platform/gles/GLError.h"
#include "platform/gles/SavedPixelState.h"

#include <string>

namespace gles {

namespace {

constexpr const char* errorDomain = "gles::Texture";

// The codes start at 1, so none of them is zero.
enum TextureError { badSize = 1, badPixels, glFailure, unreadable };

struct FormatInfo {
    GLint internalFormat;
    GLenum format;
};

// Maps a PixelFormat to the internal format and the external format passed to glTexImage2D. Alpha8
// uses the unsized GL_ALPHA in both roles.
FormatInfo formatInfo(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8:
        return {GL_RGBA8, GL_RGBA};
    case PixelFormat::Alpha8:
        return {GL_ALPHA, GL_ALPHA};
    case PixelFormat::Red8:
        return {GL_R8, GL_RED};
    }
    // Reached only for a value outside the enumerators, which is then treated as RGBA8.
    return {GL_RGBA8, GL_RGBA};
}

// GL_MAX_TEXTURE_SIZE is queried on each call, so this needs a current context. Zero, negative and
// oversized dimensions all fail; for example, 1<<30 by 1 exceeds any maximum.
std::optional<sys::Error> checkSize(int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > 0 && height > 0 && width <= maxSize && height <= maxSize) return {};
    return sys::Error::make(errorDomain, badSize,
                            "texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                " outside 1.." + std::to_string(maxSize));
}

// The row stride in pixels, after checking that the rows fit the bytes.
sys::Expected<GLint> rowLength(int width, int height, PixelFormat format,
                               std::span<const std::uint8_t> pixels, size_t rowBytes) {
    // Worked example: width 3, height 2, RGBA8, rowBytes 20. The tight row is 12 bytes, the stride
    // of 20 is 5 whole pixels, and 20*1+12 = 32 bytes are needed.
    const size_t pixelBytes = bytesPerPixel(format);
    const size_t tightRow = static_cast<size_t>(width) * pixelBytes;
    if (rowBytes == 0) rowBytes = tightRow;
    if (rowBytes < tightRow || rowBytes % pixelBytes != 0) {
        return sys::Error::make(errorDomain, badPixels,
                                "row stride " + std::to_string(rowBytes) +
                                    " is not a whole number of pixels of at least one row");
    }
    // The last row counts only its tight width, so trailing padding is optional. height-1 does not
    // underflow because callers run checkSize first, which ensures height >= 1.
    const size_t needed = rowBytes * static_cast<size_t>(height - 1) + tightRow;
    if (pixels.size() < needed) {
        return sys::Error::make(errorDomain, badPixels,
                                std::to_string(pixels.size()) + " bytes given where " +
                                    std::to_string(needed) + " are needed");
    }
    return static_cast<GLint>(rowBytes / pixelBytes);
}

} // namespace

sys::Expected<Texture> Texture::create(int width, int height, PixelFormat format) {
    if (auto error = checkSize(width, height)) return *error;
    // A tightly packed buffer of zeros. Passing it through the general create keeps the validation
    // and upload on a single path.
    const std::vector<std::uint8_t> zeros(
        static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel(format), 0);
    return create(width, height, format, zeros);
}

sys::Expected<Texture> Texture::create(int width, int height, PixelFormat format,
                                       std::span<const std::uint8_t> pixels, size_t rowBytes) {
    if (auto error = checkSize(width, height)) return *error;
    auto stride = rowLength(width, height, format, pixels, rowBytes);
    if (!stride) return stride.error();

    checkError("before creating a texture");
    // Saving before the bind means the destructor restores the caller's texture binding after the
    // return value is built.
    SavedPixelState saved;
    GLuint name = 0;
    glGenTextures(1, &name);
    // Ownership is taken before anything can fail, so the GL-failure return below deletes the
    // name.
    TextureName owned(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With level 0 as the only level, a mipmapping minification filter would leave the texture
    // incomplete. GL_NEAREST avoids that.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    SavedPixelState::setPlainPixelStore(*stride);
    const FormatInfo info = formatInfo(format);
    glTexImage2D(GL_TEXTURE_2D, 0, info.internalFormat, width, height, 0, info.format,
                 GL_UNSIGNED_BYTE, pixels.data());
    if (!checkError("create texture")) {
        return sys::Error::make(errorDomain, glFailure, "GL refused the texture");
    }
    return Texture(std::move(owned), width, height, format);
}

std::optional<sys::Error> Texture::upload(std::span<const std::uint8_t> pixels, size_t rowBytes) {
    // A default-constructed or released Texture has name 0 and is refused here.
    if (!isValid()) return sys::Error::make(errorDomain, glFailure, "upload into no texture");
    auto stride = rowLength(width_, height_, format_, pixels, rowBytes);
    if (!stride) return stride.error();

    checkError("before uploading a texture");
    SavedPixelState saved;
    glBindTexture(GL_TEXTURE_2D, name());
    SavedPixelState::setPlainPixelStore(*stride);
    // Replaces the whole level with the texture's own width and height. The stride comes from
    // rowLength, which has already checked that the bytes cover every row.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, formatInfo(format_).format,
                    GL_UNSIGNED_BYTE, pixels.data());
    if (!checkError("upload texture")) {
        return sys::Error::make(errorDomain, glFailure, "GL refused the upload");
    }
    return {};
}

sys::Expected<std::vector<std::uint8_t>> Texture::readBack() const {
    if (!isValid()) return sys::Error::make(errorDomain, unreadable, "read back no texture");
    // This is checked before making a framebuffer, so the failure is reported without trying the
    // GL attachment.
    if (format_ == PixelFormat::Alpha8) {
        return sys::Error::make(errorDomain, unreadable,
                                "an alpha texture cannot be attached for reading");
    }
    auto framebuffer = Framebuffer::create(*this);
    if (!framebuffer) return framebuffer.error();
    auto rgba = framebuffer->readPixels(0, 0, width_, height_);
    // On an error, or for RGBA8, the read-back is returned as it stands.
    if (!rgba || format_ == PixelFormat::RGBA8) return rgba;

    // Red8 reads as RGBA; keep the one channel.
    std::vector<std::uint8_t> red(rgba->size() / 4);
    // Every 4th byte is taken, starting at byte 0. For 3 pixels, bytes 0, 4 and 8 become the
    // result.
    for (size_t i = 0; i < red.size(); ++i)
        red[i] = (*rgba)[i * 4];
    return red;
}

} // namespace gles
