// WDCanvas: redrawing the dirty rectangle, once per run-loop turn.

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "base/GeometryUtilities.h"
#include "brush/WDActiveState.h"
#include "canvas/FramebufferBindingGuard.h"
#include "canvas/SharedGLState.h"
#include "canvas/WDCanvas.h"
#include "engine/GLMatrix.h"
#include "engine/GLQuad.h"
#include "engine/WDGLRegion.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShader.h"
#include "engine/WDShadowQuad.h"
#include "engine/WDTexture.h"
#include "platform/sys/DisplayLink.h"
#include "platform/sys/RunLoop.h"

#include <cmath>
#include <optional>

namespace {

// cancelUpdate cancels by kUpdateKey only, so a pending drawView queued under kDrawKey survives
// it.
constexpr const char* kUpdateKey = "updateIfNeeded";
constexpr const char* kDrawKey = "drawView";

void setMatrix(const WDShader& shader, const char* name, const GLMatrix& matrix) {
    // The uniform is looked up by name on each call, and one 4×4 matrix is uploaded without
    // transposition.
    glUniformMatrix4fv(GLint(shader.locationForUniform(name)), 1, GL_FALSE, matrix.data());
}

} // namespace

void resetSharedGLState() {
    // The compositor and the canvas share one context: whatever the last
    // frame left bound or enabled must not clip or feed this drawing.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // This is premultiplied-alpha blending: the source is added in full and the destination is
    // scaled by one minus the source alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void WDCanvas::renderGL() {
    // The view's storage was made or remade: everything is drawn again.
    drawViewInRect(visibleRect());
}

void WDCanvas::setBackgroundColour(std::optional<ui::Colour> colour) {
    ui::GLView::setBackgroundColour(colour);
    // The clear colour comes from the background, so changing it needs a redraw.
    setNeedsDisplay();
}

void WDCanvas::drawView() { drawViewInRect(visibleRect()); }

void WDCanvas::drawViewAtEndOfRunLoop() {
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    // Queued with zero delay under kDrawKey. The weak pointer lets a canvas destroyed in the
    // meantime skip the draw.
    sys::RunLoop::main().performAfterDelay(this, kDrawKey, 0, [weak] {
        if (auto self = weak.lock()) self->drawView();
    });
}

void WDCanvas::updateIfNeeded() {
    // A zero dirty rectangle means there is nothing to redraw. drawViewInRect sets it back to zero
    // after each draw.
    if (!dirtyRect_.isZero()) drawViewInRect(dirtyRect_);
}

void WDCanvas::cancelUpdate() { sys::RunLoop::main().cancelPerform(this, kUpdateKey); }

void WDCanvas::update() {
    // A pending deferred update is cancelled first, since it would only repeat this full redraw.
    cancelUpdate();
    dirtyRect_ = visibleRect();
    updateIfNeeded();
}

// Dirty rectangles accumulate in document space, which drawViewInRect converts from. A notice
// without a usable "rect" dirties the whole visible area.
void WDCanvas::mergeInvalidation(const sys::Notification& notification) {
    cancelUpdate();
    if (const sys::Value* value = notification.userInfo().find("rect");
        value && value->rectValue()) {
        const gfx::Rect rect = unboxedRect(*value);
        if (dirtyRect_.isZero()) {
            dirtyRect_ = rect;
        } else if (!rect.isZero()) {
            dirtyRect_ = dirtyRect_.unionWith(rect);
        }
    } else {
        dirtyRect_ = visibleRect();
    }
}

void WDCanvas::invalidateFromNotification(const sys::Notification& notification) {
    mergeInvalidation(notification);
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    // Several notices in one run-loop turn cancel each other's pending perform, so they end in a
    // single draw of their union.
    sys::RunLoop::main().performAfterDelay(this, kUpdateKey, 0, [weak] {
        if (auto self = weak.lock()) self->updateIfNeeded();
    });
}

void WDCanvas::invalidateWaitNotification(const sys::Notification& notification) {
    mergeInvalidation(notification);
    // The synchronous variant: merge, then draw at once.
    updateIfNeeded();
}

