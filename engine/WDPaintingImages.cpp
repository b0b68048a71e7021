#include "base/WDColor.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kIncomplete = "-[WDPainting imageWithSize:]: Incomplete Framebuffer!";

// A temporary RGBA8 renderbuffer target, deleted on leaving the scope.
class RenderTarget {
public:
    RenderTarget(GLuint framebuffer, int width, int height) : framebuffer_(framebuffer) {
        if (framebuffer_ == 0) {
            glGenFramebuffers(1, &framebuffer_);
            ownsFramebuffer_ = true;
        }
        glGenRenderbuffers(1, &renderbuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffer_);
    }
    ~RenderTarget() {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &renderbuffer_);
        if (ownsFramebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    [[nodiscard]] bool complete() const {
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

private:
    GLuint framebuffer_ = 0, renderbuffer_ = 0;
    bool ownsFramebuffer_ = false;
};

} // namespace

void WDPainting::drawLayers(const GLMatrix& matrix, bool withWet,
                            const std::shared_ptr<WDLayer>& replacement) {
    for (const auto& layer : layers_) {
        if (!layer->visible()) continue;
        const bool stored = layer == storeActiveLayer_;
        if (stored && replacement && !isWet_) {
            replacement->basicBlit(matrix);
            continue;
        }
        layer->basicBlit(matrix);
        if (stored && withWet && isWet_) wetLayer()->basicBlit(matrix);
    }
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

std::optional<sys::Data> WDPainting::flatten(const gfx::Size& size,
                                             const std::shared_ptr<const WDColor>& background,
                                             bool withWet,
                                             const std::shared_ptr<WDLayer>& replacement) {
    makeContextCurrent();
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return std::nullopt;
    const int width = int(size.width), height = int(size.height);
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maximum);
    if (width <= 0 || height <= 0 || width > maximum || height > maximum) {
        sys::logf("Flattening refused at %g x %g", size.width, size.height);
        return std::nullopt;
    }
    RenderTarget target(0, width, height);
    if (!target.complete()) {
        sys::log(kIncomplete);
        return std::nullopt;
    }
    const int vw = std::max(pixelWidth(), width), vh = std::max(pixelHeight(), height);
    glViewport(0, 0, vw, vh);
    const GLMatrix matrix =
        multiplyMatrix(projection_, matrixFromAffineTransform(gfx::AffineTransform::scale(
                                        double(width) / vw, double(height) / vh)));
    if (background)
        glClearColor(background->red(), background->green(), background->blue(),
                     float(background->alpha()));
    else
        glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawLayers(matrix, withWet, replacement);
    sys::Data bytes(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

std::optional<sys::Data>
WDPainting::imageDataWithSize(const gfx::Size& size,
                              const std::shared_ptr<const WDColor>& background) {
    return flatten(size, background, true, nullptr);
}

gfx::ImagePtr WDPainting::imageWithSize(const gfx::Size& size,
                                        const std::shared_ptr<const WDColor>& background) {
    const auto bytes = imageDataWithSize(size, background);
    return bytes ? imageForData(*bytes, {double(int(size.width)), double(int(size.height))})
                 : nullptr;
}

std::optional<sys::Data>
WDPainting::canvasPixelsWithSize(const gfx::Size& size,
                                 const std::shared_ptr<const WDColor>& background) {
    return flatten(size, background, false, nullptr);
}

std::optional<sys::Data> WDPainting::imageDataForCurrentStateWithBackgroundColor(
    const std::shared_ptr<const WDColor>& background) {
    return flatten(dimensions_, background, true, nullptr);
}

gfx::ImagePtr WDPainting::imageForCurrentStateWithBackgroundColor(
    const std::shared_ptr<const WDColor>& background) {
    const auto bytes = imageDataForCurrentStateWithBackgroundColor(background);
    return bytes ? imageForData(*bytes, dimensions_) : nullptr;
}

std::optional<sys::Data> WDPainting::imageDataForCurrentStateWithReplaceActiveLayer(
    const std::shared_ptr<WDLayer>& replacement, const std::shared_ptr<const WDColor>& background) {
    return flatten(dimensions_, background, true, replacement);
}

gfx::ImagePtr WDPainting::imageForCurrentStateWithReplaceActiveLayer(
    const std::shared_ptr<WDLayer>& replacement, const std::shared_ptr<const WDColor>& background) {
    const auto bytes = imageDataForCurrentStateWithReplaceActiveLayer(replacement, background);
    return bytes ? imageForData(*bytes, dimensions_) : nullptr;
}

gfx::ImagePtr WDPainting::imageForData(const sys::Data& bytes, const gfx::Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return nullptr;
    const int width = int(size.width), height = int(size.height);
    if (width <= 0 || height <= 0 || bytes.size() < size_t(width) * height * 4) {
        sys::log("imageForData: the bytes do not cover the size");
        return nullptr;
    }
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = bytes.data() + size_t(y) * width * 4;
        uint8_t* target = bitmap.row(y);
        for (int x = 0; x < width * 4; x += 4) {
            const unsigned a = source[x + 3];
            for (int c = 0; c < 3; ++c)
                target[x + c] = uint8_t((source[x + c] * a + 127) / 255);
            target[x + 3] = uint8_t(a);
        }
    }
    return gfx::Image::create(std::move(bitmap));
}

gfx::ImagePtr WDPainting::image() { return imageWithSize(dimensions_, bgColor()); }

gfx::ImagePtr
WDPainting::imageWithBackgroundColor(const std::shared_ptr<const WDColor>& background) {
    return imageWithSize(dimensions_, background);
}

gfx::ImagePtr WDPainting::imageForCurrentState() {
    return imageForCurrentStateWithBackgroundColor(bgColor());
}

namespace {
std::optional<sys::Data> encoded(const gfx::ImagePtr& image, bool png) {
    if (!image) return std::nullopt;
    auto bytes = png ? image->encodePNG() : image->encodeJPEG(0.95);
    if (!bytes) return std::nullopt;
    return sys::Data(bytes->begin(), bytes->end());
}
} // namespace

std::optional<sys::Data> WDPainting::PNGRepresentation() {
    return encoded(imageWithSize(dimensions_, nullptr), true);
}

std::optional<sys::Data> WDPainting::JPEGRepresentation() {
    return encoded(imageWithSize(dimensions_, bgColor()), false);
}

std::optional<sys::Data> WDPainting::PNGRepresentationForCurrentState() {
    return encoded(imageForCurrentStateWithBackgroundColor(nullptr), true);
}

std::optional<sys::Data> WDPainting::JPEGRepresentationForCurrentState() {
    return encoded(imageForCurrentStateWithBackgroundColor(bgColor()), false);
}

gfx::Size WDPainting::thumbnailSize() const {
    const float w = float(dimensions_.width), h = float(dimensions_.height);
    if (w <= 0 || h <= 0) return {512, 512};
    if (w > h) return {512, std::floor(h / w * 512.0f)};
    return {std::floor(w / h * 512.0f), 512};
}

gfx::ImagePtr WDPainting::thumbnailImage() {
    const gfx::Size size = thumbnailSize();
    gfx::ImagePtr reduced;
    if (context()) {
        const gfx::Size doubled{size.width * 2, size.height * 2};
        if (auto flat = imageWithSize(doubled, bgColor()))
            reduced = flat->resized(int(size.width), int(size.height));
    }
    if (reduced) return reduced;
    return gfx::Image::create(
        gfx::Bitmap(int(size.width), int(size.height), gfx::PixelFormat::RGBA8));
}

void WDPainting::copyTextureToTextureWithMask(GLuint source, GLuint target, GLuint mask) {
    auto shader = getShader("copyTextureWithMask");
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    if (shader && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, pixelWidth(), pixelHeight());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection_);
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setInt(*shader, "mask", 1);
        wdgl::bindTexture(0, source);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        wdgl::bindTexture(1, mask);
        glBlendFunc(GL_ONE, GL_ZERO);
        glBindVertexArray(quadVAO());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        wdgl::setMinFilter(source, GL_LINEAR);
        wdgl::bindTexture(1, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WDPainting::copyTextureToTextureWithTransform(GLuint source, GLuint target,
                                                   const gfx::AffineTransform& transform) {
    auto shader = getShader("nonPremultipliedBlit");
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    if (shader && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, pixelWidth(), pixelHeight());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                        orthoMatrix(0, float(pixelWidth()), 0, float(pixelHeight()), -1, 1));
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setFloat(*shader, "opacity", 1);
        wdgl::bindTexture(0, source);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        drawTransformedQuad(transform, {0, 0, double(pixelWidth()), double(pixelHeight())});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WDPainting::copyToTextureWithMask(GLuint target, GLuint mask) {
    makeContextCurrent();
    const auto& wet = wetLayer();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, wet->textureName(),
                           0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        sys::log(kIncomplete);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glViewport(0, 0, pixelWidth(), pixelHeight());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawLayers(projection_, false, nullptr);
    wet->copyToTextureWithMask(target, mask);
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, wet->textureName(),
                           0);
    glViewport(0, 0, pixelWidth(), pixelHeight());
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
