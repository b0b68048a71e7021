/*
 * Creates and deletes the GL textures and framebuffer objects that carry images through the effect
 * graph. Owned constructors check the size, then makeOwned runs on the context queue to create a
 * texture, attach it to a new framebuffer object and record both sizes. The wrapper constructors
 * only fill in the fields of an empty object from create(). Drawing code binds an object with
 * activateFramebuffer or activeForRender. The destructor's freeGLResources deletes the GL names on
 * the context queue, and getTexture can take the texture out of its care first.
 */
#include "effects/GPUImageRenderFramebuffer.h"

#include "effects/GPUImageRenderSource.h"
#include "platform/sys/Log.h"

#include <cmath>
#include <vector>

namespace {

// A NaN, zero or negative value fails the comparison and gives 0, so the int cast never sees NaN;
// other values truncate toward zero.
int glDimension(double value) {
    if (!(value > 0)) return 0;
    return static_cast<int>(value);
}

// Zero passes, so 0 × 0 reaches makeOwned; infinity, NaN, negatives and anything above
// kMaxDimension are refused.
bool acceptableDimension(double value) {
    return std::isfinite(value) && value >= 0 && value <= GPUImageRenderFramebuffer::kMaxDimension;
}

// The product is taken in size_t after the int conversion: a 10 × 10 RGBA image needs 10 × 10 × 4
// = 400 bytes.
size_t byteCount(gfx::Size size, int bytesPerPixel) {
    return static_cast<size_t>(glDimension(size.width)) *
           static_cast<size_t>(glDimension(size.height)) * static_cast<size_t>(bytesPerPixel);
}

} // namespace

GPUImageRenderFramebuffer::GPUImageRenderFramebuffer() { GPUImageRenderSource::activeContext(); }

GPUImageRenderFramebuffer::~GPUImageRenderFramebuffer() { freeGLResources(); }

// The call runs synchronously, so made is set by the time it is returned, and the constructor
// activates the context inside the queued call.
GPUImageRenderFramebufferPtr GPUImageRenderFramebuffer::create() {
    GPUImageRenderFramebufferPtr made;
    runSyncOnContextQueue([&] { made.reset(new GPUImageRenderFramebuffer()); });
    return made;
}

bool GPUImageRenderFramebuffer::isAcceptableSize(gfx::Size size) {
    return acceptableDimension(size.width) && acceptableDimension(size.height);
}

int GPUImageRenderFramebuffer::pixelWidth() const { return glDimension(size_.width); }
int GPUImageRenderFramebuffer::pixelHeight() const { return glDimension(size_.height); }

GPUImageRenderFramebufferPtr GPUImageRenderFramebuffer::makeOwned(const uint8_t* bytes,
                                                                  gfx::Size size, bool grey) {
    if (!isAcceptableSize(size)) return nullptr;
    GPUImageRenderFramebufferPtr made;
    runSyncOnContextQueue([&] {
        made.reset(new GPUImageRenderFramebuffer());
        // Only a size with both dimensions zero warns; 0 × 5 is made without a warning.
        if (size.width == 0 && size.height == 0) sys::logf("WARNING: zero size framebuffer!");
        GLuint framebuffer = 0;
        GLuint texture = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Grey rows are packed one byte a pixel, so a row 3 pixels wide is 3 bytes; with alignment
        // 4, GL would expect each row to start on a 4-byte boundary and misread them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, grey ? 1 : 4);
        const GLenum format = grey ? GL_ALPHA : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), glDimension(size.width),
                     glDimension(size.height), 0, format, GL_UNSIGNED_BYTE, bytes);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        (void)glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Unbinds both, so later GL calls cannot touch the new objects by accident.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Restores the unpack alignment to 4 for later uploads; RGBA uploads have left it at 4
        // already.
        if (grey) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        made->texture_ = texture;
        made->framebuffer_ = framebuffer;
        made->originSize_ = size;
        made->size_ = size;
    });
    return made;
}

GPUImageRenderFramebufferPtr GPUImageRenderFramebuffer::framebufferWithSize(gfx::Size size) {
    return makeOwned(nullptr, size, false);
}

