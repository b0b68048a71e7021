/*
 * Draws the layers into an offscreen target and reads the pixels back as raw RGBA bytes, images,
 * PNG or JPEG data, or a thumbnail. flattenLater draws at once and returns a reader: at the canvas
 * size it draws into `flattenTexture_` on the reusable framebuffer and the reader attaches that
 * again to read it, while at any other size it draws into a temporary renderbuffer and reads
 * straight away, so the reader only hands the bytes over. drawLayers is the one walk over the
 * layers, shared by flattening and by copyToTextureWithMask. Straight bytes are premultiplied on
 * their way to an image; flattened read-backs are kept as they are.
 */
#include "base/WDColor.h"
#include "engine/FlattenBlender.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/LargeData.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kIncomplete = "-[WDPainting imageWithSize:]: Incomplete Framebuffer!";

// A temporary RGBA8 renderbuffer target, deleted on leaving the scope.
class RenderTarget {
public:
    // A zero framebuffer means one is generated here and owned; a given one is only borrowed. The
    // framebuffer stays bound, so complete() checks this target.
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
    // The renderbuffer is detached and framebuffer 0 bound before deletion; the framebuffer is
    // deleted only when it was generated here.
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

// The bound framebuffer's pixels from the origin, rows bottom first.
sys::Data readPixels(int width, int height) {
    sys::Data bytes = sys::largeData(size_t(width) * size_t(height) * 4);
    // RGBA8 rows are a multiple of 4 bytes, so an alignment of 4 packs them with no padding and
    // the buffer of width × height × 4 bytes is filled exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// Straight RGBA rows to premultiplied ones; `target` may be `source`.
void premultiply(const uint8_t* source, uint8_t* target, size_t pixels) {
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const unsigned a = source[i + 3];
        for (size_t c = 0; c < 3; ++c)
            target[i + c] = uint8_t((source[i + c] * a + 127) / 255);
        target[i + 3] = uint8_t(a);
    }
}

// Non-finite sizes are refused without a log. Width and height are truncated, and longer data is
// accepted: 10.7 × 3.2 becomes 10 × 3 and needs at least 120 bytes.
std::optional<std::pair<int, int>> imageSize(size_t bytes, const gfx::Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return std::nullopt;
    const int width = int(size.width), height = int(size.height);
    if (width <= 0 || height <= 0 || bytes < size_t(width) * height * 4) {
        sys::log("imageForData: the bytes do not cover the size");
        return std::nullopt;
    }
    return std::pair{width, height};
}

// A flattening's read-back as an image. The layer blits leave premultiplied
// colour in the target, which is what an image holds: the bytes are kept as
// they are (premultiplying them again would darken every pixel that is not
// opaque).
gfx::ImagePtr flattenedImage(sys::Data&& bytes, const gfx::Size& size) {
    const auto pixels = imageSize(bytes.size(), size);
    if (!pixels) return nullptr;
    const auto [width, height] = *pixels;
    // Bytes past width × height × 4 are dropped so the bitmap adopts exactly one image's worth.
    bytes.resize(size_t(width) * height * 4);
    return gfx::Image::create(
        gfx::Bitmap::adopting(width, height, gfx::PixelFormat::RGBA8, std::move(bytes)));
}

} // namespace

