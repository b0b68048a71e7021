// The brush program set-ups of the painting: which program draws a brush's
// stamps, the textures on its samplers, its uniforms and the blend, and the
// end of the wet state when another brush comes.

#include "engine/WDPainting.h"

#include "base/UnseededRandom.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "engine/BrushUniforms.h"
#include "engine/WDBrushTextures.h"
#include "engine/WDLayer.h"
#include "engine/WDShader.h"

namespace {

// Converts to the four-float stroke colour; the alpha is cast to float.
StrokeRGBA rgba(const WDColor& color) {
    return {color.red(), color.green(), color.blue(), float(color.alpha())};
}

// Falls back to opaque black when the active state has no paint colour.
StrokeRGBA paintColor() {
    const auto& color = WDActiveState::sharedInstance().paintColor();
    return color ? rgba(*color) : StrokeRGBA{0, 0, 0, 1};
}

// Puts back, when it goes, the framebuffer that was bound when it was made,
// the texture on that framebuffer's colour attachment and the viewport. The
// wet state ends inside a brush's set-up, which a stroke runs with its own
// texture already attached: the stroke's stamps must land there, and never
// in framebuffer 0, which in a window is the screen's back buffer.
class KeptDrawingTarget {
public:
    // Records the bound framebuffer and the viewport. The attachment is read only for a non-zero
    // framebuffer whose colour attachment 0 is a texture; otherwise texture_ stays 0 and nothing
    // is reattached.
    KeptDrawingTarget() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        if (framebuffer_ == 0) return;
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_TEXTURE) return;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture_);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level_);
    }
    ~KeptDrawingTarget() {
        // Rebinds the recorded framebuffer first, so the reattachment below lands on it and not on
        // whatever the scope left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer_));
        if (framebuffer_ != 0 && texture_ != 0)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   GLuint(texture_), level_);
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    // Copying is deleted so that a target is restored only once.
    KeptDrawingTarget(const KeptDrawingTarget&) = delete;
    KeptDrawingTarget& operator=(const KeptDrawingTarget&) = delete;

private:
    GLint framebuffer_ = 0, texture_ = 0, level_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
};

// Scales only the alpha. Example: (1,0,0,0.8) with factor 0.5 gives (1,0,0,0.4).
StrokeRGBA withAlphaTimes(StrokeRGBA color, double factor) {
    color[3] = float(color[3] * factor);
    return color;
}

void setColor(const WDShader& shader, const char* name, const StrokeRGBA& c) {
    // The uniform location is looked up by name on every call.
    glUniform4f(GLint(shader.locationForUniform(name)), c[0], c[1], c[2], c[3]);
}

// A missing texture gives name 0, so the unit is left with no texture bound.
GLuint nameOf(const std::shared_ptr<WDTexture>& texture) {
    return texture ? texture->textureName() : 0;
}

// Same for layers: no layer gives 0.
GLuint nameOf(const std::shared_ptr<WDLayer>& layer) { return layer ? layer->textureName() : 0; }

// The unit is made active before the name is asked for: a texture made on
// that call is bound on the active unit, which is then the right one.
template <typename Source>
void bindUnit(const WDShader& shader, int unit, const Source& source, const char* sampler) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, nameOf(source));
    glUniform1i(GLint(shader.locationForUniform(sampler)), unit);
    // Unit 0 is active again afterwards, so later binds that do not pick a unit go to unit 0.
    glActiveTexture(GL_TEXTURE0);
}

bool isWetNotWatercolour(const std::shared_ptr<WDBrush>& brush) {
    // True for wet brushes that are not isShuiCaiBrush ones; null counts as false.
    return brush && brush->isWetBrush() && !brush->isShuiCaiBrush();
}

// The active state's brush type, or 0 when it holds no brush; configureBrush tests this, not the
// given brush's type.
int32_t activeBrushType() {
    const auto brush = WDActiveState::sharedInstance().brush();
    return brush ? brush->brushType() : 0;
}

} // namespace

WDBrushTextures& WDPainting::brushTextureCache() {
    // Created on first use; lastBrush does not create it and answers null until then.
    if (!brushTextures_) brushTextures_ = std::make_shared<WDBrushTextures>();
    return *brushTextures_;
}

std::shared_ptr<WDTexture> WDPainting::brushTexture(const std::shared_ptr<WDBrush>& brush) {
    // The context is made current first, so any GL work the cache does happens on this painting's
    // context.
    makeContextCurrent();
    return brushTextureCache().brushTexture(brush);
}

