/*
 * Draws a layer into the current framebuffer. blit chooses the path: a non-identity transform goes
 * to blitWithTransform, otherwise a color-balance preview, then a hue/saturation preview from the
 * converted texture, then a plain blit. blitWithProgram holds the shared steps: the projection,
 * the texture on unit 0, the layer opacity, extra uniforms from the callback, the layer's blend
 * mode and a full-canvas quad.
 */
#include "engine/GLQuad.h"
#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"

void WDLayer::blitWithProgram(const GLMatrix& projection, const std::string& program,
                              GLuint texture,
                              const std::function<void(const WDShader&)>& uniforms) {
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader(program);
    if (!shader) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setFloat(*shader, "opacity", opacity_);
    wdgl::bindTexture(0, texture);
    // The callback runs after the default uniforms, so it can add its own uniforms and bind
    // further texture units before the draw.
    if (uniforms) uniforms(*shader);
    configureBlendMode();
    drawCanvasQuad(*owner);
}

void WDLayer::blit(const GLMatrix& projection) {
    // The transform takes precedence, so pending color adjustments are not previewed while the
    // layer is transformed.
    if (!transform_.isIdentity()) {
        blitWithTransform(projection, transform_);
        return;
    }
    if (colorBalance_) {
        const auto balance = colorBalance_;
        blitWithProgram(projection, "colorBalanceBlit", textureName(),
                        [balance](const WDShader& s) {
                            wdgl::setFloat(s, "redShift", balance->redShift());
                            wdgl::setFloat(s, "greenShift", balance->greenShift());
                            wdgl::setFloat(s, "blueShift", balance->blueShift());
                            // The preview sets premultiply to 1, while the commit in
                            // commitColorAdjustments sets it to 0.
                            wdgl::setInt(s, "premultiply", 1);
                        });
        return;
    }
    // The hue preview needs the converted texture. If that texture is 0, for example because the
    // adjustment was set while the layer had no painting, the plain blit is used instead.
    if (hueSaturation_ && hueChromaLuma_ != 0) {
        const auto shift = hueSaturation_;
        blitWithProgram(projection, "blitFromHueChromaLuma", hueChromaLuma_,
                        [shift](const WDShader& s) {
                            wdgl::setFloat(s, "hueShift", shift->hueShift());
                            wdgl::setFloat(s, "saturationShift", shift->saturationShift());
                            wdgl::setFloat(s, "brightnessShift", shift->brightnessShift());
                            wdgl::setInt(s, "premultiply", 1);
                        });
        return;
    }
    basicBlit(projection);
}

void WDLayer::basicBlit(const GLMatrix& projection) {
    blitWithProgram(projection, "blit", textureName(), nullptr);
}

void WDLayer::blitWithTexture(const GLMatrix& projection, GLuint texture) {
    blitWithProgram(projection, "blit", texture, nullptr);
}

void WDLayer::blitWithTransform(const GLMatrix& projection, const gfx::AffineTransform& transform) {
    const auto owner = painting();
    if (!owner) return;
    auto shader = owner->getShader("blit");
    if (!shader) return;
    shader->use();
    wdgl::setMatrix(*shader, "modelViewProjectionMatrix", projection);
    wdgl::setInt(*shader, "texture", 0);
    wdgl::setFloat(*shader, "opacity", opacity_);
    wdgl::bindTexture(0, textureName());
    const gfx::Rect canvas = owner->bounds();
    // This uses the same stencil clip as the outline drawing, so the transformed layer does not
    // spill outside the canvas.
    if (clipWhenTransformed_) {
        glEnable(GL_STENCIL_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_NEVER, 0, 0);
        glStencilOp(GL_INCR, GL_INCR, GL_INCR);
        drawTransformedQuad(gfx::AffineTransform::identity(), canvas);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    configureBlendMode();
    drawTransformedQuad(transform, canvas);
    if (clipWhenTransformed_) glDisable(GL_STENCIL_TEST);
}

void WDLayer::blitWithColorMask(const GLMatrix& projection, GLuint mask) {
    const bool lock = alphaLocked_;
    blitWithProgram(projection, "blitWithColorMask", textureName(),
                    [mask, lock](const WDShader& s) {
                        wdgl::setInt(s, "mask", 1);
                        wdgl::bindTexture(1, mask);
                        wdgl::setInt(s, "lockAlpha", lock);
                    });
    // Unit 1 is unbound after the draw so the mask does not stay bound.
    wdgl::bindTexture(1, 0);
}

void WDLayer::enableLinearInterpolation(bool linear) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    wdgl::bindTexture(0, textureName());
    // Only the magnification filter of the layer texture changes. The texture is left bound on
    // unit 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}