// Visible layers are drawn in the order of `layers_`. With a target size they go through a
// FlattenBlender of that size, otherwise through each layer's basicBlit. A replacement takes the
// stored active layer's place only while not wet; while wet the stored layer is drawn, followed by
// the wet layer when `withWet` is set.
void WDPainting::drawLayers(const GLMatrix& matrix, bool withWet,
                            const std::shared_ptr<WDLayer>& replacement,
                            std::optional<std::pair<int, int>> clearableTarget) {
    std::optional<FlattenBlender> blender;
    if (clearableTarget) blender.emplace(clearableTarget->first, clearableTarget->second);
    const auto lay = [&](WDLayer& layer) {
        if (blender)
            blender->blit(layer, matrix);
        else
            layer.basicBlit(matrix);
    };
    for (const auto& layer : layers_) {
        if (!layer->visible()) continue;
        const bool stored = layer == storeActiveLayer_;
        if (stored && replacement && !isWet_) {
            lay(*replacement);
            continue;
        }
        lay(*layer);
        if (stored && withWet && isWet_) lay(*wetLayer());
    }
    // Whatever the blits set, the blend function is left as premultiplied source-over for what
    // draws next.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Sizes that are not finite, not positive, or above GL_MAX_RENDERBUFFER_SIZE are refused with a
// null function, at the canvas size too. The drawing happens in this call; only reading back is
// left to the returned function.
std::function<std::optional<sys::Data>()>
WDPainting::flattenLater(const gfx::Size& size, const std::shared_ptr<const WDColor>& background,
                         bool withWet, const std::shared_ptr<WDLayer>& replacement) {
    makeContextCurrent();
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return nullptr;
    const int width = int(size.width), height = int(size.height);
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maximum);
    if (width <= 0 || height <= 0 || width > maximum || height > maximum) {
        sys::logf("Flattening refused at %g x %g", size.width, size.height);
        return nullptr;
    }
    const auto draw = [&] {
        // The viewport is the larger of canvas and output on each axis, and the projection is
        // scaled by output over viewport. For a 1000 × 800 canvas flattened to 500 × 400 the
        // viewport stays 1000 × 800 with a scale of 0.5 each way, and readPixels then takes the
        // 500 × 400 at the origin.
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
        // An opaque background needs no FlattenBlender, so drawLayers gets no target size and uses
        // basicBlit; any other background, or none, blends through one sized to the output.
        const bool opaque = background && background->alpha() >= 1;
        drawLayers(matrix, withWet, replacement,
                   opaque ? std::nullopt : std::optional(std::pair{width, height}));
    };
    // At any other size the pixels are read before the temporary target is deleted, so the
    // returned function only moves the bytes out.
    if (width != pixelWidth() || height != pixelHeight()) {
        RenderTarget target(0, width, height);
        if (!target.complete()) {
            sys::log(kIncomplete);
            return nullptr;
        }
        draw();
        return [bytes = readPixels(width, height)]() mutable { return std::move(bytes); };
    }
    // The canvas-sized flatten texture is made on first use and kept for later flattenings.
    if (flattenTexture_ == 0)
        flattenTexture_ = generateTexture(static_cast<const uint8_t*>(nullptr));
    if (!attachFlattenTexture()) {
        sys::log(kIncomplete);
        return nullptr;
    }
    draw();
    detachFlattenTexture();
    // The renderer starts on it now; reading it back waits only for what is left.
    glFlush();
    // The reader holds the painting weakly: once the painting is gone it returns nullopt. It makes
    // the context current and attaches the texture again itself.
    std::weak_ptr<WDPainting> weak = self();
    return [weak, width, height]() -> std::optional<sys::Data> {
        const auto painting = weak.lock();
        if (!painting) return std::nullopt;
        painting->makeContextCurrent();
        if (!painting->attachFlattenTexture()) return std::nullopt;
        auto bytes = readPixels(width, height);
        painting->detachFlattenTexture();
        return bytes;
    };
}

// Runs flattenLater and reads back at once.
std::optional<sys::Data> WDPainting::flatten(const gfx::Size& size,
                                             const std::shared_ptr<const WDColor>& background,
                                             bool withWet,
                                             const std::shared_ptr<WDLayer>& replacement) {
    const auto read = flattenLater(size, background, withWet, replacement);
    if (!read) return std::nullopt;
    return read();
}

// On success the framebuffer is left bound with the texture attached for the caller; a zero
// texture or an incomplete framebuffer is detached and unbound before false is returned.
bool WDPainting::attachFlattenTexture() {
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, flattenTexture_, 0);
    if (flattenTexture_ != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return true;
    detachFlattenTexture();
    return false;
}

void WDPainting::detachFlattenTexture() {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<sys::Data>
WDPainting::imageDataWithSize(const gfx::Size& size,
                              const std::shared_ptr<const WDColor>& background) {
    // Includes wet paint, at the size and background given.
    return flatten(size, background, true, nullptr);
}

gfx::ImagePtr WDPainting::imageWithSize(const gfx::Size& size,
                                        const std::shared_ptr<const WDColor>& background) {
    const auto read = imageWithSizeLater(size, background);
    return read ? read() : nullptr;
}

std::function<gfx::ImagePtr()>
WDPainting::imageWithSizeLater(const gfx::Size& size,
                               const std::shared_ptr<const WDColor>& background) {
    auto read = flattenLater(size, background, true, nullptr);
    if (!read) return nullptr;
    // The size is truncated to whole pixels, the same width and height flattenLater drew, so
    // flattenedImage checks the bytes against them.
    const gfx::Size whole{double(int(size.width)), double(int(size.height))};
    return [read = std::move(read), whole]() -> gfx::ImagePtr {
        auto bytes = read();
        return bytes ? flattenedImage(std::move(*bytes), whole) : nullptr;
    };
}

std::optional<sys::Data>
WDPainting::canvasPixelsWithSize(const gfx::Size& size,
                                 const std::shared_ptr<const WDColor>& background) {
    // The same flattening but without the wet layer.
    return flatten(size, background, false, nullptr);
}

std::optional<sys::Data> WDPainting::imageDataForCurrentStateWithBackgroundColor(
    const std::shared_ptr<const WDColor>& background) {
    return flatten(dimensions_, background, true, nullptr);
}

gfx::ImagePtr WDPainting::imageForCurrentStateWithBackgroundColor(
    const std::shared_ptr<const WDColor>& background) {
    auto bytes = imageDataForCurrentStateWithBackgroundColor(background);
    return bytes ? flattenedImage(std::move(*bytes), dimensions_) : nullptr;
}

std::optional<sys::Data> WDPainting::imageDataForCurrentStateWithReplaceActiveLayer(
    const std::shared_ptr<WDLayer>& replacement, const std::shared_ptr<const WDColor>& background) {
    return flatten(dimensions_, background, true, replacement);
}

gfx::ImagePtr WDPainting::imageForCurrentStateWithReplaceActiveLayer(
    const std::shared_ptr<WDLayer>& replacement, const std::shared_ptr<const WDColor>& background) {
    auto bytes = imageDataForCurrentStateWithReplaceActiveLayer(replacement, background);
    return bytes ? flattenedImage(std::move(*bytes), dimensions_) : nullptr;
}

// The caller's bytes are left untouched: premultiplied copies go into a new bitmap.
gfx::ImagePtr WDPainting::imageForData(const sys::Data& bytes, const gfx::Size& size) {
    const auto pixels = imageSize(bytes.size(), size);
    if (!pixels) return nullptr;
    const auto [width, height] = *pixels;
    auto bitmap = gfx::Bitmap::forOverwrite(width, height, gfx::PixelFormat::RGBA8);
    premultiply(bytes.data(), bitmap.data(), size_t(width) * height);
    return gfx::Image::create(std::move(bitmap));
}

gfx::ImagePtr WDPainting::imageForData(sys::Data&& bytes, const gfx::Size& size) {
    const auto pixels = imageSize(bytes.size(), size);
    if (!pixels) return nullptr;
    const auto [width, height] = *pixels;
    // Longer data falls back to the copying overload, since `bytes` is named here and binds to the
    // const reference; exact data is premultiplied in place and adopted.
    if (bytes.size() != size_t(width) * height * 4) return imageForData(bytes, size);
    premultiply(bytes.data(), bytes.data(), size_t(width) * height);
    return gfx::Image::create(
        gfx::Bitmap::adopting(width, height, gfx::PixelFormat::RGBA8, std::move(bytes)));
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
    // JPEG is encoded at quality 0.95; either encoding is copied into a sys::Data.
    auto bytes = png ? image->encodePNG() : image->encodeJPEG(0.95);
    if (!bytes) return std::nullopt;
    return sys::Data(bytes->begin(), bytes->end());
}
} // namespace