const std::vector<std::shared_ptr<WDTexture>>&
WDPainting::brushTextures(const std::shared_ptr<WDBrush>& brush) {
    makeContextCurrent();
    return brushTextureCache().brushTextures(brush, dimensions_);
}

std::shared_ptr<WDBrush> WDPainting::lastBrush() const {
    return brushTextures_ ? brushTextures_->lastBrush() : nullptr;
}

// Drops the cached brush texture and rebuilds textures for the active state's current brush. It
// then ends any wet state a different brush left and sets up the smudge screen for the new one.
void WDPainting::reloadBrush() {
    makeContextCurrent();
    brushTextureCache().dropBrushTexture();
    const auto brush = WDActiveState::sharedInstance().curBrush();
    if (!brush) return;
    brushTextures(brush);
    clearWetWithBrush(brush);
    configureSmudgeScreen(brush);
}

// The branches are tried in order and the first match wins: wet, pencil, smudge, active-state type
// 51 or 50, brush type 2011 or 2010, type 2060, oil, mosaic pattern, generator shader, then the
// plain stamp. Example: a wet brush that is also a pencil takes the wet branch.
void WDPainting::configureBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    const auto& generator = brush->generator();
    const int32_t type = brush->brushType();
    const int32_t active = activeBrushType();
    // Cleared on every call; only the plain stamp branch sets it again.
    plainStampTexture_.reset();
    if (brush->isWetBrush()) {
        // configureColorBrush ends the wet state itself, so it is not done here.
        configureColorBrush(brush);
    } else if (brush->isPencil()) {
        clearWetWithBrush(brush);
        configureGrainPencilBrush(brush);
    } else if (brush->smudge()) {
        clearWetWithBrush(brush);
        brush->runDryPass();
    } else if (active == 51 || active == 50) {
        clearWetWithBrush(brush);
        const auto& color = WDActiveState::sharedInstance().paintColor();
        // Uses black when the active state has no paint colour.
        configureBrushWithColor(brush, color ? *color : *WDColor::blackColor());
    } else if (type == 2011 || type == 2010) {
        clearWetWithBrush(brush);
        configureOilBrush(brush);
    } else if (type == 2060) {
        clearWetWithBrush(brush);
        const auto& color = WDActiveState::sharedInstance().paintColor();
        configureShapeBrushWithColor(brush, color ? *color : *WDColor::blackColor());
    } else if (brush->isOilBrush()) {
        clearWetWithBrush(brush);
        // The oil smudge pushes around a copy of the user's layer.
        if (storeActiveLayer_)
            copyTexture(storeActiveLayer_->textureName(), activePaintTexture(),
                        uint32_t(pixelWidth()), uint32_t(pixelHeight()));
        configureSmudgeOilBrush(brush, false, 0, *WDColor::colorWithRed(1, 0, 0, 0));
    } else if (generator && generator->isMasaicPattern()) {
        clearWetWithBrush(brush);
        configurePatternBrush(brush);
    } else if (generator && generator->shaderName()) {
        clearWetWithBrush(brush);
        configureShaderBrush(brush);
    } else {
        clearWetWithBrush(brush);
        brush->runDryPass();
        if (const auto shader = getShader("brush")) {
            shader->use();
            const auto textures = brushTextureCache().stampTextures(brush, dimensions_);
            bindUnit(*shader, 0, textures.t0, "texture");
            glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                               GL_FALSE, projection_.data());
            // Only this plain branch keeps its stamp texture in plainStampTexture_.
            plainStampTexture_ = textures.t0;
        }
    }
    // Every branch ends with premultiplied-alpha over blending, replacing any blend the branch
    // set.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Records the brush, so clearWetWithBrush sees it as current on the next set-up.
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

void WDPainting::configureColorBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    // Runs before the wet pass, so a previous brush's wet state is ended before this brush's
    // begins.
    clearWetWithBrush(brush);
    if (brush->isWetBrush()) brush->runWetPass();
    if (const auto shader = getShader("color")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        bindUnit(*shader, 0, t.t0, "texture");
        // A one-texture brush reads its stamp as the second texture too:
        // left unbound, the unit would hold whatever an earlier brush or
        // pass bound there, and the wet pass reads it.
        bindUnit(*shader, 1, t.t1 ? t.t1 : t.t0, "texture2");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", withAlphaTimes(paintColor(), brush->alpha()));
        // Wet starts at zero here; configureColorWetBrush and configureColorNoiseBrush raise it
        // later.
        setColor(*shader, "wet", {0, 0, 0, 0});
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Runs the wet screen pass for any wet brush, but touches uniforms only when this brush is
// current. It does not call use(), so the color program must already be in use for the uniforms to
// reach it.
void WDPainting::configureColorWetBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush || !brush->isWetBrush()) return;
    brush->runWetScreenPass();
    if (brush != currentBrush_) return;
    if (const auto shader = getShader("color")) {
        setColor(*shader, "wet", {0, 0, 0, brush->wet()});
        setColor(*shader, "color", withAlphaTimes(paintColor(), brush->alpha()));
    }
}

