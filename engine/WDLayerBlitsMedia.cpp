/*
 * Draws a layer's texture to the current target through named shader programs, so that live
 * stroke, mask, wet and oil textures appear over it before anything is committed. Each method
 * takes the owning painting and returns early if there is none. It then works out a colour and
 * calls blitWithProgram with the layer's own texture and a callback. The callback points sampler
 * uniforms at units 1 to 4, binds the extra textures there and sets the colour and lockAlpha
 * uniforms. After the draw, every unit the method used is bound back to 0. fblit draws each stored
 * fragment as its own quad with the plain "blit" program.
 */
#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "document/WDPaintingFragment.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingActiveState.h"
#include "engine/WDShader.h"

#include <array>

namespace {

// A missing brush counts as alpha 1, so the stroke colour then keeps the active-state alpha
// unchanged.
float brushAlpha(const WDPainting& painting) {
    const auto& brush = painting.currentBrush();
    return brush ? float(brush->alpha()) : 1.0f;
}

// Returns the value of the brush's alpha property, not brush->alpha(). It is 1 when there is no
// brush or no property, and the erase blit uses it as its strength.
float brushAlphaProperty(const WDPainting& painting) {
    const auto& brush = painting.currentBrush();
    return brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
}

// The colour's red, green and blue with the given alpha.
std::array<float, 4> colourWithAlpha(const std::shared_ptr<const WDColor>& color, float alpha) {
    // A null colour still draws, as black with the requested alpha.
    if (!color) return {0, 0, 0, alpha};
    return {color->red(), color->green(), color->blue(), alpha};
}

// The stroke colour: alpha = active brush alpha value × current brush alpha.
std::array<float, 4> strokeColour(const WDPainting& painting,
                                  const std::shared_ptr<const WDColor>& color) {
    // The colour's own alpha is dropped and replaced by this product. For example, an active alpha
    // of 0.8 and a brush alpha of 0.5 give 0.4.
    return colourWithAlpha(color, WDPaintingActiveState::shared().activeBrushAlpha() *
                                      brushAlpha(painting));
}

void setColour(const WDShader& shader, const std::array<float, 4>& c) {
    // The four components go to the "color" uniform as a single vec4.
    wdgl::setVec4(shader, "color", c[0], c[1], c[2], c[3]);
}

} // namespace

void WDLayer::blitWithMaskColor(const GLMatrix& projection, GLuint mask,
                                const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    // The active-state brush type picks the program: types 50 and 51 use blitDipWithMask and every
    // other type uses blitWithMask.
    const int32_t type = WDPaintingActiveState::shared().activeBrushType();
    const auto colour = strokeColour(*owner, color);
    const bool lock = alphaLocked_;
    blitWithProgram(projection, type == 50 || type == 51 ? "blitDipWithMask" : "blitWithMask",
                    textureName(), [&](const WDShader& s) {
                        // The layer texture is handed to blitWithProgram as its source, so the
                        // mask goes on unit 1 and the "mask" sampler is pointed at that unit.
                        wdgl::setInt(s, "mask", 1);
                        wdgl::bindTexture(1, mask);
                        setColour(s, colour);
                        wdgl::setInt(s, "lockAlpha", lock);
                    });
    // Unit 1 is unbound so that later draws reading it do not pick up this mask.
    wdgl::bindTexture(1, 0);
}

void WDLayer::blitWithEraseMask(const GLMatrix& projection, GLuint mask) {
    const auto owner = painting();
    if (!owner) return;
    // Erasing takes only the current brush's alpha property; the active-state alpha plays no part
    // here.
    const float alpha = brushAlphaProperty(*owner);
    blitWithProgram(projection, "blitWithEraseMask", textureName(), [&](const WDShader& s) {
        wdgl::setInt(s, "mask", 1);
        wdgl::bindTexture(1, mask);
        wdgl::setFloat(s, "alpha", alpha);
    });
    wdgl::bindTexture(1, 0);
}

void WDLayer::smudgeBlitWithMask(const GLMatrix& projection, GLuint mask) {
    const auto owner = painting();
    if (!owner) return;
    // Three inputs are used: the layer on unit 0, the painting's live paint texture on 1 and the
    // mask on 2. "blit" is 1 here, while the commit path in smudgeCommitWithMask sets it to 0.
    const GLuint active = owner->activePaintTexture();
    blitWithProgram(projection, "smudgeBlitWithMask", textureName(), [&](const WDShader& s) {
        wdgl::setInt(s, "layerTexture", 0);
        wdgl::setInt(s, "activeTexture", 1);
        wdgl::setInt(s, "maskTexture", 2);
        wdgl::bindTexture(1, active);
        wdgl::bindTexture(2, mask);
        wdgl::setInt(s, "blit", 1);
    });
    // Both extra units are reset, in the same order they were bound.
    wdgl::bindTexture(1, 0);
    wdgl::bindTexture(2, 0);
}

