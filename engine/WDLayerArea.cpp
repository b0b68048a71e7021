/*
 * Edits and queries an area layer whose texture acts as a mask. commitAreaWithTexture merges a
 * mask texture into the area in one of four passes, and the dirtyRect helpers work out where the
 * area lies, allowing for reversal (areaIsReversed_) and the layer transform.
 * useAsMaskToClearLayer and copyAsMaskToTexture apply the area as a mask to another layer or to a
 * bare texture. replaceRectWithTexture and compositeTextureWithMask write a source texture into
 * this layer. Most edits go through modifyWithBlockNewTextureUndoBitsBounds, whose callback
 * receives the previous texture name as old.
 */
#include "base/WDColor.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingActiveState.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "platform/sys/Log.h"

namespace {

GLMatrix canvasProjection(const WDPainting& painting) {
    return orthoMatrix(0, painting.width(), 0, painting.height(), -1, 1);
}

} // namespace

void WDLayer::commitStrokeToArea(const gfx::Rect& rect, const std::shared_ptr<const WDColor>& color,
                                 int32_t mode, bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    commitAreaWithTexture(owner->activePaintTexture(), rect, color, mode, undoable);
}

void WDLayer::commitAreaWithTexture(GLuint mask, const gfx::Rect& rect,
                                    const std::shared_ptr<const WDColor>& color, int32_t mode,
                                    bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    // Mode 0 or a clear area maps to Replace, 3 to Intersect, 1 to Add and 2 to Subtract. Any
    // other mode only calls toggleDirtyRect.
    enum class Pass { Replace, Intersect, Add, Subtract } pass;
    gfx::Rect edit;
    const gfx::Rect current = dirtyRect();
    if (mode == 0 || isClear_) {
        pass = Pass::Replace;
        // A zero rect keeps the current bounds, and a zero current bounds takes rect. Otherwise
        // both are joined: current (0,0,10,10) with rect (5,5,10,10) gives (0,0,15,15).
        edit = rect.isZero() ? current : current.isZero() ? rect : rect.unionWith(current);
    } else if (mode == 3) {
        // Intersecting an empty area leaves it empty, so the method returns before any drawing or
        // toggleDirtyRect call.
        if (current.isZero()) return;
        pass = Pass::Intersect;
        edit = current;
    } else if (mode == 1 || mode == 2) {
        pass = mode == 1 ? Pass::Add : Pass::Subtract;
        edit = rect;
    } else {
        toggleDirtyRect();
        return;
    }
    // With no color, the mask is applied as opaque white.
    float c[4] = {1, 1, 1, 1};
    if (color) {
        c[0] = color->red();
        c[1] = color->green();
        c[2] = color->blue();
        c[3] = float(color->alpha());
    }
    // The tool alpha s is the opacity in Replace, multiplies the color alpha in Add, becomes
    // "alpha" in Subtract, and is not used in Intersect.
    const float s = WDPaintingActiveState::shared().areaToolAlpha();
    const bool lock = alphaLocked_;
    const bool hasColor = color != nullptr;
    const char* program = pass == Pass::Replace     ? "blitWithColor"
                          : pass == Pass::Intersect ? "compositeWithIntersectMask"
                          : pass == Pass::Add       ? "compositeWithMask"
                                                    : "compositeWithEraseMask";
    auto shader = owner->getShader(program);
    if (!shader) return;
    modifyWithBlockNewTextureUndoBitsBounds(
        [&, shader](GLuint old) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", canvasProjection(*owner));
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ZERO);
            switch (pass) {
            case Pass::Replace:
                // Replace clears the target to transparent, so nothing of the old area survives
                // outside the tinted mask.
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                wdgl::setInt(*shader, "texture", 0);
                wdgl::bindTexture(0, mask);
                wdgl::setVec4(*shader, "color", c[0], c[1], c[2], c[3]);
                wdgl::setFloat(*shader, "opacity", s);
                break;
            case Pass::Intersect:
                wdgl::setInt(*shader, "texture", 0);
                wdgl::setInt(*shader, "mask", 1);
                wdgl::bindTexture(0, old);
                // This sets nearest sampling on the old texture, bound on unit 0, so it reads
                // exact texels. It is set back to linear after the draw.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                wdgl::bindTexture(1, mask);
                wdgl::setVec4(*shader, "color", c[0], c[1], c[2], c[3]);
                break;
            case Pass::Add:
                wdgl::setInt(*shader, "texture", 0);
                wdgl::setInt(*shader, "mask", 1);
                wdgl::bindTexture(0, old);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                wdgl::bindTexture(1, mask);
                wdgl::setInt(*shader, "lockAlpha", lock);
                if (hasColor)
                    wdgl::setVec4(*shader, "color", c[0], c[1], c[2], c[3] * s);
                else
                    wdgl::setVec4(*shader, "color", 1, 1, 1, s);
                break;
            case Pass::Subtract:
                wdgl::setInt(*shader, "texture", 0);
                wdgl::setInt(*shader, "mask", 1);
                wdgl::bindTexture(0, old);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                wdgl::bindTexture(1, mask);
                wdgl::setInt(*shader, "lockAlpha", lock);
                wdgl::setFloat(*shader, "alpha", s);
                break;
            }
            drawCanvasQuad(*owner);
            // Each pass ends the same way: the old texture's filter returns to linear, unit 1 is
            // unbound, and the default blending is restored.
            wdgl::setMinFilter(old, GL_LINEAR);
            wdgl::bindTexture(1, 0);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, undoable, edit);
    // Called after every committed pass, and also by the unknown-mode branch above.
    toggleDirtyRect();
}