void WDPainting::configureColorNoiseBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush || !brush->isWetBrush()) return;
    const auto& list = brushTextures(brush);
    const auto t = brushTextureCache().stampTextures(brush, dimensions_);
    // The third brush texture when the list has at least three, otherwise null, in which case
    // noise brushes fall back to the stamp's second texture.
    const std::shared_ptr<WDTexture> t2 = list.size() >= 3 ? list[2] : nullptr;
    brush->runNoisePass();
    if (brush != currentBrush_) return;
    if (const auto shader = getShader("color")) {
        if (brush->isNoiseBrush()) bindUnit(*shader, 1, t2 ? t2 : t.t1, "texture2");
        setColor(*shader, "wet", {0, 0, 0, brush->wet()});
        setColor(*shader, "color", withAlphaTimes(paintColor(), brush->alpha()));
    }
}

// Like configureColorBrush, but with the given colour at its own full alpha, no wet pass and no
// change to the blend.
void WDPainting::configureBrushWithColor(const std::shared_ptr<WDBrush>& brush,
                                         const WDColor& color) {
    if (!brush) return;
    clearWetWithBrush(brush);
    if (const auto shader = getShader("color")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        bindUnit(*shader, 0, t.t0, "texture");
        bindUnit(*shader, 1, t.t1 ? t.t1 : t.t0, "texture2");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", rgba(color));
        setColor(*shader, "wet", {0, 0, 0, 0});
    }
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Runs the noise pass, then the wet pass for wet brushes. The given colour's alpha is scaled by
// the brush alpha.
void WDPainting::configureSmearBrushWithColor(const std::shared_ptr<WDBrush>& brush,
                                              const WDColor& color) {
    if (!brush) return;
    clearWetWithBrush(brush);
    brush->runNoisePass();
    if (brush->isWetBrush()) brush->runWetPass();
    if (const auto shader = getShader("color")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        bindUnit(*shader, 0, t.t0, "texture");
        // A one-texture brush reads its stamp as the second texture too:
        // left unbound, the unit would hold whatever an earlier brush or
        // pass bound there, and the wet pass reads it.
        bindUnit(*shader, 1, t.t1 ? t.t1 : t.t0, "texture2");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", withAlphaTimes(rgba(color), brush->alpha()));
        setColor(*shader, "wet", {0, 0, 0, 0});
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Pencils only. texture1 gets t.t1 with no fallback to t.t0, unlike the color set-ups.
void WDPainting::configureGrainPencilBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush || !brush->isPencil()) return;
    clearWetWithBrush(brush);
    if (const auto shader = getShader("grainPencil")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        bindUnit(*shader, 0, t.t0, "texture");
        bindUnit(*shader, 1, t.t1, "texture1");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", withAlphaTimes(paintColor(), brush->alpha()));
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

void WDPainting::configurePatternBrush(const std::shared_ptr<WDBrush>& brush) {
    // Refuses brushes without a generator that reports a mosaic pattern.
    if (!brush || !brush->generator() || !brush->generator()->isMasaicPattern()) return;
    clearWetWithBrush(brush);
    if (const auto shader = getShader("patternPaint")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        bindUnit(*shader, 0, t.t0, "texture");
        bindUnit(*shader, 1, t.t1, "pattern");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        // The painting's width and height, so the pattern is laid out over the whole painting.
        glUniform2f(GLint(shader->locationForUniform("dimension")), width(), height());
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

void WDPainting::configureCrayon(const std::shared_ptr<WDBrush>& brush) {
    if (!brush || !brush->isCrayon()) return;
    clearWetWithBrush(brush);
    if (const auto shader = getShader("crayon")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        const auto layer = activeLayer();
        // The crayon reads the active layer on unit 0 and the brush stamp on unit 1, the reverse
        // of the scrap set-up.
        bindUnit(*shader, 0, layer, "texture");
        bindUnit(*shader, 1, t.t0, "texture2");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", withAlphaTimes(paintColor(), brush->alpha()));
        setColor(*shader, "wet", {0, 0, 0, 0});
        glUniform2f(GLint(shader->locationForUniform("size")), width(), height());
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Binds the stamp and the active layer; no colour and no blend are set here.
void WDPainting::configureScrapBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    clearWetWithBrush(brush);
    if (const auto shader = getShader("scrapBrush")) {
        shader->use();
        const auto t = brushTextureCache().stampTextures(brush, dimensions_);
        bindUnit(*shader, 0, t.t0, "texture");
        const auto layer = activeLayer();
        bindUnit(*shader, 1, layer, "layerTexture");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
    }
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

void WDPainting::configureShapeBrushWithColor(const std::shared_ptr<WDBrush>& brush,
                                              const WDColor& color) {
    if (!brush) return;
    clearWetWithBrush(brush);
    if (const auto shader = getShader("shape")) {
        shader->use();
        // The shape program uses the brush's single texture, not the stamp pair.
        bindUnit(*shader, 0, brushTexture(brush), "texture");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", rgba(color));
    }
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Ends no wet state and records no current brush. Each call rebinds a randomly picked tap stamp.
void WDPainting::configureBrushStamp(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    // Called only so that the brush's textures exist before the program is set up.
    brushTextures(brush);
    if (const auto shader = getShader("brush")) {
        shader->use();
        // Without tap stamps the binding is skipped: there is nothing to pick.
        if (const auto& taps = brush->tapStamps(); !taps.empty())
            bindUnit(*shader, 0, taps[unseededRandom() % taps.size()], "texture");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
    }
}

void WDPainting::configureDissolveBrushWithColor(const std::shared_ptr<WDBrush>& brush,
                                                 const WDColor& color) {
    if (!brush) return;
    const auto& list = brushTextures(brush);
    if (const auto shader = getShader("dissolveBlit")) {
        shader->use();
        // Only the first brush texture is bound; an empty list leaves unit 0 as it was.
        if (!list.empty()) bindUnit(*shader, 0, list[0], "texture");
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, projection_.data());
        setColor(*shader, "color", rgba(color));
    }
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

void WDPainting::configureShaderBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    const auto& generator = brush->generator();
    if (!generator || !generator->shaderName()) {
        configureBrush(brush);
        return;
    }
    const auto shader = getShader(*generator->shaderName());
    if (shader) {
        shader->use();
        // Image names are derived once from the program's samplers and then stay on the generator
        // for later calls.
        if (generator->imageNames().empty())
            generator->setImageNames(samplerImageNames(*shader, generator->shaderValues()));
        const auto& list = brushTextures(brush);
        const auto& samplers = shader->samplers();
        // A sampler past the list keeps whatever its unit holds.
        for (std::size_t i = 0; i < samplers.size() && i < list.size(); ++i)
            bindUnit(*shader, int(i), list[i], samplers[i]->name().c_str());
        ShaderBrushState state;
        state.paintColor = paintColor();
        state.projection = projection_;
        // Without a stored active layer, the layer fields keep ShaderBrushState's defaults.
        if (storeActiveLayer_) {
            state.layerOpacity = storeActiveLayer_->opacity();
            state.layerAlphaLocked = storeActiveLayer_->alphaLocked();
            state.layerBlendMode = storeActiveLayer_->blendMode();
        }
        setShaderBrushUniforms(*shader, generator->shaderValues(), state);
    }
    brushTextureCache().setLastBrush(brush);
    currentBrush_ = brush;
}

// Ends the previous brush's wet state when another brush takes over; the same brush again does
// nothing.
void WDPainting::clearWetWithBrush(const std::shared_ptr<WDBrush>& brush) {
    const auto current = currentBrush_;
    if (brush == current) return;
    // Wet paint is committed to dry only when leaving a wet brush that is not a watercolour brush
    // for one that is not. Example: going from a watercolour brush to a pencil skips the commit.
    if (!isWetNotWatercolour(brush) && isWetNotWatercolour(current)) commitWetToDry();
    // Stops when there was no previous brush or it was dry; otherwise the wet and mask layers are
    // handled below.
    if (!current || !current->isWetBrush()) return;
    makeContextCurrent();
    {
        const KeptDrawingTarget kept;
        glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
        // The mask is attached only when attaching the wet layer succeeds.
        if (attachTexture(wetLayer()->textureName(), true))
            attachTexture(maskLayer()->textureName(), true);
    }
    // The wet rect is kept only when the incoming brush is a watercolour brush.
    if (!brush || !brush->isShuiCaiBrush()) wetLayer()->setWetRect({});
}
