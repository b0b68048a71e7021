/*
 * Reads layer pixels back from the GPU and derives data from them: raw RGBA bytes for a rectangle
 * or the whole canvas, a cached copy of those bytes, images, thumbnails, the bounding rectangle of
 * painted pixels, and a flattening into fragment files. Reads attach the layer texture to the
 * painting's reusable framebuffer, and whole-canvas reads prefer pending bytes that already cover
 * the canvas. The two setters upload with glTexSubImage2D and then call invalidateThumbnail. That
 * call drops the caches that bytes(), thumbnail() and dirtyRect() depend on, so those values are
 * recomputed on their next use.
 */
#include "document/DataEncodings.h"
#include "document/WDPaintingFragment.h"
#include "engine/WDBlock.h"
#include "engine/WDImageProcessTool.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShader.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/BufferPool.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// From a 1024 × 1024 read up, buffers come from the read-back pool.
constexpr size_t kPooledReadBytes = size_t{4} << 20;

} // namespace

std::shared_ptr<sys::Data> WDLayer::imageDataInRect(const gfx::Rect& rect) {
    // Pooled variant: large results may come from the shared read-back pool.
    return readPixels(rect, true);
}

// The rectangle is truncated to whole pixels and read as packed RGBA. The result is null when
// there is no painting, the rectangle is empty, or the framebuffer is incomplete.
std::shared_ptr<sys::Data> WDLayer::readPixels(const gfx::Rect& rect, bool poolable) {
    const auto owner = painting();
    if (!owner) return nullptr;
    owner->makeContextCurrent();
    const auto pixels = wdgl::truncatedRect(rect);
    if (pixels.isEmpty()) return nullptr;
    // Whole-layer reads (a save reads every layer) reuse buffers that
    // earlier ones let go of; small ones are not worth keeping.
    const bool large = poolable && pixels.byteCount() >= kPooledReadBytes;
    auto bytes = large ? sys::BufferPool::readBacks().take(pixels.byteCount())
                       : std::make_shared<sys::Data>(pixels.byteCount());
    if (!wdgl::readTextureInto(owner->reusableFramebuffer(), textureName(), owner->pixelWidth(),
                               owner->pixelHeight(), pixels, bytes->data(), !large)) {
        sys::log("-[WDLayer imageDataInRect]: Incomplete Framebuffer!");
        return nullptr;
    }
    return bytes;
}

std::shared_ptr<const sys::Data> WDLayer::imageData() {
    // Pending bytes stand in for the texture only when they cover the whole canvas; a partial set
    // falls through to a GPU read.
    if (auto pending = pendingBytes(); pending && pending->size() == canvasByteCount())
        return pending;
    const auto owner = painting();
    if (!owner) return nullptr;
    return imageDataInRect(owner->bounds());
}

std::shared_ptr<const sys::Data> WDLayer::bytes() {
    // The first read is cached until invalidateThumbnail resets it, so repeated calls between
    // edits cost one read-back.
    if (!loadedImageData_) loadedImageData_ = imageData();
    return loadedImageData_;
}

gfx::ImagePtr WDLayer::image() {
    const auto owner = painting();
    const auto pixels = imageData();
    if (!owner || !pixels) return nullptr;
    return WDPainting::imageForData(*pixels, owner->dimensions());
}

bool WDLayer::setImageData(std::shared_ptr<const sys::Data> data) {
    const auto owner = painting();
    // Only whole-canvas uploads are accepted; partial data must go through setImageDataAtRect.
    if (!owner || !data || data->size() != canvasByteCount()) {
        sys::log("setImageData: the bytes do not cover the layer");
        return false;
    }
    // With no texture yet, the bytes are kept as loadedImageData_, which a new-texture edit can
    // start from. invalidateThumbnail must run first because it resets loadedImageData_; the
    // reverse order would drop the bytes just stored.
    if (textureName_ == 0) {
        invalidateThumbnail();
        loadedImageData_ = std::move(data);
        return true;
    }
    owner->makeContextCurrent();
    glBindTexture(GL_TEXTURE_2D, textureName_);
    // RGBA rows are whole multiples of four bytes, so alignment 4 adds no row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, owner->pixelWidth(), owner->pixelHeight(), GL_RGBA,
                    GL_UNSIGNED_BYTE, data->data());
    invalidateThumbnail();
    postWithRect(WDLayerContentsChangedNotification, owner->bounds());
    return true;
}

