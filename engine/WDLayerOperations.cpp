/*
 * Whole-layer edits of a layer's pixels. Almost all of them go through modifyWithBlock, whose
 * block receives the layer's previous texture name as the source for its pass. There are clears,
 * fills, single-shader passes, flips through a transform, texture and layer merges, duplication,
 * and a masked copy into another texture. Each pass that changes the blend function sets it back
 * to GL_ONE, GL_ONE_MINUS_SRC_ALPHA before returning. The clears also reset the layer's dirty and
 * clear flags afterward.
 */
#include "base/WDColor.h"
#include "engine/GLQuad.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "platform/sys/UndoManager.h"

#include <cmath>

namespace {

GLMatrix wholePixelProjection(const WDPainting& painting) {
    return orthoMatrix(0, float(painting.pixelWidth()), 0, float(painting.pixelHeight()), -1, 1);
}

} // namespace

void WDLayer::clear() {
    // Returns at once when the layer is already clear, so clearing twice records nothing.
    if (isClear_) return;
    const auto owner = painting();
    if (!owner) return;
    const auto area = owner->activeArea();
    // When the painting's active area is another object, the clear goes through that area used as
    // a mask. On a wet layer it targets the store layer. This layer's own flags stay unchanged on
    // this path.
    if (area && area.get() != this) {
        auto target = isWet_ ? owner->storeActiveLayer() : self();
        if (target) area->useAsMaskToClearLayer(target, true);
        owner->clearWetTexture(true);
        return;
    }
    auto clearPass = [](GLuint) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    // The third argument is the undo-bits flag, as in applyShader, so this clear can be undone.
    modifyWithBlock(clearPass, false, true);
    // A wet layer's store layer is cleared as well, so both hold the same empty state.
    if (isWet_)
        if (const auto& store = owner->storeActiveLayer())
            store->modifyWithBlock(clearPass, false, true);
    dirty_ = false;
    dirtyRect_ = {};
    isClear_ = true;
    owner->clearWetTexture(true);
}

// The same clear with undo bits, but with no check for an active area or the wet state, and the
// wet texture is left as it is.
void WDLayer::clearTexture() {
    modifyWithBlock(
        [](GLuint) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        false, true);
    dirty_ = false;
    dirtyRect_ = {};
    isClear_ = true;
}

// The same clear with no undo bits.
void WDLayer::clearLayerWithoutUndo() {
    modifyWithBlock(
        [](GLuint) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        false, false);
    dirty_ = false;
    dirtyRect_ = {};
    isClear_ = true;
}

