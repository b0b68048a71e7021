/*
 * Edits a layer's pixels on the GPU and keeps undo, thumbnails and notifications in step with
 * them. The three modify entry points all end in editPixels. editPixels either draws a caller's
 * block into a fresh canvas-sized texture, or draws into the existing texture clipped to the edit
 * rectangle after copying that rectangle's old pixels to the painting's scratch texture. Undo is
 * stored as painting fragments captured before drawing. drawFragment and drawWetFragment replay
 * those fragments and register their own inverse, so undo and redo alternate. editPixels and
 * drawWetFragment finish in invalidateThumbnail, which drops cached pixel data and queues a
 * thumbnail-changed notification when a cached thumbnail is discarded.
 */
#include "brush/WDBrush.h"
#include "document/WDPaintingFragment.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"

namespace {
// Key for the deferred thumbnail notification on the main run loop, so a queued one can be
// cancelled before another is queued.
constexpr std::string_view kThumbnailKey = "notifyThumbnailChanged";
}

// Edits the whole canvas; with no painting the bounds are empty, and editPixels returns at once in
// that case anyway.
void WDLayer::modifyWithBlock(const DrawBlock& block, bool newTexture, bool undoBits) {
    const auto owner = painting();
    modifyWithBlockNewTextureUndoBitsBounds(block, newTexture, undoBits,
                                            owner ? owner->bounds() : gfx::Rect{});
}

void WDLayer::modifyWithBlockNewTextureUndoBitsBounds(const DrawBlock& block, bool newTexture,
                                                      bool undoBits, const gfx::Rect& bounds) {
    // Unlike modify, this never seeds a new texture from loadedImageData_.
    editPixels(block, newTexture, undoBits, bounds, false);
}

void WDLayer::modify(const DrawBlock& block, bool newTexture, bool undoBits,
                     const gfx::Rect& bounds) {
    // With newTexture set, the fresh texture starts from loadedImageData_ when generateTexture
    // accepts those bytes.
    editPixels(block, newTexture, undoBits, bounds, true);
}

// The block gets the texture holding the old pixels: the untouched old texture when a new one is
// made, otherwise the scratch copy. Any undo snapshot is taken before drawing.
void WDLayer::editPixels(const DrawBlock& block, bool newTexture, bool undoBits,
                         const gfx::Rect& bounds, bool fromLoadedBytes) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    isSaved_ = 0;
    // Taken before any drawing, so the snapshot holds the pixels as they were.
    if (undoBits) registerUndoInRect(bounds);
    const int width = owner->pixelWidth(), height = owner->pixelHeight();
    const GLuint oldTexture = textureName();
    GLuint target = oldTexture;
    GLuint oldPixels = oldTexture;
    const GLuint framebuffer = owner->reusableFramebuffer();
    // An edit wholly outside the canvas clips to empty; the existing texture is then not drawn to,
    // though the notifications below still go out.
    const auto edit = wdgl::clippedIntegralRect(bounds, width, height);
    if (newTexture) {
        // The loaded bytes, when there are any and they cover the canvas, else
        // a transparent texture.
        const sys::Data* start = fromLoadedBytes ? loadedImageData_.get() : nullptr;
        target = start ? owner->generateTexture(start) : 0;
        // If the loaded bytes are absent or rejected, the texture starts blank; if that also
        // fails, target stays 0, nothing is drawn and the old texture is kept.
        if (target == 0) target = owner->generateTexture(static_cast<const uint8_t*>(nullptr));
    } else if (!edit.isEmpty()) {
        // Copy the old pixels of the edit rectangle aside: a pass never
        // samples the texture it draws into.
        oldPixels = owner->editScratchTexture();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, oldTexture, 0);
        glBindTexture(GL_TEXTURE_2D, oldPixels);
        // Reads from the attached old texture into the scratch at the same offsets, so the scratch
        // keeps canvas coordinates and the block can sample it with the canvas projection.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, edit.x, edit.y, edit.x, edit.y, edit.width,
                            edit.height);
    }
    bool drawn = false;
    if (target != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        // An incomplete framebuffer leaves drawn false, so a new texture is discarded below.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(0, 0, width, height);
            if (!newTexture) {
                // Lets the block draw a full-canvas quad while only the edit rectangle changes.
                glEnable(GL_SCISSOR_TEST);
                glScissor(edit.x, edit.y, edit.width, edit.height);
            }
            // The canvas compositor shares the context and may leave blending off.
            glEnable(GL_BLEND);
            if (newTexture || !edit.isEmpty()) {
                block(oldPixels);
                // Once more over the rectangle alone, sampling the same place.
                if (fromLoadedBytes)
                    drawTransformedQuadWithTexRect(gfx::AffineTransform::identity(), bounds,
                                                   owner->dimensions());
            }
            glDisable(GL_SCISSOR_TEST);
            drawn = true;
        }
        // Detaches the target so the shared framebuffer does not keep a reference to a texture
        // that may be deleted below.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    invalidateThumbnail();
    if (newTexture) {
        if (drawn) {
            // A failed pass keeps the old pixels.
            wdgl::deleteTexture(oldTexture);
            textureName_ = target;
        } else {
            wdgl::deleteTexture(target);
        }
    }
    // Listeners receive the caller's unclipped bounds.
    postWithRect(WDLayerContentsChangedNotification, bounds);
}