gfx::Rect WDLayer::dirtyRectRVS() {
    const auto owner = painting();
    // A reversed area can reach any part of the canvas, so its bounds are the whole painting
    // rather than the dirty rect.
    if (areaIsReversed_ && owner) return owner->bounds();
    return dirtyRect();
}

gfx::Rect WDLayer::dirtyRectAfterTransform() {
    const auto owner = painting();
    if (!owner) return {};
    // The area bounds are moved by the layer transform, then clipped to the canvas. A transform
    // that moves them fully off the canvas yields a zero rect.
    const auto moved = transform_.apply(dirtyRectRVS());
    const auto met = owner->bounds().intersection(moved);
    return met.isNull() ? gfx::Rect{} : met;
}

gfx::Rect WDLayer::dirtyRectAfterTransformCombineWithRect(const gfx::Rect& rect) {
    const auto met = rect.intersection(dirtyRectAfterTransform());
    return met.isNull() ? gfx::Rect{} : met.integral();
}

gfx::Rect WDLayer::dirtyRectFromRect(const gfx::Rect& rect) const {
    const auto inverse = transform_.inverted();
    // A transform that cannot be inverted, such as a zero scale, gives a zero rect.
    if (!inverse) return {};
    return inverse->apply(rect).integral();
}

gfx::Rect WDLayer::useAsMaskToClearLayer(const std::shared_ptr<WDLayer>& target, bool undoable) {
    const auto owner = painting();
    if (!owner || !target) return {};
    const gfx::Rect rect = dirtyRectAfterTransformCombineWithRect(owner->bounds());
    auto shader = owner->getShader("blit");
    // When the blit shader is missing, the rect is still returned, but the target layer is left
    // unchanged.
    if (!shader) return rect;
    const GLuint areaTexture = textureName();
    const gfx::Rect source = dirtyRectRVS();
    const bool reversed = areaIsReversed_;
    const auto transform = transform_;
    target->modifyWithBlockNewTextureUndoBitsBounds(
        [&, shader](GLuint) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", canvasProjection(*owner));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, areaTexture);
            glEnable(GL_BLEND);
            // The destination is multiplied by (1 − area alpha), or by area alpha when reversed.
            // At area alpha 0.25 a pixel keeps 75% of its value normally, and 25% when reversed.
            glBlendFunc(GL_ZERO, reversed ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA);
            // The area texture is drawn through the layer transform, so the clearing lines up with
            // where the transformed area is shown.
            drawTransformedQuadWithTexRect(transform, source, owner->dimensions());
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, undoable, rect);
    return rect;
}

