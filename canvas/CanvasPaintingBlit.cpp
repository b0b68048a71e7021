/*
 * Composites the painting's visible layers in order with GL. When the active path's brush is a
 * plain medium, the active layer goes through a mask shader that lays the in-progress stroke over
 * it. A floating layer is drawn right after the active one. A separate helper draws one texture as
 * a transformed quad with the plain blit shader. Blending is switched on, and afterwards the blend
 * function is set to premultiplied source-over.
 */
#include "canvas/CanvasPaintingBlit.h"

#include "engine/GLQuad.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "geometry/WDPath.h"

namespace {

float brushAlpha(const std::shared_ptr<WDBrush>& brush) {
    // A missing brush or a missing alpha property counts as fully opaque.
    return brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
}

void blitWithLiveStroke(WDPainting& painting, WDLayer& layer, const GLMatrix& matrix, bool erase) {
    const auto shader = painting.getShader(erase ? "blitWithEraseMask" : "blitWithMask");
    // Without the mask shader the layer is still drawn plainly; only the live stroke is lost.
    if (!shader) {
        layer.blit(matrix);
        return;
    }
    auto& state = WDActiveState::sharedInstance();
    const auto& current = painting.currentBrush();
    const float alpha = brushAlpha(state.brush());
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setInt(*shader, "mask", 1);
    wdgl::setFloat(*shader, "opacity", layer.opacity());
    // Unit 1 holds the live stroke's coverage as the mask, and unit 0 holds the layer itself.
    wdgl::bindTexture(1, painting.activePaintTexture());
    wdgl::bindTexture(0, layer.textureName());
    if (erase) {
        wdgl::setFloat(*shader, "alpha", brushAlpha(current));
    } else {
        const auto& colour = state.paintColor();
        // The active state's brush alpha times the current brush's alpha: 0.5 × 0.8 gives 0.4 as
        // the colour's alpha.
        const float strokeAlpha = alpha * float(current ? current->alpha() : 1.0);
        // With no paint colour the channels fall back to 0.
        wdgl::setVec4(*shader, "color", colour ? colour->red() : 0, colour ? colour->green() : 0,
                      colour ? colour->blue() : 0, strokeAlpha);
        wdgl::setInt(*shader, "lockAlpha", layer.alphaLocked());
    }
    layer.configureBlendMode();
    glBindVertexArray(painting.quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // Unbinds the mask unit and reselects unit 0 for whatever draws next.
    wdgl::bindTexture(1, 0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

void blitPainting(WDPainting& painting, const GLMatrix& matrix, bool erase,
                  const std::shared_ptr<WDLayer>& floating) {
    glEnable(GL_BLEND);
    const auto active = painting.activeLayer();
    const auto& path = painting.activePath();
    const auto brush = path ? path->brush() : nullptr;
    // Only the plain media are shown live here; the others show once
    // committed.
    const bool live =
        path && brush && !brush->trueBlit() && !brush->isWetBrush() && !painting.isStamp();
    for (const auto& layer : painting.layers()) {
        if (!layer->visible()) continue;
        if (live && layer == active) {
            blitWithLiveStroke(painting, *layer, matrix, erase);
        } else {
            layer->blit(matrix);
        }
        // Hidden layers are skipped before this, so a floating layer shows only while the active
        // layer is visible.
        if (floating && layer == active) floating->blit(matrix);
    }
    // Puts premultiplied source-over back, whatever blend mode a layer configured.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void blitPlacedTexture(WDPainting& painting, const GLMatrix& matrix, unsigned texture,
                       gfx::Size size, const gfx::AffineTransform& placement) {
    const auto shader = painting.getShader("blit");
    // A missing shader or texture 0 draws nothing.
    if (!shader || texture == 0) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", matrix);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setFloat(*shader, "opacity", 1);
    wdgl::bindTexture(0, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawTransformedQuad(placement, {{0, 0}, size});
}
