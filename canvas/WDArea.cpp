/*
 * An area's pixels live in a GL texture of its painting. textureName makes that texture on first
 * use, from pixels the decoder loaded later through its dispatch, or blank when those pixels do
 * not fit. Edits arrive as a waiting fragment or as whole-canvas bytes. Each edit drops the cached
 * thumbnail and, unless notifications are suppressed, posts a contents-changed notification; the
 * thumbnail-changed notification is coalesced onto the main run loop. isSaved_ becomes 1 after a
 * deep encode and 2 after a deep decode's pixel load, and an encode from state 2 writes no pixel
 * bytes.
 */
#include "canvas/WDArea.h"

#include "base/Identifiers.h"
#include "base/WDTypedData.h"
#include "document/DataEncodings.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDPaintingFragment.h"
#include "engine/GLMatrix.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShader.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Screen.h"

#include <chrono>
#include <cmath>

namespace {

constexpr const char* kMediaType = "image/x-daubery-layer";

size_t canvasBytes(const WDPainting& painting) {
    // The canvas holds 4 bytes per pixel: a 1024×768 canvas is 3,145,728 bytes. The product is
    // taken in size_t so that large canvases do not overflow int.
    return size_t(painting.pixelWidth()) * size_t(painting.pixelHeight()) * 4;
}

} // namespace

WDArea::WDArea() : uuid_(shortUUIDString()) {}
WDArea::WDArea(std::string uuid) : uuid_(std::move(uuid)) {}

std::shared_ptr<WDArea> WDArea::area() { return std::make_shared<WDArea>(); }

std::shared_ptr<WDArea> WDArea::areaWithUUID(std::string uuid) {
    return std::make_shared<WDArea>(std::move(uuid));
}

WDArea::~WDArea() {
    // Drops a pending thumbnail notification keyed to this area, so it cannot run after the area
    // is gone.
    sys::RunLoop::main().cancelPerforms(this);
    if (auto owner = painting_.lock()) {
        // The texture belongs to the painting's GL context, which must be current to delete it;
        // once the painting is gone, nothing is deleted here.
        owner->makeContextCurrent();
        freeGLResources();
    }
    sys::logDebugf("%s", "-[WDArea dealloc]");
}

std::shared_ptr<sys::Object> WDArea::copy() const {
    auto twin = area();
    twin->name_ = name_;
    return twin;
}

void WDArea::freeGLResources() {
    // 0 means no texture, so repeated calls do nothing.
    if (textureName_ == 0) return;
    GLuint name = textureName_;
    glDeleteTextures(1, &name);
    textureName_ = 0;
}

bool WDArea::isSuppressingNotifications() const {
    auto owner = painting_.lock();
    // An area without a painting counts as suppressing, so a detached area posts no content or
    // thumbnail notifications.
    return !owner || owner->isSuppressingNotifications();
}

void WDArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    coder.encodeString(name_, "name");
    coder.encodeString(uuid_, "uuid");
    if (!deep) return;
    auto* self = const_cast<WDArea*>(this);
    // The state before this encode goes to the provider, while the area itself is marked 1
    // unconditionally.
    const int32_t oldSaved = isSaved_;
    std::shared_ptr<const sys::Data> pixels;
    // Pixels already on disk are copied by the document, not written again.
    if (oldSaved != 2)
        if (auto bytes = self->imageData())
            pixels = std::make_shared<const sys::Data>(std::move(*bytes));
    self->isSaved_ = 1;
    coder.encodeDataProvider(WDTypedData::dataMediaTypeCompressUuidIsSaved(
                                 std::move(pixels), std::string(kMediaType), true, uuid_, oldSaved),
                             "imageData");
}

void WDArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    if (auto name = decoder.decodeStringForKey("name")) name_ = std::move(*name);
    if (auto uuid = decoder.decodeStringForKey("uuid")) {
        // A uuid that is not a plain file name makes the whole decode throw. A missing name or
        // uuid keeps the current value.
        if (!sys::Paths::isPlainFileName(*uuid))
            throw sys::Exception("Error in JSON data", "area uuid is not a plain name");
        uuid_ = std::move(*uuid);
    }
    if (!deep) return;
    auto provider = decoder.decodeDataProviderForKey("imageData");
    if (!provider) return;
    // The pixel load runs later through the decoder's dispatch. The lambda holds a strong pointer,
    // so the area lives until the load has run.
    auto self = std::static_pointer_cast<WDArea>(shared_from_this());
    decoder.dispatch([self, provider] {
        const auto stored = provider->data();
        const auto owner = self->painting();
        // With a painting, the exact canvas size is both the decompression limit and the only
        // accepted length. Without one, any non-empty result is kept.
        const size_t expected = owner ? canvasBytes(*owner) : kDefaultDecompressLimit;
        // Bounded: a side file never inflates past the canvas it belongs to.
        auto bytes = stored ? decompress(*stored, expected) : std::nullopt;
        if (!bytes || bytes->empty() || (owner && bytes->size() != expected)) {
            // A side file of the wrong length is treated as missing.
            sys::logf("Area decoding error: %s", self->uuid_.c_str());
        } else {
            self->loadedImageData_ = std::make_shared<const sys::Data>(std::move(*bytes));
        }
        // The area is marked 2 even when the pixels failed to load, so the next encode writes no
        // pixel bytes for it.
        self->isSaved_ = 2;
    });
}