// In wet mode, unless the current brush reports isShuiCaiBrush, the wet and mask layers are
// recorded together as one undo targeted at the wet layer; otherwise this layer's own pixels are
// recorded.
void WDLayer::registerMaskUndoInRect(const gfx::Rect& rect) {
    const auto owner = painting();
    auto* manager = undoManager();
    if (!owner || !manager) return;
    const auto clipped = wdgl::clippedIntegralRect(rect, owner->pixelWidth(), owner->pixelHeight());
    // Nothing to record for a rectangle wholly off the canvas.
    if (clipped.isEmpty()) return;
    const gfx::Rect saved = wdgl::toRect(clipped);
    const auto& brush = owner->currentBrush();
    if (owner->isWet() && !(brush && brush->isShuiCaiBrush())) {
        auto wet = owner->wetLayer();
        auto mask = owner->maskLayer();
        auto maskFragment =
            WDPaintingFragment::paintingFragmentWithData(mask->imageDataInRect(saved), saved);
        auto wetFragment =
            WDPaintingFragment::paintingFragmentWithData(wet->imageDataInRect(saved), saved);
        // The captures keep the wet layer and both fragments alive until the undo runs.
        manager->registerUndo(wet.get(), [wet, wetFragment, maskFragment] {
            wet->drawWetFragment(wetFragment, maskFragment);
        });
        return;
    }
    auto fragment = WDPaintingFragment::paintingFragmentWithData(imageDataInRect(saved), saved);
    registerSelfUndo([fragment](WDLayer& layer) { layer.drawFragment(fragment); });
}

void WDLayer::drawFragment(const std::shared_ptr<WDPaintingFragment>& fragment) {
    const auto owner = painting();
    if (!owner || !fragment) return;
    owner->makeContextCurrent();
    // Captured before applying, so the inverse holds the pixels about to be overwritten;
    // registering it makes each replay undoable in turn.
    auto inverse = fragment->inverseFragment(*this);
    registerSelfUndo([inverse](WDLayer& layer) { layer.drawFragment(inverse); });
    fragment->applyInLayer(*this);
    postWithRect(WDLayerContentsChangedNotification, fragment->bounds());
    // An area layer is made the painting's active area again after its pixels change.
    if (area_) owner->setActiveArea(self());
}

void WDLayer::drawWetFragment(const std::shared_ptr<WDPaintingFragment>& wetFragment,
                              const std::shared_ptr<WDPaintingFragment>& maskFragment) {
    const auto owner = painting();
    if (!owner || !wetFragment || !maskFragment) return;
    owner->makeContextCurrent();
    auto wet = owner->wetLayer();
    auto mask = owner->maskLayer();
    // Both inverses are taken before either fragment is applied, so each holds pre-change pixels.
    auto wetInverse = wetFragment->inverseFragment(*wet);
    auto maskInverse = maskFragment->inverseFragment(*mask);
    if (auto* manager = undoManager())
        manager->registerUndo(wet.get(), [wet, wetInverse, maskInverse] {
            wet->drawWetFragment(wetInverse, maskInverse);
        });
    wetFragment->applyInLayer(*wet);
    maskFragment->applyInLayer(*mask);
    invalidateThumbnail();
    postWithRect(WDLayerContentsChangedNotification, wetFragment->bounds());
}

void WDLayer::invalidateThumbnail() {
    // Every change of the pixels passes here (undo, filters, clearing,
    // strokes, placed images), so the fills' cached sample of the active
    // layer is dropped here too: the next fill reads the pixels again.
    if (const auto owner = painting()) {
        if (owner->activeLayer().get() == this || owner->storeActiveLayer().get() == this)
            owner->setFillData(nullptr);
    }
    isSaved_ = 0;
    // The cached bytes no longer match the texture; bytes() will read back afresh.
    loadedImageData_.reset();
    if (!stateFramebuffer_) fragment_.reset();
    dataFilePath_.reset();
    // dirty_ makes dirtyRect() rescan the pixels; isClear_ stays false until that scan finds the
    // layer empty.
    dirty_ = true;
    isClear_ = false;
    // Only a dropped cached thumbnail is announced. Because the cache is cleared here, further
    // edits before the next render return at this line.
    if (!thumbnail_) return;
    thumbnail_.reset();
    auto& loop = sys::RunLoop::main();
    // Cancelling first means the run loop receives one queued notification for this layer rather
    // than a growing queue.
    loop.cancelPerform(this, kThumbnailKey);
    // If the layer is destroyed before the loop runs the block, the lock fails and nothing is
    // posted.
    std::weak_ptr<WDLayer> weak = self();
    loop.performAfterDelay(this, kThumbnailKey, 0, [weak] {
        if (auto layer = weak.lock()) layer->notifyThumbnailChanged();
    });
}

void WDLayer::notifyThumbnailChanged() {
    // Observers find the layer itself under the "layer" key.
    post(WDLayerThumbnailChangedNotification, sys::Dictionary{{"layer", sys::Value(self())}});
}