void WDLayer::colorMaskBlit(const GLMatrix& projection,
                            const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    const auto colour = strokeColour(*owner, color);
    // Two coverage textures are read: the live paint texture as "mask" and the painting's mask
    // paint texture as "mask2".
    const GLuint active = owner->activePaintTexture(), mask = owner->maskPaintTexture();
    const auto& brush = owner->currentBrush();
    const bool lock = alphaLocked_;
    blitWithProgram(projection, "colorMaskEdgeBlit", textureName(), [&](const WDShader& s) {
        wdgl::setInt(s, "mask", 1);
        wdgl::setInt(s, "mask2", 2);
        wdgl::bindTexture(1, active);
        wdgl::bindTexture(2, mask);
        setColour(s, colour);
        // With no brush, the edge settings fall back to 0 and maskAlpha to false.
        wdgl::setFloat(s, "edge", brush ? brush->dryEdge() : 0);
        wdgl::setInt(s, "edgeMode", brush ? brush->edgeMode() : 0);
        wdgl::setInt(s, "maskAlpha", brush && brush->maskAlpha());
        wdgl::setInt(s, "lockAlpha", lock);
    });
    wdgl::bindTexture(1, 0);
    wdgl::bindTexture(2, 0);
}

void WDLayer::colorBlit(const GLMatrix& projection, const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    const auto colour = strokeColour(*owner, color);
    const GLuint active = owner->activePaintTexture();
    const bool lock = alphaLocked_;
    blitWithProgram(projection, "colorBlit", textureName(), [&](const WDShader& s) {
        wdgl::setInt(s, "mask", 1);
        wdgl::bindTexture(1, active);
        setColour(s, colour);
        wdgl::setInt(s, "lockAlpha", lock);
    });
    wdgl::bindTexture(1, 0);
}

void WDLayer::colorWetMaskBlit(const GLMatrix& projection,
                               const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    const auto colour = strokeColour(*owner, color);
    // The wet layer's texture is the source of the draw, not this layer's, and it is also bound on
    // unit 2 as "wetTexture".
    const GLuint wet = owner->wetLayer()->textureName();
    const GLuint active = owner->activePaintTexture(), activeMask = owner->maskPaintTexture();
    const GLuint wetMask = owner->maskLayer()->textureName();
    const auto& brush = owner->currentBrush();
    const bool lock = alphaLocked_;
    blitWithProgram(projection, "colorWetMaskBlit", wet, [&](const WDShader& s) {
        wdgl::setInt(s, "activeTexture", 1);
        wdgl::setInt(s, "wetTexture", 2);
        wdgl::setInt(s, "activeMask", 3);
        wdgl::setInt(s, "wetMask", 4);
        wdgl::bindTexture(1, active);
        wdgl::bindTexture(2, wet);
        wdgl::bindTexture(3, activeMask);
        wdgl::bindTexture(4, wetMask);
        setColour(s, colour);
        wdgl::setInt(s, "lockAlpha", lock);
        wdgl::setInt(s, "maskAlpha", brush && brush->maskAlpha());
    });
    // Units 1 to 4 were all bound in the callback, so all four are reset to 0.
    for (GLuint unit = 1; unit <= 4; ++unit)
        wdgl::bindTexture(unit, 0);
}

void WDLayer::blitOilPaint(const GLMatrix& projection, GLuint activeTexture, GLuint oilTexture,
                           const std::shared_ptr<const WDColor>& color) {
    const auto owner = painting();
    if (!owner) return;
    // Unlike strokeColour, this alpha is the colour's own alpha (1 when null) times the
    // active-state alpha, and the current brush's alpha is not used. For example, 0.5 × 0.6 gives
    // 0.3.
    const auto colour =
        colourWithAlpha(color, float(color ? color->alpha() : 1) *
                                   WDPaintingActiveState::shared().activeBrushAlpha());
    const bool lock = alphaLocked_;
    // The caller's activeTexture is drawn rather than the layer's texture, with the oil texture on
    // unit 1.
    blitWithProgram(projection, "blitWithOilPaint", activeTexture, [&](const WDShader& s) {
        wdgl::setInt(s, "oilTexture", 1);
        wdgl::bindTexture(1, oilTexture);
        setColour(s, colour);
        wdgl::setInt(s, "lockAlpha", lock);
    });
    wdgl::bindTexture(1, 0);
}

// Nothing is drawn when there is no painting, no fragment, or no "blit" program.
void WDLayer::fblit(const GLMatrix& projection) {
    const auto owner = painting();
    if (!owner || fragments_.empty()) return;
    auto shader = owner->getShader("blit");
    if (!shader) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setFloat(*shader, "opacity", opacity_);
    // With no VAO and no array buffer bound, the attribute pointers below read the local position
    // and coordinate arrays directly from client memory.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (const auto& fragment : fragments_) {
        wdgl::bindTexture(0, fragment->textureName());
        // The blend mode is set up again before each fragment's draw.
        configureBlendMode();
        const gfx::Rect& b = fragment->bounds();
        const float x0 = float(b.minX()), x1 = float(b.maxX()), y0 = float(b.minY()),
                    y1 = float(b.maxY());
        // The corners are listed in triangle-strip order, with texture coordinates 0 to 1
        // stretching the whole fragment texture over its bounds. For example, bounds at (10, 20)
        // of size 64 × 64 span x 10–74 and y 20–84.
        const GLfloat positions[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
        const GLfloat coordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        fragment->freezen();
    }
}
