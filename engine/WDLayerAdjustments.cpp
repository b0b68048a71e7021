/*
 * Keeps a layer's pending color-balance and hue/saturation adjustments, which are previewed when
 * the layer is drawn and are later either baked into the layer texture or dropped. When a
 * hue/saturation adjustment first appears, the layer texture is rendered through "toHueChromaLuma"
 * into a separate texture (hueChromaLuma_), and that texture is deleted when the adjustment is
 * cleared. Both setters post a change notification unless the painting is suppressing them.
 * commitColorAdjustments draws the layer through the matching shader into its own texture, then
 * clears both adjustments through the setters.
 */
#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShader.h"

void WDLayer::setColorBalance(std::shared_ptr<WDColorBalance> value) {
    // An equal balance returns early with no notification, but setting null when the balance is
    // already null still assigns and posts.
    if (value && colorBalance_ && value->isEqual(*colorBalance_)) return;
    colorBalance_ = std::move(value);
    if (auto owner = painting(); owner && !owner->isSuppressingNotifications())
        owner->post(WDColorBalanceChanged);
}

void WDLayer::setHueSaturation(std::shared_ptr<WDHueSaturation> value) {
    const auto owner = painting();
    // The conversion runs only on the change from no adjustment to one. Replacing one
    // hue/saturation with another keeps the converted texture, because the shift values reach the
    // shader only as uniforms when drawing.
    if (value && !hueSaturation_ && owner) {
        owner->makeContextCurrent();
        // The texture is allocated once with no initial data and reused by later conversions.
        if (hueChromaLuma_ == 0)
            hueChromaLuma_ = owner->generateTexture(static_cast<const uint8_t*>(nullptr));
        const GLuint source = textureName();
        glBindFramebuffer(GL_FRAMEBUFFER, owner->reusableFramebuffer());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, hueChromaLuma_,
                               0);
        auto shader = owner->getShader("toHueChromaLuma");
        if (shader && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(0, 0, owner->pixelWidth(), owner->pixelHeight());
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                            orthoMatrix(0, owner->width(), 0, owner->height(), -1, 1));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::bindTexture(0, source);
            // GL_ONE, GL_ZERO overwrites the target instead of blending into it. The next call
            // restores the premultiplied "over" blending that other draws expect.
            glBlendFunc(GL_ONE, GL_ZERO);
            drawCanvasQuad(*owner);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (!value && hueSaturation_) {
        wdgl::deleteTexture(hueChromaLuma_);
        hueChromaLuma_ = 0;
    }
    hueSaturation_ = std::move(value);
    if (owner && !owner->isSuppressingNotifications()) owner->post(WDHueSaturationChanged);
}

void WDLayer::commitColorAdjustments() {
    const auto owner = painting();
    // With no painting, or with neither adjustment set, there is nothing to bake.
    if (!owner || (!colorBalance_ && !hueSaturation_)) return;
    const auto balance = colorBalance_;
    const auto shift = hueSaturation_;
    // Color balance takes priority: when both adjustments are set, only the balance is drawn into
    // the texture, and then both are cleared.
    auto shader = owner->getShader(balance ? "colorBalanceBlit" : "blitFromHueChromaLuma");
    if (!shader) return;
    const GLuint hcl = hueChromaLuma_;
    modifyWithBlock(
        [&, shader](GLuint old) {
            shader->use();
            wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                            orthoMatrix(0, owner->width(), 0, owner->height(), -1, 1));
            wdgl::setInt(*shader, "texture", 0);
            wdgl::setFloat(*shader, "opacity", 1);
            // The balance shader reads the current layer texture. The hue path reads the converted
            // hue/chroma/luma texture instead.
            if (balance) {
                wdgl::bindTexture(0, old);
                wdgl::setFloat(*shader, "redShift", balance->redShift());
                wdgl::setFloat(*shader, "greenShift", balance->greenShift());
                wdgl::setFloat(*shader, "blueShift", balance->blueShift());
            } else {
                wdgl::bindTexture(0, hcl);
                wdgl::setFloat(*shader, "hueShift", shift->hueShift());
                wdgl::setFloat(*shader, "saturationShift", shift->saturationShift());
                wdgl::setFloat(*shader, "brightnessShift", shift->brightnessShift());
            }
            wdgl::setInt(*shader, "premultiply", 0);
            glBlendFunc(GL_ONE, GL_ZERO);
            drawCanvasQuad(*owner);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        false, true);
    // Clearing through the setters deletes hueChromaLuma_ and posts both change notifications.
    setColorBalance(nullptr);
    setHueSaturation(nullptr);
}

// Drops both adjustments without touching the layer texture.
void WDLayer::tossColorAdjustments() {
    setColorBalance(nullptr);
    setHueSaturation(nullptr);
}