bool WDLayer::setImageDataAtRect(const sys::Data& data, const gfx::Rect& rect) {
    const auto owner = painting();
    const auto pixels = wdgl::truncatedRect(rect);
    // The truncated rectangle must lie entirely inside the canvas, and the data must match its
    // byte count exactly; otherwise nothing is uploaded.
    if (!owner || pixels.isEmpty() || data.size() != pixels.byteCount() || pixels.x < 0 ||
        pixels.y < 0 || pixels.x + pixels.width > owner->pixelWidth() ||
        pixels.y + pixels.height > owner->pixelHeight()) {
        sys::log("setImageData:atRect: the bytes do not cover the rectangle");
        return false;
    }
    owner->makeContextCurrent();
    glBindTexture(GL_TEXTURE_2D, textureName());
    // These wrap and filter settings stay on the layer texture after the upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, pixels.x, pixels.y, pixels.width, pixels.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, data.data());
    invalidateThumbnail();
    // Listeners receive the caller's rectangle, not the truncated one.
    postWithRect(WDLayerContentsChangedNotification, rect);
    return true;
}

double WDLayer::maxThumbnailDimension() {
    // The longest thumbnail side in points: 200 on phones, 360 elsewhere.
    return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone ? 200 : 360;
}

double WDLayer::thumbnailImageHeight() const {
    const auto owner = painting();
    const double maximum = maxThumbnailDimension();
    if (!owner || owner->dimensions().width <= owner->dimensions().height) return maximum;
    // Only wide canvases shrink the height: 2000 × 1000 on a non-phone gives floor(1000 / 2000 ×
    // 360) = 180.
    return std::floor(owner->dimensions().height / owner->dimensions().width * maximum);
}

gfx::Size WDLayer::thumbnailPointSize() const {
    const auto owner = painting();
    if (!owner) return {maxThumbnailDimension(), maxThumbnailDimension()};
    return thumbnailPointSizeFor(owner->dimensions());
}

gfx::Size WDLayer::thumbnailPointSizeFor(const gfx::Size& dimensions) {
    const double maximum = maxThumbnailDimension();
    const double w = dimensions.width, h = dimensions.height;
    // The longer side gets the maximum. For example, 3000 × 2000 on a phone gives {200, floor(200
    // × 2000 / 3000) = 133}, and a square canvas gives {max, max}. A zero height makes the ratio
    // infinite, so the result is {max, 0}.
    if (w / h > 1) return {maximum, std::floor(maximum * h / w)};
    return {std::floor(maximum * w / h), maximum};
}

gfx::ImagePtr WDLayer::renderThumbnail(const std::string& program, bool areaColours) {
    const auto owner = painting();
    if (!owner) return nullptr;
    // Recorded before textureName() is used below; a layer that had no texture is passed to
    // freezen() afterwards.
    const bool hadTexture = textureName_ != 0;
    owner->makeContextCurrent();
    const double scale = ui::Screen::main().scale();
    const gfx::Size points = thumbnailPointSize();
    // Points to pixels: 200 × 133 points at scale 3 gives a 600 × 399 image. A zero side returns
    // null.
    const int pw = int(points.width * scale), ph = int(points.height * scale);
    if (pw <= 0 || ph <= 0) return nullptr;
    auto shader = owner->getShader(program);
    gfx::ImagePtr result = wdgl::renderImage(
        pw, ph, scale,
        [&] {
            if (!shader) return false;
            // The viewport is at least canvas-sized, and the scale matrix shrinks the canvas quad
            // to pw × ph. For a 3000-wide canvas and pw = 600, that is 0.2 horizontally, which
            // fills the image exactly.
            const int vw = std::max(owner->pixelWidth(), pw);
            const int vh = std::max(owner->pixelHeight(), ph);
            glViewport(0, 0, vw, vh);
            shader->use();
            const GLMatrix matrix =
                multiplyMatrix(orthoMatrix(0, owner->width(), 0, owner->height(), -1, 1),
                               matrixFromAffineTransform(
                                   gfx::AffineTransform::scale(double(pw) / vw, double(ph) / vh)));
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", matrix);
            wdgl::setInt(*shader, "texture", 0);
            wdgl::bindTexture(0, textureName());
            // Area thumbnails draw the texture in opaque white over black at full opacity. Layer
            // thumbnails use the layer's own opacity over transparency.
            if (areaColours) {
                wdgl::setFloat(*shader, "opacity", 1);
                wdgl::setVec4(*shader, "color", 1, 1, 1, 1);
                glClearColor(0, 0, 0, 1);
            } else {
                wdgl::setFloat(*shader, "opacity", opacity_);
                glClearColor(0, 0, 0, 0);
            }
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_BLEND);
            // Premultiplied-alpha over.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            drawCanvasQuad(*owner);
            return true;
        },
        areaColours ? "-[WDArea thumbnail]: Incomplete Framebuffer!"
                    : "-[WDLayer thumbnail]: Incomplete Framebuffer!");
    // Both thumbnail kinds share this cache, so an area's cached image is returned by either
    // accessor.
    thumbnail_ = result;
    if (!hadTexture) freezen();
    return result;
}

