// Folding dried wet paint into a layer: the wet colours masked by the mask
// layer, given a darkened grainy edge, laid over the layer as one undo step.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/GLMatrix.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"
#include "platform/gfx/Blur.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

namespace {

GLMatrix canvasProjection(const WDPainting& painting) {
    // Maps canvas pixel coordinates to clip space, origin at the bottom left.
    return orthoMatrix(0, float(painting.pixelWidth()), 0, float(painting.pixelHeight()), -1, 1);
}

void drawQuad(WDPainting& painting) {
    glBindVertexArray(painting.quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

// Attaches the texture to the painting's reusable framebuffer; answers the
// framebuffer's status.
GLenum attach(WDPainting& painting, GLuint texture) {
    // Leaves the framebuffer bound with the texture attached; callers bind 0 when they are done.
    glBindFramebuffer(GL_FRAMEBUFFER, painting.reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void clearWhole(WDPainting& painting) {
    // Clears the whole canvas to transparent, whatever viewport an earlier pass left.
    glViewport(0, 0, painting.pixelWidth(), painting.pixelHeight());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The colour of the dried paint: the given colour with the active brush's
// alpha setting, times the painting's current brush alpha.
std::array<float, 4> strokeColor(const WDPainting& painting,
                                 const std::shared_ptr<const WDColor>& color) {
    // For example, an active-brush alpha of 0.5 and a current-brush alpha of 0.8 give 0.4. A null
    // colour yields black at that alpha.
    float alpha = 1;
    if (auto brush = WDActiveState::sharedInstance().brush(); brush && brush->alphaProperty())
        alpha = brush->alphaProperty()->value();
    if (const auto& current = painting.currentBrush()) alpha *= float(current->alpha());
    if (!color) return {0, 0, 0, alpha};
    return {color->red(), color->green(), color->blue(), alpha};
}

std::array<float, 4> paintColor() {
    const auto& color = WDActiveState::sharedInstance().paintColor();
    // A missing paint colour falls back to opaque black.
    if (!color) return {0, 0, 0, 1};
    return {color->red(), color->green(), color->blue(), float(color->alpha())};
}

} // namespace

void WDLayer::commitWetLayer(GLuint, const gfx::Rect& rect,
                             const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    const auto wet = owner->wetLayer();
    const auto mask = owner->maskLayer();
    // The wet strokes stop being undoable one by one: the fold is one step.
    if (auto* manager = undoManager()) manager->removeAllActionsWithTarget(wet.get());
    owner->setIsWet(false);
    // An empty rectangle only resets the wet rectangle: no undo is recorded, nothing is drawn, and
    // the wet and mask textures keep their contents.
    if (rect == gfx::Rect{}) {
        wet->setWetRect({});
        return;
    }
    // One snapshot before any drawing makes the whole fold a single undo step.
    registerUndoInRect(rect);
    const auto stroke = strokeColor(*owner, color);
    const GLMatrix projection = canvasProjection(*owner);
    // Named before any binding: a scratch texture made on first use is bound
    // while it is made, and would take the place of a unit already set below.
    const GLuint wetTexture = wet->textureName();
    const GLuint maskTexture = mask->textureName();
    const GLuint activeMaskTexture = owner->maskPaintTexture();

    // Two canvas-sized scratch textures, deleted at the end: masked receives the masked wet
    // colour, and edged receives the edge treatment of it.
    const GLuint masked = owner->generateTexture(static_cast<const uint8_t*>(nullptr));
    const GLuint edged = owner->generateTexture(static_cast<const uint8_t*>(nullptr));
    const GLenum status = attach(*owner, masked);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        clearWhole(*owner);
        if (auto shader = owner->getShader("colorWetCommit")) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setInt(*shader, "mask", 1);
            wdgl::setInt(*shader, "activeMask", 2);
            wdgl::setInt(*shader, "layerMask", 3);
            wdgl::setInt(*shader, "lockAlpha", alphaLocked() ? 1 : 0);
            wdgl::setVec4(*shader, "color", stroke[0], stroke[1], stroke[2], stroke[3]);
            // The program reads the target's old pixels on unit 0; W is
            // transparent, and so is E, which is read instead of sampling
            // the texture being drawn.
            wdgl::bindTexture(0, edged);
            wdgl::setMinFilter(edged, GL_NEAREST);
            wdgl::bindTexture(1, wetTexture);
            wdgl::bindTexture(2, activeMaskTexture);
            wdgl::bindTexture(3, maskTexture);
            // Replaces the target's pixels instead of blending over them.
            glBlendFunc(GL_ONE, GL_ZERO);
            drawQuad(*owner);
        }
    } else {
        sys::logf("Incomplete framebuffer! status = 0x%x", unsigned(status));
    }

    // Once the wet paint has been read into masked, the active paint, both masks and the wet layer
    // are cleared, so the same paint is not folded in twice.
    for (GLuint scratch :
         {owner->activePaintTexture(), activeMaskTexture, maskTexture, wetTexture}) {
        if (attach(*owner, scratch) == GL_FRAMEBUFFER_COMPLETE) clearWhole(*owner);
    }
    mask->invalidateThumbnail();
    wet->invalidateThumbnail();

    // Reads masked and leaves the grain-merged edge result in edged, which becomes the compositing
    // mask below.
    edgeTex(masked, edged);

    // No new texture and no extra undo, since the snapshot was taken above. The rectangle clips
    // the composite to the wet area.
    modifyWithBlockNewTextureUndoBitsBounds(
        [&](GLuint oldPixels) {
            auto shader = owner->getShader("compositeWet");
            if (!shader) return;
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setInt(*shader, "mask", 1);
            // oldPixels is the scratch copy of the layer's edit rectangle, sampled on unit 0.
            wdgl::setMinFilter(oldPixels, GL_NEAREST);
            wdgl::bindTexture(0, oldPixels);
            wdgl::bindTexture(1, edged);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawQuad(*owner);
            // Restores the premultiplied default for later passes.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, false, rect);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &masked);
    glDeleteTextures(1, &edged);
    // Runs after compositing, so the wet rectangle stays set while the fold draws.
    wet->setWetRect({});
}

// Works in three passes. An edge shader draws input into output. The CPU blurs that result with
// radius 2 and then radius 6. A grain-merge pass combines input, the shared grain texture and the
// blurred edge back into output.
void WDLayer::edgeTex(GLuint input, GLuint output) {
    const auto owner = painting();
    if (!owner) return;
    const GLMatrix projection = canvasProjection(*owner);
    const auto grain = WDShaderTool::sharedShader()->grainTex();
    const auto colour = paintColor();
    const gfx::Size size = owner->dimensions();

    if (attach(*owner, output) == GL_FRAMEBUFFER_COMPLETE) {
        clearWhole(*owner);
        if (auto shader = owner->getShader("edge")) {
            shader->use();
            wdgl::setInt(*shader, "inputImageTexture", 0);
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
            wdgl::setVec4(*shader, "color", colour[0], colour[1], colour[2], colour[3]);
            // One texel in texture coordinates: 1 / 2048 across a 2048-pixel-wide canvas.
            wdgl::setVec2(*shader, "texelStep", 1.0f / float(size.width),
                          1.0f / float(size.height));
            wdgl::bindTexture(0, input);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawQuad(*owner);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The edge blurred on the processor, narrow then wide.
    std::shared_ptr<WDTexture> blurred;
    // If the read-back fails, blurred stays null and unit 2 is bound to texture 0.
    if (auto edges = WDTexture::imageWithTexture(output, size, nullptr)) {
        const gfx::Bitmap once = gfx::gaussianBlur(edges->bitmap(), 2);
        blurred = WDTexture::textureWithImage(gfx::Image::create(gfx::gaussianBlur(once, 6)));
    }

    // Overwrites the edge pass; that result survives only through the blurred copy.
    if (attach(*owner, output) == GL_FRAMEBUFFER_COMPLETE) {
        clearWhole(*owner);
        if (auto shader = owner->getShader("grain-merge")) {
            shader->use();
            wdgl::setInt(*shader, "inputImageTexture", 0);
            wdgl::setInt(*shader, "inputImageTexture1", 1);
            wdgl::setInt(*shader, "edgeImageTexture", 2);
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
            wdgl::bindTexture(0, input);
            wdgl::bindTexture(1, grain ? grain->textureName() : 0);
            wdgl::bindTexture(2, blurred ? blurred->textureName() : 0);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawQuad(*owner);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
