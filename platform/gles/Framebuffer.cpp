/*
 * Creates framebuffer objects that draw into one texture and reads pixel rectangles back from
 * them. create makes and binds an owned name, attaches level 0 of the texture and checks
 * completeness. The SavedPixelState in each method puts the caller's bindings back on the way out.
 * readPixels validates the rectangle, binds the framebuffer for reading, resets the pack state and
 * reads RGBA bytes.
 */
#include "platform/gles/Framebuffer.h"

#include "platform/gles/GLError.h"
#include "platform/gles/SavedPixelState.h"
#include "platform/gles/Texture.h"

#include <cstdio>
#include <string>

namespace gles {

namespace {

constexpr const char* errorDomain = "gles::Framebuffer";

enum FramebufferError { incomplete = 1, badRectangle, glFailure };

} // namespace

sys::Expected<Framebuffer> Framebuffer::create(const Texture& colour) {
    // Invalid and Alpha8 textures are refused before any GL object is made.
    if (!colour.isValid() || colour.format() == PixelFormat::Alpha8) {
        return sys::Error::make(errorDomain, incomplete,
                                "only RGBA8 and Red8 textures can be drawn into");
    }
    // Drains earlier errors, so the later check reports only what this call raised.
    checkError("before creating a framebuffer");
    SavedPixelState saved;
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    // Owned from here, so every error return deletes the name.
    FramebufferName owned(name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.name(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    checkError("create framebuffer");
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char text[64];
        std::snprintf(text, sizeof text, "framebuffer incomplete (status 0x%04X)", status);
        return sys::Error::make(errorDomain, incomplete, text);
    }
    // The texture's size, kept for bind's viewport and for readPixels' bounds.
    return Framebuffer(std::move(owned), colour.width(), colour.height());
}

void Framebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, name());
    glViewport(0, 0, width_, height_);
}

sys::Expected<std::vector<std::uint8_t>> Framebuffer::readPixels(int x, int y, int width,
                                                                 int height) const {
    // GL clips a rectangle that leaves the attachment and leaves the rest of
    // the buffer unwritten; refuse it instead of answering stale bytes.
    const bool inside =
        x >= 0 && y >= 0 && width > 0 && height > 0 && x <= width_ - width && y <= height_ - height;
    // A default-constructed framebuffer has name 0 and is refused too.
    if (!name() || !inside) {
        return sys::Error::make(errorDomain, badRectangle,
                                "rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                                    std::to_string(width) + "x" + std::to_string(height) +
                                    " outside the framebuffer");
    }
    checkError("before reading pixels");
    SavedPixelState saved;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, name());
    // Resets the pack state so rows come back tightly packed, as readPixels promises.
    SavedPixelState::setPlainPixelStore(0);
    // Computed in size_t: 16×8 pixels need 512 bytes.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (!checkError("read pixels")) {
        return sys::Error::make(errorDomain, glFailure, "GL refused the read-back");
    }
    return pixels;
}

} // namespace gles