GPUImageRenderFramebufferPtr
GPUImageRenderFramebuffer::framebufferWithData(std::span<const uint8_t> data, gfx::Size size) {
    // Checked before any GL call, because GL reads width × height × 4 bytes from the pointer.
    if (!isAcceptableSize(size) || data.size() < byteCount(size, 4)) return nullptr;
    return makeOwned(data.data(), size, false);
}

GPUImageRenderFramebufferPtr
GPUImageRenderFramebuffer::framebufferWithPixel(std::span<const uint8_t> pixels, gfx::Size size) {
    return framebufferWithData(pixels, size);
}

GPUImageRenderFramebufferPtr
GPUImageRenderFramebuffer::framebufferWithCGImage(const gfx::Image& image) {
    const auto& bitmap = image.bitmap();
    const bool grey = bitmap.format() == gfx::PixelFormat::Grey8;
    const int bytesPerPixel = grey ? 1 : 4;
    const gfx::Size size(bitmap.width(), bitmap.height());
    if (!isAcceptableSize(size)) return nullptr;
    // Packed rows in the texture's layout: grey as one byte a pixel, any
    // other format as premultiplied RGBA.
    const size_t rowBytes = static_cast<size_t>(bitmap.width()) * bytesPerPixel;
    // The buffer starts zero-filled, so in the alpha-mask branch the colour bytes stay 0.
    std::vector<uint8_t> bytes(rowBytes * static_cast<size_t>(bitmap.height()));
    if (grey || bitmap.format() == gfx::PixelFormat::RGBA8) {
        for (int y = 0; y < bitmap.height(); ++y)
            std::copy_n(bitmap.row(y), rowBytes, bytes.data() + rowBytes * y);
    } else {
        // An alpha mask is premultiplied black of that alpha.
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                bytes[rowBytes * y + size_t(x) * 4 + 3] = *bitmap.pixel(x, y);
    }
    return makeOwned(bytes.data(), size, grey);
}

GPUImageRenderFramebufferPtr
GPUImageRenderFramebuffer::framebufferWithImage(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    return framebufferWithCGImage(*image);
}

GPUImageRenderFramebufferPtr GPUImageRenderFramebuffer::framebufferTextureSize(GLuint framebuffer,
                                                                               GLuint texture,
                                                                               gfx::Size size) {
    auto made = create();
    // With shouldRelease_ false, freeGLResources returns at once and the destructor deletes
    // nothing.
    made->shouldRelease_ = false;
    made->framebuffer_ = framebuffer;
    made->texture_ = texture;
    made->originSize_ = size;
    made->size_ = size;
    return made;
}

GPUImageRenderFramebufferPtr
GPUImageRenderFramebuffer::framebufferWithTexture(GLuint texture, gfx::Size size, bool release) {
    auto made = create();
    made->shouldRelease_ = release;
    made->texture_ = texture;
    made->originSize_ = size;
    made->size_ = size;
    return made;
}

// Relies on the texture attached when the object was made; it attaches nothing itself.
void GPUImageRenderFramebuffer::activateFramebuffer() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, pixelWidth(), pixelHeight());
}

void GPUImageRenderFramebuffer::activeForRender() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Attaches this texture every time, since a wrapped framebuffer object may be shared and still
    // hold another texture from its last use.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    (void)glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glViewport(0, 0, pixelWidth(), pixelHeight());
}

void GPUImageRenderFramebuffer::activeForRenderWithBackgroundRed(float red, float green, float blue,
                                                                 float alpha) const {
    activeForRender();
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

GLuint GPUImageRenderFramebuffer::getTexture() {
    const GLuint texture = texture_;
    // Once this is zeroed, freeGLResources deletes only the framebuffer object.
    texture_ = 0;
    return texture;
}

void GPUImageRenderFramebuffer::freeGLResources() {
    // Wrappers, and objects with nothing left to delete, return here without going through the
    // queue.
    if (!shouldRelease_ || (texture_ == 0 && framebuffer_ == 0)) return;
    // The call is synchronous because it captures this: when called from the destructor, the
    // object must outlive the deletions.
    runSyncOnContextQueue([this] {
        GPUImageRenderSource::activeContext();
        if (texture_ != 0) {
            glDeleteTextures(1, &texture_);
            // Zeroing each name makes a second call do nothing.
            texture_ = 0;
        }
        if (framebuffer_ != 0) {
            glDeleteFramebuffers(1, &framebuffer_);
            framebuffer_ = 0;
        }
    });
}