gfx::ImagePtr WDLayer::thumbnail() {
    if (area_) return areaThumbnail();
    if (thumbnail_) return thumbnail_;
    return renderThumbnail("blit", false);
}

gfx::ImagePtr WDLayer::areaThumbnail() {
    if (thumbnail_) return thumbnail_;
    return renderThumbnail("blitWithColor", true);
}

std::shared_ptr<const sys::Data> WDLayer::colorBitsData() {
    // Unlike bytes(), this cache is not dropped by invalidateThumbnail; only newColorBits
    // refreshes it.
    if (!colorBitsData_) colorBitsData_ = imageData();
    return colorBitsData_;
}

void WDLayer::newColorBits() { colorBitsData_ = imageData(); }

gfx::Rect WDLayer::dirtyRect() {
    // The rectangle is recomputed only when an edit has set dirty_ since the last scan.
    toggleDirtyRect();
    return dirtyRect_;
}

void WDLayer::toggleDirtyRect() {
    if (!dirty_ || !painting()) return;
    // If the read fails, dirty_ stays set and the next call retries.
    if (const auto pixels = imageData()) toggleDirtyRectFrom(*pixels);
}

void WDLayer::toggleDirtyRectFrom(const sys::Data& pixels) {
    const auto owner = painting();
    if (!dirty_ || !owner) return;
    dirtyRect_ = WDImageProcessTool::getDirtyRectForPixels(
        std::span<const uint8_t>(pixels.data(), pixels.size()), owner->pixelWidth(),
        owner->pixelHeight(), 4);
    dirty_ = false;
    // A zero-sized rectangle means no painted pixels, which the scan records as a clear layer.
    if (dirtyRect_.size.width == 0 && dirtyRect_.size.height == 0) isClear_ = true;
}

void WDLayer::drawCanvasQuad(WDPainting& painting) const {
    // Draws the painting's four-vertex quad as a strip covering the canvas.
    glBindVertexArray(painting.quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

// Renders the layer with its opacity and blend mode onto a transparent canvas and reads it back.
// The pixels are split into blocks, and each non-mask block with data becomes a fragment saved as
// <painting path>/<uuid>_/<index>.data. The result is empty on any setup or read failure.
std::vector<std::shared_ptr<WDPaintingFragment>> WDLayer::flattenToFragments() {
    const auto owner = painting();
    if (!owner) return {};
    owner->makeContextCurrent();
    const int width = owner->pixelWidth(), height = owner->pixelHeight();
    const auto shader = owner->getShader("blit");
    const GLuint framebuffer = owner->reusableFramebuffer();
    const GLuint flat = owner->generateTexture(static_cast<const uint8_t*>(nullptr));
    if (!shader || flat == 0) {
        wdgl::deleteTexture(flat);
        return {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, flat, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                        orthoMatrix(0, float(width), 0, float(height), -1, 1));
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setFloat(*shader, "opacity", opacity_);
        wdgl::bindTexture(0, textureName());
        glEnable(GL_BLEND);
        configureBlendMode();
        drawCanvasQuad(*owner);
        // configureBlendMode may change the blend function; this restores the premultiplied
        // default.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Waits for the draw to finish before the read-back below.
        glFinish();
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    const auto pixels = wdgl::readTexture(framebuffer, flat, width, height, {0, 0, width, height});
    wdgl::deleteTexture(flat);
    if (!pixels) return {};

    const sys::Array blocks =
        WDImageProcessTool::frag(std::span<const uint8_t>(pixels->data(), pixels->size()), width,
                                 height, 4, std::nullopt, true);
    // The folder is named after the layer's identifier, which came from a
    // file: only a plain name may become part of a path.
    if (!owner->path() || !sys::Paths::isPlainFileName(uuid_ + "_")) return {};
    const std::filesystem::path folder = std::filesystem::path(*owner->path()) / (uuid_ + "_");
    std::error_code error;
    // The error_code overload reports failure without throwing.
    std::filesystem::create_directories(folder, error);
    std::vector<std::shared_ptr<WDPaintingFragment>> fragments;
    // The index counts every block, skipped ones included, so file numbers can have gaps.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto block = blocks[i].objectAs<WDBlock>();
        if (!block || block->isMask() || block->blockData().empty()) continue;
        auto bytes =
            std::make_shared<const sys::Data>(block->blockData().begin(), block->blockData().end());
        fragments.push_back(WDPaintingFragment::createWithDataBoundsSavePath(
            std::move(bytes), block->rect(), folder / (std::to_string(i) + ".data")));
    }
    return fragments;
}