void WDLayer::copyAsMaskToTexture(GLuint texture) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    auto shader = owner->getShader("blit");
    glBindFramebuffer(GL_FRAMEBUFFER, owner->reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (shader && status == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, owner->pixelWidth(), owner->pixelHeight());
        // A reversed area starts from a fully opaque texture and has the area subtracted from it:
        // 1 × (1 − a), so a = 0.25 leaves 0.75. A normal area starts from transparent and the area
        // is copied in unchanged.
        const float fill = areaIsReversed_ ? 1.0f : 0.0f;
        glClearColor(fill, fill, fill, fill);
        glClear(GL_COLOR_BUFFER_BIT);
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", canvasProjection(*owner));
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setFloat(*shader, "opacity", 1);
        wdgl::bindTexture(0, textureName());
        glEnable(GL_BLEND);
        if (areaIsReversed_)
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_ONE, GL_ZERO);
        const gfx::Rect rect = dirtyRectRVS();
        drawQuadWithTexRect(rect, rect, owner->dimensions());
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The framebuffer is still unbound below, even though nothing was drawn.
        sys::logf("Incomplete framebuffer status=0x%x", status);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool WDLayer::replaceRectWithTexture(GLuint source, const gfx::Rect& rect, bool undoable) {
    const auto owner = painting();
    // A zero source, or a missing painting, returns false so the caller can take another path.
    if (!owner || source == 0) return false;
    const int width = owner->pixelWidth(), height = owner->pixelHeight();
    const auto edit = wdgl::clippedIntegralRect(rect, width, height);
    // Only whole pixels inside the canvas: elsewhere the quad decides.
    if (edit.isEmpty() || wdgl::toRect(edit) != rect) return false;
    const GLuint target = textureName();
    // The source and the target must differ. Otherwise the same texture would be read from and
    // written to.
    if (target == 0 || target == source) return false;
    const GLuint framebuffer = owner->reusableFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        isSaved_ = 0;
        if (undoable) registerUndoInRect(rect);
        // The undo read left the framebuffer as it found it: the source is
        // attached again before the copy.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
        glBindTexture(GL_TEXTURE_2D, target);
        // glCopyTexSubImage2D reads the framebuffer that has the source attached. Equal read and
        // write offsets copy the same pixel region from source to target.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, edit.x, edit.y, edit.x, edit.y, edit.width,
                            edit.height);
    }
    // The source is detached on both the complete and the incomplete path, so the shared
    // framebuffer does not keep it attached.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return false;
    invalidateThumbnail();
    postWithRect(WDLayerContentsChangedNotification, rect);
    return true;
}

void WDLayer::compositeTextureWithMask(GLuint source, GLuint mask, const gfx::Rect& rect,
                                       bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    // Through the painting's white mask (no selection) the composite is the
    // source itself: it is copied in, without setting the old pixels aside
    // and sampling three textures for every pixel of the canvas (a filter
    // preview does this on every slider move).
    if (const auto& white = owner->whiteMaskTexture();
        white && mask == white->textureName() && replaceRectWithTexture(source, rect, undoable))
        return;
    // This point is reached with any other mask, or when replaceRectWithTexture returned false
    // (for example a fractional or off-canvas rect).
    auto shader = owner->getShader("compositeTextureWithMask");
    if (!shader) return;
    modifyWithBlockNewTextureUndoBitsBounds(
        [&, shader](GLuint old) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", canvasProjection(*owner));
            wdgl::setInt(*shader, "dstTexture", 0);
            wdgl::setInt(*shader, "srcTexture", 1);
            wdgl::setInt(*shader, "mask", 2);
            wdgl::bindTexture(0, old);
            wdgl::bindTexture(1, source);
            wdgl::bindTexture(2, mask);
            glEnable(GL_BLEND);
            // The shader mixes the old texture and the source through the mask itself. GL_ONE,
            // GL_ZERO then writes its output unchanged.
            glBlendFunc(GL_ONE, GL_ZERO);
            drawQuadWithTexRect(rect, rect, owner->dimensions());
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Units 1 and 2 are unbound so the source and the mask do not stay bound.
            wdgl::bindTexture(1, 0);
            wdgl::bindTexture(2, 0);
        },
        false, undoable, rect);
}