unsigned WDArea::textureName() {
    if (textureName_ != 0) return textureName_;
    auto owner = painting_.lock();
    if (!owner) return 0;
    owner->makeContextCurrent();
    // Pixels of the wrong size are ignored and the texture is generated from nullptr. The decoded
    // bytes are dropped either way, so they are used at most once.
    const bool fits = loadedImageData_ && loadedImageData_->size() == canvasBytes(*owner);
    textureName_ = owner->generateTexture(fits ? loadedImageData_->data() : nullptr);
    loadedImageData_.reset();
    // A fragment set before the texture existed is applied now.
    applyWaitingFragment();
    return textureName_;
}

void WDArea::setFragment(std::shared_ptr<WDPaintingFragment> fragment) {
    // A newer fragment replaces one that is still waiting.
    fragment_ = std::move(fragment);
    if (textureName_ != 0) applyWaitingFragment();
}

void WDArea::applyWaitingFragment() {
    // Without a texture the fragment keeps waiting rather than being lost.
    if (!fragment_ || textureName_ == 0) return;
    // The member is cleared before applying, so a call back into this method during applyInArea
    // cannot apply the same fragment twice.
    const auto fragment = std::move(fragment_);
    fragment_.reset();
    fragment->applyInArea(*this);
    invalidateThumbnail();
    // The notification's rect is the fragment's bounds, not the whole canvas.
    if (!isSuppressingNotifications())
        sys::NotificationCenter::defaultCenter().post(
            "WDAreaContentsChangedNotification", painting(),
            sys::Dictionary{{"area", sys::Value(shared_from_this())},
                            {"rect", boxedRect(fragment->bounds())}});
}

void WDArea::setTransform(const gfx::AffineTransform& transform) {
    transform_ = transform;
    // This is posted even while notifications are suppressed, with a null object once the painting
    // is gone.
    sys::NotificationCenter::defaultCenter().post("WDAreaTransformChangedNotification",
                                                  painting_.lock());
}

std::optional<sys::Data> WDArea::imageData() {
    auto owner = painting_.lock();
    if (!owner) return std::nullopt;
    // textureName makes the texture, and applies any waiting fragment, before the read.
    const GLuint texture = textureName();
    if (texture == 0) return std::nullopt;
    return wdgl::readTexture(owner->reusableFramebuffer(), texture, owner->pixelWidth(),
                             owner->pixelHeight(),
                             {0, 0, owner->pixelWidth(), owner->pixelHeight()});
}

std::optional<sys::Data> WDArea::imageDataInRect(const gfx::Rect& rect) {
    auto owner = painting_.lock();
    if (!owner) return std::nullopt;
    // The rectangle is cut to whole pixels first; an empty result skips all GL work.
    const auto pixels = wdgl::truncatedRect(rect);
    if (pixels.isEmpty()) return std::nullopt;
    owner->makeContextCurrent();
    const GLuint texture = textureName();
    if (texture == 0) return std::nullopt;
    auto bytes = wdgl::readTexture(owner->reusableFramebuffer(), texture, owner->pixelWidth(),
                                   owner->pixelHeight(), pixels);
    if (!bytes) sys::log("-[WDLayer imageDataInRect]: Incomplete Framebuffer!");
    return bytes;
}

bool WDArea::setImageData(const sys::Data& bytes) {
    auto owner = painting_.lock();
    // Longer data is accepted, and only its first width×height×4 bytes are uploaded; for a 100×100
    // canvas that is 40,000 bytes.
    if (!owner || bytes.size() < canvasBytes(*owner)) {
        sys::logf("error: %zu bytes do not fill the area", bytes.size());
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, textureName());
    // RGBA rows are multiples of 4 bytes, so alignment 4 adds no row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, owner->pixelWidth(), owner->pixelHeight(), GL_RGBA,
                    GL_UNSIGNED_BYTE, bytes.data());
    invalidateThumbnail();
    if (!isSuppressingNotifications())
        sys::NotificationCenter::defaultCenter().post(
            "WDAreaContentsChangedNotification", owner,
            sys::Dictionary{{"area", sys::Value(shared_from_this())},
                            {"rect", boxedRect(owner->bounds())}});
    return true;
}

