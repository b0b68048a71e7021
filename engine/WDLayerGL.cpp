/*
 * Holds the GL helpers for the layer code. The uniform setters look up the location by name on
 * every call. bindTexture always leaves unit 0 active. Rectangles are converted to whole pixels,
 * either truncated or rounded outward and clipped. Read-back copies a rectangle of a canvas-sized
 * texture into bytes laid out for the whole rectangle, and parts beyond the texture stay zero. GL
 * objects are deleted either at once or later on the main queue. renderImage draws into one render
 * target that it creates once and reuses for every call.
 */
#include "engine/WDLayerGL.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gles/Context.h"
#include "platform/sys/LargeData.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"

#include <algorithm>
#include <cmath>

namespace wdgl {

namespace {

GLint location(const WDShader& shader, const std::string& name) {
    return GLint(shader.locationForUniform(name));
}

// True only when a shared context exists and is current on the calling thread.
bool sharedContextIsCurrent() {
    auto shared = gles::Context::shared();
    return shared && (*shared)->isCurrent();
}

// Deletes right away when the shared context is current here. Otherwise it queues the deletion on
// the main queue, which silently skips it if there is no shared context or it cannot be made
// current. The lambdas capture the GL names by value, so they outlive the caller.
template <typename Delete> void onContextThread(Delete deleter) {
    if (sharedContextIsCurrent()) {
        deleter();
        return;
    }
    sys::Queue::main().async([deleter] {
        auto shared = gles::Context::shared();
        if (!shared || !(*shared)->makeCurrent()) return;
        deleter();
    });
}

} // namespace

void setMatrix(const WDShader& shader, const std::string& name, const GLMatrix& matrix) {
    glUniformMatrix4fv(location(shader, name), 1, GL_FALSE, matrix.data());
}
void setInt(const WDShader& shader, const std::string& name, GLint value) {
    glUniform1i(location(shader, name), value);
}
void setFloat(const WDShader& shader, const std::string& name, GLfloat value) {
    glUniform1f(location(shader, name), value);
}
void setVec2(const WDShader& shader, const std::string& name, GLfloat x, GLfloat y) {
    glUniform2f(location(shader, name), x, y);
}
void setVec4(const WDShader& shader, const std::string& name, GLfloat r, GLfloat g, GLfloat b,
             GLfloat a) {
    glUniform4f(location(shader, name), r, g, b, a);
}

void bindTexture(GLuint unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Leaves unit 0 active, so a later glBindTexture or glTexParameteri, such as the one in
    // setMinFilter, acts on unit 0.
    glActiveTexture(GL_TEXTURE0);
}

void setMinFilter(GLuint texture, GLint filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

PixelRect truncatedRect(const gfx::Rect& rect) {
    // Non-finite values become 0. Others are clamped to ±1e9 so the int conversion stays in range,
    // then truncated toward zero: 2.7 gives 2 and -2.7 gives -2.
    auto whole = [](double v) {
        if (!std::isfinite(v)) return 0;
        return int(std::clamp(v, -1e9, 1e9));
    };
    return {whole(rect.origin.x), whole(rect.origin.y), whole(rect.size.width),
            whole(rect.size.height)};
}

PixelRect clippedIntegralRect(const gfx::Rect& rect, int width, int height) {
    if (rect.isNull() || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) ||
        !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height))
        return {};
    // Rounds outward, then clips. For example, x 1.5 with width 3 gives maxX 4.5. On a canvas 4
    // wide this yields x0 1 and x1 min(4, 5) = 4, so the width is 3.
    const double x0 = std::max(0.0, std::floor(rect.minX()));
    const double y0 = std::max(0.0, std::floor(rect.minY()));
    const double x1 = std::min(double(width), std::ceil(rect.maxX()));
    const double y1 = std::min(double(height), std::ceil(rect.maxY()));
    // A rectangle that lies wholly off the canvas, or clips to nothing, comes back as the empty
    // PixelRect.
    if (x1 <= x0 || y1 <= y0) return {};
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

gfx::Rect toRect(const PixelRect& rect) {
    return {double(rect.x), double(rect.y), double(rect.width), double(rect.height)};
}

bool readTextureInto(GLuint framebuffer, GLuint texture, int width, int height,
                     const PixelRect& rect, uint8_t* bytes, bool cleared) {
    if (rect.isEmpty() || texture == 0) return false;
    // Clips the request to the texture. For example, rect x -2 with width 10 on a texture 6 wide
    // gives x0 0 and x1 6. It is not inside, so the bytes are zeroed first, and reading starts
    // (0·10 + 2)·4 = 8 bytes into the buffer.
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width),
              y1 = std::min(rect.y + rect.height, height);
    const bool inside =
        x0 == rect.x && y0 == rect.y && x1 == rect.x + rect.width && y1 == rect.y + rect.height;
    // What lies outside the texture reads transparent.
    if (!inside && !cleared) std::fill_n(bytes, rect.byteCount(), uint8_t{0});
    // A rectangle entirely outside the texture still succeeds, with all its bytes transparent.
    if (x1 <= x0 || y1 <= y0) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The row length is the full requested width, so each clipped row lands at its place within
    // the rectangle's layout rather than packed tightly.
    glPixelStorei(GL_PACK_ROW_LENGTH, rect.width);
    uint8_t* start = bytes + (size_t(y0 - rect.y) * rect.width + (x0 - rect.x)) * 4;
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, start);
    // Restores the default row length so that later reads are packed normally.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Detached, so that deleting the texture later frees its storage.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