std::optional<sys::Data> WDPainting::PNGRepresentation() {
    // PNG is flattened with no background so transparency survives; the JPEG forms use the
    // painting's background colour.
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

// The longer side becomes 512 and the other is scaled and floored: 3000 × 2000 gives 512 ×
// floor(341.33) = 512 × 341. A size that is not positive gives 512 × 512.
gfx::Size WDPainting::thumbnailSize() const {
    const float w = float(dimensions_.width), h = float(dimensions_.height);
    if (w <= 0 || h <= 0) return {512, 512};
    if (w > h) return {512, std::floor(h / w * 512.0f)};
    return {std::floor(w / h * 512.0f), 512};
}

gfx::ImagePtr WDPainting::thumbnailImage() {
    const gfx::Size size = thumbnailSize();
    gfx::ImagePtr reduced;
    const auto background = bgColor();
    if (context() && layers_.empty() && background && background->alpha() >= 1) {
        // Nothing to draw but an opaque background (a painting that could
        // not be read stands in this way): its colour, without rendering at
        // twice the size and reading it back.
        const auto channel = [](double value) {
            // A channel is clamped to 0 to 1 and rounded: 0.5 gives lround(127.5) = 128.
            return uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255));
        };
        const uint8_t pixel[4] = {channel(background->red()), channel(background->green()),
                                  channel(background->blue()), channel(background->alpha())};
        sys::Data bytes(size_t(size.width) * size_t(size.height) * 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = pixel[i % 4];
        return imageForData(std::move(bytes), size);
    }
    // Otherwise the painting is rendered at twice the thumbnail size and resized down; if no
    // context or no image results, a bitmap of the thumbnail size is returned instead.
    if (context()) {
        const gfx::Size doubled{size.width * 2, size.height * 2};
        if (auto flat = imageWithSize(doubled, bgColor()))
            reduced = flat->resized(int(size.width), int(size.height));
    }
    if (reduced) return reduced;
    return gfx::Image::create(
        gfx::Bitmap(int(size.width), int(size.height), gfx::PixelFormat::RGBA8));
}

// The target is cleared and then replaced by the shader's output, because blending is ONE, ZERO.
// The source is sampled nearest during the draw and set back to linear after; the mask is unbound
// from unit 1. The context is not made current here.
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
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glBindVertexArray(quadVAO());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        wdgl::setMinFilter(source, GL_LINEAR);
        wdgl::bindTexture(1, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The target is cleared and the canvas-sized quad is drawn through the transform, with a
// projection in pixel coordinates and the source sampled linearly at full opacity.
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

// The wet layer's texture serves as scratch: every visible layer is composited into it without wet
// paint through a canvas-sized blender, the wet layer copies that into `target` through `mask`,
// and the wet texture is cleared.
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
    drawLayers(projection_, false, nullptr, std::pair{pixelWidth(), pixelHeight()});
    wet->copyToTextureWithMask(target, mask);
    // The wet texture is attached again and cleared so it is left empty; the clear colour is still
    // transparent from above.
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, wet->textureName(),
                           0);
    glViewport(0, 0, pixelWidth(), pixelHeight());
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