void WDArea::blit(const GLMatrix& projection) {
    // A moved or scaled area draws no outline.
    if (!transform_.isIdentity()) return;
    GLint viewport[4] = {0, 0, 0, 0};
    // The current viewport's width and height become the target size.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawOutline(projection, viewport[2], viewport[3]);
}

bool WDArea::drawOutline(const GLMatrix& projection, int targetWidth, int targetHeight) {
    auto owner = painting_.lock();
    if (!owner || targetWidth <= 0 || targetHeight <= 0) return false;
    auto shader = owner->getShader("areaBlit");
    if (!shader) return false;
    // The program finds each fragment's texel from its target pixel: map the
    // target pixel back through the projection to document pixels, which
    // "view" then divides by the canvas size.
    const gfx::AffineTransform toClip{projection[0], projection[1],  projection[4],
                                      projection[5], projection[12], projection[13]};
    // Clip space −1…1 is shifted to 0…2 and then scaled by half the target size. On an
    // 800-pixel-wide target, clip x −1 maps to 0, 0 to 400 and 1 to 800.
    const auto toTarget =
        toClip.concat(gfx::AffineTransform::translation(1, 1))
            .concat(gfx::AffineTransform::scale(targetWidth / 2.0, targetHeight / 2.0));
    const auto toDocument = toTarget.inverted();
    // A projection with zero scale has no inverse, so nothing is drawn.
    if (!toDocument) return false;
    const GLuint texture = textureName();
    if (texture == 0) return false;
    // Seconds since the epoch feed the shader's time uniform.
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setMatrix(*shader, "convertMatrix", matrixFromAffineTransform(*toDocument));
    wdgl::setVec4(*shader, "view", float(targetWidth), float(targetHeight), float(owner->width()),
                  float(owner->height()));
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setFloat(*shader, "time", float(now));
    // One texel measured in canvas units.
    wdgl::setVec2(*shader, "texelSize", 1 / owner->width(), 1 / owner->height());
    wdgl::setInt(*shader, "reverse", 0);
    wdgl::bindTexture(0, texture);
    // A single quad covers the painting's bounds, and the shader chooses each fragment's colour.
    drawTransformedQuad(gfx::AffineTransform::identity(), owner->bounds());
    return true;
}

gfx::ImagePtr WDArea::thumbnail() {
    if (thumbnail_) return thumbnail_;
    auto owner = painting_.lock();
    if (!owner) return nullptr;
    owner->makeContextCurrent();
    // Made (and any waiting fragment applied) before the render target is
    // bound.
    textureName();
    // The thumbnail's point size comes from the painting's dimensions and becomes pixels through
    // the screen scale; for example, 200×150 points at scale 2 is 400×300 pixels.
    const gfx::Size points = WDLayer::thumbnailPointSizeFor(owner->dimensions());
    const double scale = ui::Screen::main().scale();
    const int width = int(points.width * scale), height = int(points.height * scale);
    thumbnail_ = wdgl::renderImage(
        width, height, scale,
        [&] {
            glViewport(0, 0, width, height);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // The ortho matrix maps the whole painting onto the thumbnail target.
            return drawOutline(
                orthoMatrix(0, float(owner->width()), 0, float(owner->height()), -1, 1), width,
                height);
        },
        "-[WDArea thumbnail]: Incomplete Framebuffer!");
    return thumbnail_;
}

void WDArea::invalidateThumbnail() {
    // With no cached thumbnail there is nothing to announce.
    if (!thumbnail_) return;
    thumbnail_.reset();
    // Cancelling before scheduling merges several invalidations in one run-loop turn into a single
    // notification.
    sys::RunLoop::main().cancelPerforms(this);
    // The pointer is weak, so a pending perform does not keep the area alive. Suppression is
    // checked only when the perform fires.
    const std::weak_ptr<sys::Object> weak = shared_from_this();
    sys::RunLoop::main().performAfterDelay(this, "notifyThumbnailChanged", 0, [weak] {
        auto self = std::static_pointer_cast<WDArea>(weak.lock());
        if (!self || self->isSuppressingNotifications()) return;
        sys::NotificationCenter::defaultCenter().post(
            "WDAreaThumbnailChangedNotification", self->painting(),
            sys::Dictionary{{"area", sys::Value(std::static_pointer_cast<sys::Object>(self))}});
    });
}