void WDCanvas::drawViewInRect(const gfx::Rect& rect) {
    // Opaque again only once the background is laid below everything.
    setContentOpaque(false);
    if (!painting_ || !mainRegion_) return;
    painting_->makeContextCurrent();
    const FramebufferBindingGuard binding;
    // The view remakes its storage when its size changes; the region then
    // learns the new names before anything is drawn into them.
    if (!bindFramebuffer()) return;
    // A different framebuffer name or pixel size means the view's storage was remade.
    if (mainRegion_->framebuffer() != framebuffer() || mainRegion_->width() != pixelWidth() ||
        mainRegion_->height() != pixelHeight()) {
        inLayout_ = true;
        mainRegion_->resize();
        inLayout_ = false;
        // Binding again is needed because the resize may have changed what is bound.
        if (!bindFramebuffer()) return;
    }
    const float ss = screenScale();
    resetSharedGLState();
    // Without partial redraw, the whole framebuffer is drawn and presented, whatever the rect
    // says.
    const bool scissorOn = supportsPartialRedraw();
    // The framebuffer's pixels this drawing may change (row 0 at the
    // bottom): those scissored to, or all of them.
    std::optional<ui::PixelBox> changed;
    if (scissorOn) {
        const gfx::Rect device = convertRectFromDocument(rect);
        // Example: at scale 2, the device rect (10, 5, 20, 8) becomes the pixels (20, 10, 40, 16),
        // and changed becomes the box from 20 to 60 across and 10 to 26 up.
        const gfx::Rect pixels = gfx::Rect{device.origin.x * ss, device.origin.y * ss,
                                           device.size.width * ss, device.size.height * ss}
                                     .integral();
        const GLint x = GLint(pixels.origin.x), y = GLint(pixels.origin.y);
        const GLsizei w = GLsizei(pixels.size.width), h = GLsizei(pixels.size.height);
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        changed = ui::PixelBox{x, y, x + w, y + h};
    }
    // Where the painting is not, the view shows its background colour. Laid
    // here under everything drawn (which only ever blends over it), it
    // leaves the picture opaque throughout: the compositor then draws
    // nothing beneath the canvas.
    const std::optional<ui::Colour>& background = backgroundColour();
    // A background with alpha below 1, or no background, clears to transparent and leaves the
    // content non-opaque.
    const bool opaque = background && background->alpha >= 1;
    if (opaque)
        glClearColor(GLfloat(background->red), GLfloat(background->green),
                     GLfloat(background->blue), 1);
    else
        glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    setContentOpaque(opaque);

    // The projection is in points (pixels divided by the screen scale), combined with the canvas
    // transform from document space.
    const GLMatrix projection = orthoMatrix(0, float(mainRegion_->width() / ss), 0,
                                            float(mainRegion_->height() / ss), -1, 1);
    const GLMatrix matrix =
        multiplyMatrix(projection, matrixFromAffineTransform(view_.canvasTransform));

    // The white page and the grid are drawn without blending; drawGrid turns blending on for
    // itself and off again.
    glDisable(GL_BLEND);
    drawWhiteBackground(matrix);
    // The pixel grid appears from a scale of 6 upward.
    lastDrawHadGrid_ = view_.scale >= 6;
    if (lastDrawHadGrid_) drawGrid(matrix);
    glEnable(GL_BLEND);
    // In placement mode the painting is composited together with its mask layer.
    if (layerPlacementMode_) {
        painting_->blitWithPlacementLayer(matrix, painting_->maskLayer());
    } else {
        painting_->blit(matrix);
    }
    // State is reset after the painting's blit. The scissor, which the reset disables, is then
    // restored for the drawing that follows.
    resetSharedGLState();
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (photoPlacementMode_) renderPhoto(matrix, photoTransform_);
    if (const auto& area = painting_->activeArea(); area && area->visible()) {
        area->areaBlitWithTransformReverseMertricScale(matrix, area->transform(),
                                                       area->areaIsReversed(), view_.scale);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Edge shadows are drawn last, with one shader configured once for all segments.
    if (const auto shader = painting_->getShader("straightBlit")) {
        WDShadowQuad::configureBlit(matrix, *shader);
        for (const auto& segment : shadowSegments())
            segment->blitWithScale(view_.scale);
    }

    // The scissor is turned off before presenting, so later users of the shared context start
    // unclipped.
    glDisable(GL_SCISSOR_TEST);
    mainRegion_->present(changed);
    ++drawCount_;
    lastDrawnRect_ = rect;
    // Clearing dirtyRect_ marks the canvas clean for updateIfNeeded.
    dirtyRect_ = {};
    noteVisualChange();
}

void WDCanvas::renderPhoto(const GLMatrix& matrix, const gfx::AffineTransform& transform) {
    if (!photoTexture_) return;
    renderTextureOfSize(photoTexture_->textureName(), matrix, transform, photoSize_);
}

void WDCanvas::renderTexture(GLuint texture, const GLMatrix& matrix,
                             const gfx::AffineTransform& transform) {
    renderTextureOfSize(texture, matrix, transform, photoSize_);
}

void WDCanvas::renderTextureOfSize(GLuint texture, const GLMatrix& matrix,
                                   const gfx::AffineTransform& transform, gfx::Size size) {
    const auto shader = painting_ ? painting_->getShader("nonPremultipliedBlit") : nullptr;
    // A zero texture name or a missing shader draws nothing; the texture is unbound again after
    // drawing.
    if (!shader || texture == 0) return;
    shader->use();
    setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    glUniform1i(GLint(shader->locationForUniform("texture")), 0);
    glUniform1f(GLint(shader->locationForUniform("opacity")), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    drawTransformedQuad(transform, {0, 0, size.width, size.height});
    glBindTexture(GL_TEXTURE_2D, 0);
}

void WDCanvas::drawWhiteBackground(const GLMatrix& matrix) {
    // Drawn beneath the layers, so their transparent parts show white.
    const auto shader = painting_->getShader("simple");
    if (!shader) return;
    shader->use();
    setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    glUniform4f(GLint(shader->locationForUniform("color")), 1, 1, 1, 1);
    glBindVertexArray(painting_->quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

void WDCanvas::drawGrid(const GLMatrix& matrix) {
    const auto shader = painting_->getShader("grid");
    if (!shader) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader->use();
    setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    glUniform2f(GLint(shader->locationForUniform("size")), 1, 1);
    // The grid step is the reciprocal of the zoom: at scale 8 it is 0.125.
    glUniform2f(GLint(shader->locationForUniform("step")), 1 / view_.scale, 1 / view_.scale);
    glBindVertexArray(painting_->quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

const std::vector<std::shared_ptr<WDShadowQuad>>& WDCanvas::shadowSegments() {
    // Built lazily and cached. An empty cache is rebuilt, so after freeShadowSegments the next
    // draw recreates the segments.
    if (!shadowSegments_.empty() || !painting_) return shadowSegments_;
    static const char* const kNames[] = {
        "shadow_topleft.png",     "shadow_top.png",    "shadow_topright.png",   "shadow_right.png",
        "shadow_bottomright.png", "shadow_bottom.png", "shadow_bottomleft.png", "shadow_left.png"};
    // The shadow is ten points thick, expressed in pixels: 20 at scale 2.
    const auto dimension = uint64_t(screenScale() * 10);
    for (int32_t i = 0; i < 8; ++i) {
        auto image = bundleImageNamed(kNames[i]);
        // Missing images or quads are skipped, so the cache can hold fewer than eight segments; if
        // it holds none, it is rebuilt on every call.
        if (!image) continue;
        auto quad = WDShadowQuad::imageQuadWithImage(image, dimension, i);
        if (!quad) continue;
        // The shadowed rectangle is set only when the segment is built.
        quad->setShadowedRect(painting_->bounds());
        shadowSegments_.push_back(quad);
    }
    return shadowSegments_;
}

void WDCanvas::freeShadowSegments() {
    for (const auto& segment : shadowSegments_)
        segment->freeGLResources();
    shadowSegments_.clear();
}

// Updates only when the area is enabled and updates are allowed.
void WDCanvas::updateArea() { updateAreaIfNeeded(areaEnable_ && canUpdateArea_); }

void WDCanvas::updateAreaIfNeeded(bool needed) {
    if (!needed || !painting_) return;
    const auto& area = painting_->activeArea();
    if (!area || !area->visible()) return;
    // The keyed pending update is cancelled, and the full redraw is posted without a key, so
    // cancelUpdate cannot drop it.
    cancelUpdate();
    dirtyRect_ = visibleRect();
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    sys::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->updateIfNeeded();
    });
}

bool WDCanvas::isAreaTimerRunning() const {
    // Running means a display link exists and is not paused.
    return areaUpdateDisplayLink_ && !areaUpdateDisplayLink_->isPaused();
}

void WDCanvas::startAreaTimer() {
    if (isAreaTimerRunning()) return;
    areaUpdateDisplayLink_->setPaused(false);
    // Everything is marked dirty, so the next updateIfNeeded draws the whole view.
    dirtyRect_ = visibleRect();
}

void WDCanvas::stopAreaTimer() {
    if (!isAreaTimerRunning()) return;
    areaUpdateDisplayLink_->setPaused(true);
    dirtyRect_ = visibleRect();
    // After pausing, one deferred full redraw is queued under kUpdateKey.
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    sys::RunLoop::main().performAfterDelay(this, kUpdateKey, 0, [weak] {
        if (auto self = weak.lock()) self->updateIfNeeded();
    });
}