void WDLayer::fill(const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner || !color) return;
    const float r = color->red(), g = color->green(), b = color->blue(), a = float(color->alpha());
    // An opaque colour on a layer whose alpha is not locked can simply be cleared to. A
    // translucent colour, such as alpha 0.5, or alpha lock needs the fill shader to read the old
    // pixels.
    if (a < 1 || alphaLocked_) {
        auto shader = owner->getShader("fill");
        const bool lock = alphaLocked_;
        modifyWithBlock(
            [&, shader, lock](GLuint old) {
                if (!shader) return;
                shader->use();
                wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
                wdgl::setInt(*shader, "texture", 0);
                wdgl::setInt(*shader, "lockAlpha", lock);
                wdgl::setVec4(*shader, "color", r, g, b, a);
                wdgl::bindTexture(0, old);
                // GL_ONE, GL_ZERO replaces the destination outright, so any mixing with the old
                // texture happens in the shader.
                glBlendFunc(GL_ONE, GL_ZERO);
                drawCanvasQuad(*owner);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            },
            false, true);
        return;
    }
    modifyWithBlock(
        [r, g, b](GLuint) {
            // The alpha is 1 here, because only alpha of at least 1 without a lock reaches this
            // branch.
            glClearColor(r, g, b, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        false, true);
}

void WDLayer::fillRectWithColor(const gfx::Rect& rect,
                                const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    // A null colour fills with opaque black.
    float c[4] = {0, 0, 0, 1};
    if (color) {
        c[0] = color->red();
        c[1] = color->green();
        c[2] = color->blue();
        c[3] = float(color->alpha());
    }
    auto shader = owner->getShader("fill");
    const bool lock = alphaLocked_;
    const gfx::Size canvas = owner->dimensions();
    modifyWithBlock(
        [&, shader, lock](GLuint old) {
            if (!shader) return;
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setInt(*shader, "lockAlpha", lock);
            wdgl::setVec4(*shader, "color", c[0], c[1], c[2], c[3]);
            wdgl::bindTexture(0, old);
            glBlendFunc(GL_ONE, GL_ZERO);
            // Only the given rectangle is drawn, with texture coordinates taken from the same
            // rectangle over the canvas size.
            drawQuadWithTexRect(rect, rect, canvas);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, true);
}

void WDLayer::applyShader(const std::string& programName, bool undoBits) {
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader(programName);
    if (!shader) return;
    modifyWithBlock(
        [&, shader](GLuint old) {
            // The target is cleared first, then the old texture is drawn through the shader over
            // the whole canvas, replacing every pixel.
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::bindTexture(0, old);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawCanvasQuad(*owner);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        true, undoBits);
}

void WDLayer::desaturate() { applyShader("desaturate", true); }

void WDLayer::invertLayer() {
    // Inverting twice restores the pixels, so undo calls invertLayer again instead of saving undo
    // bits. The flips below use the same scheme.
    registerSelfUndo([](WDLayer& layer) { layer.invertLayer(); });
    applyShader("invert", false);
}

void WDLayer::flipHorizontally() {
    const auto owner = painting();
    if (!owner) return;
    registerSelfUndo([](WDLayer& layer) { layer.flipHorizontally(); });
    // Mirrors the columns, so column x lands at width − x; on a canvas 100 wide, x 10 moves to 90.
    transformUndoBits(gfx::AffineTransform::translation(owner->pixelWidth(), 0).scaled(-1, 1),
                      false);
}

void WDLayer::flipVertically() {
    const auto owner = painting();
    if (!owner) return;
    registerSelfUndo([](WDLayer& layer) { layer.flipVertically(); });
    transformUndoBits(gfx::AffineTransform::translation(0, owner->pixelHeight()).scaled(1, -1),
                      false);
}

void WDLayer::transformUndoBits(const gfx::AffineTransform& transform, bool undoBits) {
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader("nonPremultipliedBlit");
    if (!shader) return;
    modifyWithBlock(
        [&, shader](GLuint old) {
            shader->use();
            wdgl::setMatrix(
                *shader, "modelViewProjectionMatrix",
                multiplyMatrix(wholePixelProjection(*owner), matrixFromAffineTransform(transform)));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, old);
            // Linear sampling is used for the transformed draw. Magnification goes back to nearest
            // afterward, while minification stays linear.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawCanvasQuad(*owner);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        true, undoBits);
}

void WDLayer::mergeTexture(GLuint texture, const gfx::AffineTransform& transform, int32_t,
                           const gfx::Rect& bounds, bool undoBits) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    auto shader = owner->getShader("nonPremultipliedBlit");
    if (!shader) return;
    const gfx::Rect canvas = owner->bounds();
    // Draws the texture as a canvas-sized quad through the transform, source-over onto the layer,
    // within the given bounds.
    modifyWithBlockNewTextureUndoBitsBounds(
        [&, shader, texture, canvas](GLuint) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            drawTransformedQuad(transform, canvas);
        },
        false, undoBits, bounds);
}

void WDLayer::mergeUndoable(const std::shared_ptr<WDLayer>& layer, bool undoable) {
    const auto owner = painting();
    if (!owner || !layer) return;
    auto shader = owner->getShader("merge");
    if (!shader) return;
    const GLuint top = layer->textureName();
    // Captured before the block runs. The merge shader receives this layer's opacity, and
    // afterward the opacity is set to 1, because the merged pixels were drawn with it.
    const float topOpacity = layer->opacity(), bottomOpacity = opacity_;
    const int32_t mode = layer->blendMode();
    modifyWithBlock(
        [&, shader, top, topOpacity, bottomOpacity, mode](GLuint old) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
            wdgl::setInt(*shader, "bottom", 0);
            wdgl::setInt(*shader, "top", 1);
            wdgl::setFloat(*shader, "bottomOpacity", bottomOpacity);
            wdgl::setFloat(*shader, "topOpacity", topOpacity);
            wdgl::setInt(*shader, "blendMode", mode);
            wdgl::bindTexture(0, old);
            wdgl::bindTexture(1, top);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawCanvasQuad(*owner);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Unbinds unit 1, so the top layer's texture is not left bound there after the merge.
            wdgl::bindTexture(1, 0);
        },
        true, undoable);
    setOpacity(1);
}

void WDLayer::duplicateFromLayer(const std::shared_ptr<WDLayer>& layer, bool copyThumbnail) {
    const auto owner = painting();
    if (!owner || !layer) return;
    auto shader = owner->getShader("nonPremultipliedBlit");
    if (!shader) return;
    const GLuint source = layer->textureName();
    modifyWithBlock(
        [&, shader, source](GLuint) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", wholePixelProjection(*owner));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            wdgl::bindTexture(0, source);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawCanvasQuad(*owner);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, false);
    opacity_ = layer->opacity_;
    blendMode_ = layer->blendMode_;
    visible_ = layer->visible_;
    locked_ = layer->locked_;
    alphaLocked_ = layer->alphaLocked_;
    dirty_ = layer->dirty_;
    dirtyRect_ = layer->dirtyRect_;
    // The duplicate's saved state is reset to 0 rather than copied.
    isSaved_ = 0;
    if (copyThumbnail) thumbnail_ = layer->thumbnail_;
}

// Draws directly into the target texture through the painting's reusable framebuffer, outside
// modifyWithBlock. So no undo is recorded and the layer's own texture is only read.
void WDLayer::copyToTextureWithMask(GLuint target, GLuint mask) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    auto shader = owner->getShader("copyTextureWithMask");
    glBindFramebuffer(GL_FRAMEBUFFER, owner->reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    if (shader && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, owner->pixelWidth(), owner->pixelHeight());
        shader->use();
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix", owner->projection());
        wdgl::setInt(*shader, "texture", 0);
        wdgl::setInt(*shader, "mask", 1);
        wdgl::bindTexture(0, textureName());
        // Samples the layer with nearest filtering during the copy. Afterward setMinFilter sets
        // its minification back to linear and leaves it bound on unit 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        wdgl::bindTexture(1, mask);
        glBlendFunc(GL_ONE, GL_ZERO);
        drawCanvasQuad(*owner);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        wdgl::setMinFilter(textureName(), GL_LINEAR);
        wdgl::bindTexture(1, 0);
    }
    // Leaves framebuffer 0 bound; the viewport set above is not restored.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