std::optional<sys::Data> readTexture(GLuint framebuffer, GLuint texture, int width, int height,
                                     const PixelRect& rect) {
    if (rect.isEmpty() || texture == 0) return std::nullopt;
    // Passes cleared as true, so the parts outside the texture are not zero-filled here.
    sys::Data bytes = sys::largeData(rect.byteCount());
    if (!readTextureInto(framebuffer, texture, width, height, rect, bytes.data(), true))
        return std::nullopt;
    return bytes;
}

void deleteTexture(GLuint texture) {
    if (texture == 0) return;
    onContextThread([texture] { glDeleteTextures(1, &texture); });
}

void deleteFramebuffer(GLuint framebuffer) {
    if (framebuffer == 0) return;
    onContextThread([framebuffer] { glDeleteFramebuffers(1, &framebuffer); });
}

gfx::ImagePtr renderImage(int width, int height, double scale, const std::function<bool()>& draw,
                          const char* failure) {
    // A zero or negative size answers nullptr without logging.
    if (width <= 0 || height <= 0) return nullptr;
    // The scope restores the caller's framebuffer binding and viewport on every return path.
    FramebufferScope scope;
    // One target kept for the next picture of the same size (the thumbnails
    // of a layer whose opacity is being dragged come one per frame): a new
    // render target's storage is cleared and faulted in by the driver,
    // page by page, which costs more than drawing the picture. The target
    // lives on the shared context, as the process does.
    struct Target {
        GLuint framebuffer = 0, renderbuffer = 0;
        int width = 0, height = 0;
    };
    // Created on the first call and never deleted. Storage is specified again only when the size
    // changes: two 64×64 pictures share it, and a following 128×64 one reallocates it.
    static Target kept;
    if (kept.framebuffer == 0) {
        glGenFramebuffers(1, &kept.framebuffer);
        glGenRenderbuffers(1, &kept.renderbuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, kept.renderbuffer);
    if (kept.width != width || kept.height != height) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  kept.renderbuffer);
        kept.width = width;
        kept.height = height;
    }
    gfx::ImagePtr result;
    // draw runs only when the target is complete; with an incomplete target it is skipped and the
    // failure is logged.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && draw()) {
        // The read-back writes every byte.
        auto bitmap = gfx::Bitmap::forOverwrite(width, height, gfx::PixelFormat::RGBA8);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // glReadPixels starts at the bottom row, so the bitmap's first row is the bottom of the
        // target.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data());
        result = gfx::Image::create(std::move(bitmap), scale);
    } else {
        sys::log(failure);
        // Storage that failed is asked for again next time.
        kept.width = kept.height = 0;
    }
    return result;
}

// Saves the current framebuffer binding and viewport for the destructor to restore.
FramebufferScope::FramebufferScope() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
}

FramebufferScope::~FramebufferScope() {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

} // namespace wdgl
