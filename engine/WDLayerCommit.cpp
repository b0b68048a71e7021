// Committing a stroke into a layer: the live texture of the painting laid
// into the layer's pixels through the program of the stroke's medium, with
// the old pixels saved for undo before the pass.

#include "engine/WDLayer.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "platform/sys/Log.h"

#include <functional>
#include <string>

namespace {

using Uniforms = std::function<void(const WDShader&)>;

// Casts the shader's uniform location to the GLint that glUniform* calls take.
GLint location(const WDShader& shader, const char* name) {
    return GLint(shader.locationForUniform(name));
}

// Unlike the helper in the blit file, this keeps the colour's own alpha.
void setColor(const WDShader& shader, const WDColor& color) {
    glUniform4f(location(shader, "color"), color.red(), color.green(), color.blue(),
                float(color.alpha()));
}

// Leaves the given unit active, which is why drawPass ends by reselecting unit 0.
void bindUnit(int unit, GLuint texture) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Reads the brush held by the WDActiveState singleton, not the painting's current brush. The
// result is 1 when there is no brush or no alpha property.
float activeBrushAlpha() {
    const auto brush = WDActiveState::sharedInstance().brush();
    return brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
}

// The erase strength is the painting's current brush alpha property, or 1 when there is none.
float eraseAlpha(const WDPainting& painting) {
    const auto& brush = painting.currentBrush();
    return brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
}

// The given colour's hue, saturation and brightness at the active brush's
// alpha value; the stroke colour also takes the current brush's alpha.
std::shared_ptr<WDColor> brushColor(const WDColor& color, float brushAlpha) {
    // The colour's own alpha is replaced by brushAlpha; only its hue, saturation and brightness
    // carry over.
    return WDColor::colorWithHue(color.hue(), color.saturation(), color.brightness(), brushAlpha);
}

// The default brushAlpha is read afresh at each call. The final alpha is brushAlpha times the
// current brush's alpha; for example, 0.8 × 0.5 gives 0.4, and with no current brush it stays 0.8.
std::shared_ptr<WDColor> strokeColor(const WDColor& color, const WDPainting& painting,
                                     float brushAlpha = activeBrushAlpha()) {
    const auto brush = brushColor(color, brushAlpha);
    const auto& current = painting.currentBrush();
    return WDColor::colorWithRed(brush->red(), brush->green(), brush->blue(),
                                 brush->alpha() * (current ? current->alpha() : 1.0));
}

// A sampler reading the nearest texel, bound over units 0 and 1 for one
// pass and dropped after it (the textures' own filters stay as they are).
class NearestSampling {
public:
    // Binding a sampler to a unit overrides the bound texture's own filter and wrap settings for
    // as long as it stays bound.
    NearestSampling() {
        glGenSamplers(1, &sampler_);
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindSampler(0, sampler_);
        glBindSampler(1, sampler_);
    }
    // Both units are unbound before the sampler is deleted, so the textures' own parameters apply
    // again.
    ~NearestSampling() {
        glBindSampler(0, 0);
        glBindSampler(1, 0);
        glDeleteSamplers(1, &sampler_);
    }
    // Copying is disabled so that the single sampler name is deleted only once.
    NearestSampling(const NearestSampling&) = delete;
    NearestSampling& operator=(const NearestSampling&) = delete;

private:
    GLuint sampler_ = 0;
};

// The canvas projection, the layer (its old pixels) on unit 0, the coverage
// on unit 1, "texture" 0 and "mask" 1, "lockAlpha", blending that replaces
// the pixel, the full-canvas quad. The quad lays each texel's centre on its
// own pixel's centre, where a linear filter reads that one texel alone, so
// both units sample the nearest texel: the same bytes, and the software
// renderer skips the filter's work on every pixel.
void drawPass(WDPainting& painting, const WDShader& shader, GLuint layerPixels, GLuint coverage,
              bool lockAlpha, const Uniforms& uniforms) {
    shader.use();
    const GLMatrix matrix = orthoMatrix(0, painting.width(), 0, painting.height(), -1, 1);
    glUniformMatrix4fv(location(shader, "modelViewProjectionMatrix"), 1, GL_FALSE, matrix.data());
    bindUnit(0, layerPixels);
    bindUnit(1, coverage);
    glUniform1i(location(shader, "texture"), 0);
    glUniform1i(location(shader, "mask"), 1);
    glUniform1i(location(shader, "lockAlpha"), lockAlpha ? 1 : 0);
    // Caller uniforms are applied after the shared ones, so they can bind further units, such as
    // 2, or override a value.
    if (uniforms) uniforms(shader);
    // With GL_ONE, GL_ZERO the shader's output replaces the target pixel, so the program itself
    // must blend in the old pixels it reads from unit 0.
    glBlendFunc(GL_ONE, GL_ZERO);
    // The sampler exists only from here to the end of the function, so it covers just this draw.
    const NearestSampling nearest;
    glBindVertexArray(painting.quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// If the framebuffer is incomplete, nothing is cleared and no error is reported; the default
// framebuffer is rebound in either case.
void clearScratch(WDPainting& painting, GLuint texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, painting.reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, painting.pixelWidth(), painting.pixelHeight());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

namespace {

// One composite pass through the edit primitive (no undo of its own: the
// commit saved the rectangle first). The layer's texture ends bound with
// LINEAR minification again.
void commitPass(WDLayer& layer, const std::string& program, GLuint coverage, const gfx::Rect& rect,
                const Uniforms& uniforms, bool undoBits = false, bool layerOnUnitZero = true) {
    // Returns without drawing when there is no painting or the program is missing. Any undo step
    // the caller already registered stays in place.
    const auto painting = layer.painting();
    if (!painting) return;
    const auto shader = painting->getShader(program);
    if (!shader) {
        sys::logf("commit: no program \"%s\"", program.c_str());
        return;
    }
    // The callback receives the texture holding the old pixels. When layerOnUnitZero is false, the
    // coverage texture is bound on both units and the old pixels are never sampled.
    layer.modifyWithBlockNewTextureUndoBitsBounds(
        [&](GLuint oldPixels) {
            drawPass(*painting, *shader, layerOnUnitZero ? oldPixels : coverage, coverage,
                     layer.alphaLocked(), uniforms);
        },
        false, undoBits, rect);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, layer.textureName());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

} // namespace

// The cases are tried in order: a trueBlit brush, a pending stamp, brush types 2010 and 2011, a
// wet painting without a watercolour brush, and finally the general program choice.
void WDLayer::commitStrokeColorEraseUndoable(const gfx::Rect& rect, const WDColor& color,
                                             bool erase, bool undoable,
                                             std::optional<float> brushAlpha) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    const auto& brush = owner->currentBrush();
    // commitStroke registers its own undo, so this branch returns before registerUndoInRect below
    // would register the rectangle a second time.
    if (brush && brush->trueBlit()) {
        commitStroke(rect, erase, undoable);
        return;
    }
    if (undoable) registerUndoInRect(rect);
    // A given brushAlpha overrides the active-state alpha for both colours; for example, 0.5 makes
    // brushC's alpha 0.5 and strokeC's alpha 0.5 times the current brush's alpha.
    const float alpha = brushAlpha ? *brushAlpha : activeBrushAlpha();
    const auto brushC = brushColor(color, alpha);
    const auto strokeC = strokeColor(color, *owner, alpha);
    const float eraseA = eraseAlpha(*owner);
    const GLuint live = owner->activePaintTexture();

    // The stamp flag is cleared so that only one commit consumes the stamp, and the live texture
    // is cleared afterwards.
    if (owner->isStamp()) {
        owner->setIsStamp(false);
        commitPass(*this, erase ? "compositeWithEraseMask" : "compositeWithMask", live, rect,
                   [&](const WDShader& s) {
                       if (erase)
                           glUniform1f(location(s, "alpha"), eraseA);
                       else
                           setColor(s, *strokeC);
                   });
        clearScratch(*owner, live);
        return;
    }

    const int32_t type = brush ? brush->brushType() : 0;
    // Outside erasing, these brush types go through oilPaintCommit with the layer, live and oil
    // textures on units 0, 1 and 2. Their alpha is the colour's own alpha times alpha rather than
    // strokeC's, and the live texture is not cleared here.
    if (type == 2010 || type == 2011) {
        const GLuint oil = owner->oilStrokingTexture();
        commitPass(*this, erase ? "compositeWithEraseMask" : "oilPaintCommit", live, rect,
                   [&](const WDShader& s) {
                       if (erase) {
                           glUniform1f(location(s, "alpha"), eraseA);
                           return;
                       }
                       bindUnit(2, oil);
                       glUniform1i(location(s, "layerTexture"), 0);
                       glUniform1i(location(s, "actTexture"), 1);
                       glUniform1i(location(s, "oilTexture"), 2);
                       glUniform4f(location(s, "color"), color.red(), color.green(), color.blue(),
                                   float(color.alpha()) * alpha);
                   });
        return;
    }

    // Watercolour brushes skip the wet path even when the painting is wet, and reach
    // compositeColorMaskEdge below.
    const bool watercolour = brush && brush->isShuiCaiBrush();
    if (owner->isWet() && !watercolour) {
        // Wet strokes land in the painting's wet and mask layers; each pass
        // reads a copy of the layer it draws into.
        const auto& maskLayer = owner->maskLayer();
        const auto& wetLayer = owner->wetLayer();
        const GLuint copy = owner->editScratchTexture();
        // A texture cannot be sampled while it is the render target, so each pass first copies the
        // target into the scratch texture and reads from that copy. The lambda returns false only
        // when the framebuffer is incomplete; a missing program still returns true and draws
        // nothing.
        const auto wetPass = [&](WDLayer& target, GLuint coverage, const Uniforms& uniforms) {
            glBindFramebuffer(GL_FRAMEBUFFER, owner->reusableFramebuffer());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   target.textureName(), 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
            glViewport(0, 0, owner->pixelWidth(), owner->pixelHeight());
            glBindTexture(GL_TEXTURE_2D, copy);
            // Copies the whole target texture, which is the framebuffer's attachment, into the
            // copy texture at origin (0, 0), at the painting's pixel size.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, owner->pixelWidth(),
                                owner->pixelHeight());
            const auto shader =
                owner->getShader(erase ? "compositeWithEraseMask" : "compositeWithMask");
            if (shader) drawPass(*owner, *shader, copy, coverage, alphaLocked(), uniforms);
            return true;
        };
        // The mask layer takes the plain colour with the mask paint texture as coverage, and the
        // wet layer then takes the stroke colour with the live texture. The wet layer is drawn
        // only if the mask layer's framebuffer was complete.
        const bool complete =
            wetPass(*maskLayer, owner->maskPaintTexture(), [&](const WDShader& s) {
                if (erase)
                    glUniform1f(location(s, "alpha"), eraseA);
                else
                    setColor(s, color);
            });
        if (complete) {
            wetPass(*wetLayer, live, [&](const WDShader& s) {
                if (erase)
                    glUniform1f(location(s, "alpha"), eraseA);
                else
                    setColor(s, *strokeC);
            });
            // Nothing is drawn into this layer on the wet path; its texture is just rebound on the
            // active unit with LINEAR minification.
            glBindTexture(GL_TEXTURE_2D, textureName());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        // Both scratch textures are cleared even when the wet passes were skipped, so the stroke
        // never carries over to the next commit.
        clearScratch(*owner, owner->maskPaintTexture());
        clearScratch(*owner, live);
        invalidateThumbnail();
        return;
    }

    // Only an area layer with a non-zero area pen type counts as a pen area.
    const bool penArea = isArea() && WDActiveState::sharedInstance().areaPenType() != 0;
    const bool smudgeOrOil = brush && (brush->smudge() || brush->isOilBrush());
    // The first match wins: erase over everything, then pen area, watercolour, wet and finally
    // smudge or oil. A smudge brush that is also watercolour therefore gets
    // compositeColorMaskEdge.
    std::string program = "compositeWithMask";
    if (erase)
        program = "compositeWithEraseMask";
    else if (penArea)
        program = "compositeWithMask";
    else if (watercolour)
        program = "compositeColorMaskEdge";
    else if (owner->isWet())
        program = "compositeWithMask";
    else if (smudgeOrOil)
        program = "nonPremultipliedBlit";

    // Passing false, false binds the live texture on both units and records no undo bits, so only
    // the rectangle saved earlier restores the old pixels.
    if (!penArea && smudgeOrOil) {
        // The live texture holds the finished canvas: it replaces the pixels
        // (inside the saved rectangle, which the edit scissors to).
        commitPass(
            *this, program, live, rect,
            [&](const WDShader& s) {
                glUniform1f(location(s, "opacity"), 1);
                if (erase) glUniform1f(location(s, "alpha"), eraseA);
            },
            false, false);
        return;
    }
    const GLuint maskPaint = owner->maskPaintTexture();
    commitPass(*this, program, live, rect, [&](const WDShader& s) {
        // Pen areas ignore the brush alpha: erasing uses alpha 1, and painting uses brushC's RGB
        // with alpha 1.
        if (penArea) {
            if (erase)
                glUniform1f(location(s, "alpha"), 1);
            else
                glUniform4f(location(s, "color"), brushC->red(), brushC->green(), brushC->blue(),
                            1);
            return;
        }
        // brush is non-null here because watercolour requires it. The mask paint texture goes on
        // unit 2 as "mask2", together with the brush's dry-edge settings.
        if (watercolour) {
            bindUnit(2, maskPaint);
            glUniform1i(location(s, "mask2"), 2);
            glUniform1f(location(s, "edge"), brush->dryEdge());
            glUniform1i(location(s, "edgeMode"), brush->edgeMode());
            glUniform1i(location(s, "maskAlpha"), brush->maskAlpha() ? 1 : 0);
        }
        if (erase)
            glUniform1f(location(s, "alpha"), eraseA);
        else
            setColor(s, *strokeC);
    });
}

// Undo is registered before the pass. Only the erase alpha is set, so compositeWithColorMask gets
// no colour uniform from here.
void WDLayer::commitStroke(const gfx::Rect& rect, bool erase, bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    if (undoable) registerUndoInRect(rect);
    const float eraseA = eraseAlpha(*owner);
    commitPass(*this, erase ? "compositeWithEraseMask" : "compositeWithColorMask",
               owner->activePaintTexture(), rect, [&](const WDShader& s) {
                   if (erase) glUniform1f(location(s, "alpha"), eraseA);
               });
}

// Follows the general path of commitStrokeColorEraseUndoable but with a caller-given coverage
// texture, and has no oil-type or wet-layer branch.
void WDLayer::commitStrokeWithTexture(GLuint texture, const gfx::Rect& bounds, const WDColor& color,
                                      bool erase, bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    if (undoable) registerUndoInRect(bounds);
    const auto strokeC = strokeColor(color, *owner);
    const float eraseA = eraseAlpha(*owner);
    const auto& brush = owner->currentBrush();
    const auto plain = [&](const WDShader& s) {
        if (erase)
            glUniform1f(location(s, "alpha"), eraseA);
        else
            setColor(s, *strokeC);
    };
    if (owner->isStamp()) {
        owner->setIsStamp(false);
        commitPass(*this, erase ? "compositeWithEraseMask" : "compositeWithMask", texture, bounds,
                   plain);
        clearScratch(*owner, texture);
        return;
    }
    const bool smudgeOrOil = brush && (brush->smudge() || brush->isOilBrush());
    // Erase comes first, then watercolour, then smudge or oil when the painting is not wet, and
    // compositeWithMask otherwise. Only the smudge-or-oil program replaces pixels without a
    // colour.
    std::string program = erase                              ? "compositeWithEraseMask"
                          : brush && brush->isShuiCaiBrush() ? "compositeColorMaskEdge"
                          : !owner->isWet() && smudgeOrOil   ? "nonPremultipliedBlit"
                                                             : "compositeWithMask";
    // Given the selection above, this matches exactly when nonPremultipliedBlit was chosen; the
    // texture replaces the pixels at opacity 1 without undo bits.
    if (smudgeOrOil && !erase && program == "nonPremultipliedBlit") {
        commitPass(
            *this, program, texture, bounds,
            [&](const WDShader& s) { glUniform1f(location(s, "opacity"), 1); }, false, false);
        return;
    }
    commitPass(*this, program, texture, bounds, plain);
}

// The colour is used exactly as given, without the brush-alpha adjustments of strokeColor.
void WDLayer::commitMaskTexture(GLuint texture, const gfx::Rect& bounds, const WDColor& color,
                                bool erase, bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    if (undoable) registerUndoInRect(bounds);
    const float eraseA = eraseAlpha(*owner);
    commitPass(*this, erase ? "compositeWithEraseMask" : "compositeWithMask", texture, bounds,
               [&](const WDShader& s) {
                   if (erase)
                       glUniform1f(location(s, "alpha"), eraseA);
                   else
                       setColor(s, color);
               });
}

void WDLayer::commitShapeStroke(const gfx::Rect& rect, const WDColor& color, bool erase,
                                bool undoable, bool textured) {
    const auto owner = painting();
    if (!owner) return;
    sys::logDebug("commit shape");
    owner->makeContextCurrent();
    // Made from the chosen shape's image; without one there is no shape to
    // lay in (texture 0 would composite whatever unit 1 samples as black).
    const GLuint shape = owner->shapeTexture();
    if (shape == 0) return;
    if (undoable) registerUndoInRect(rect);
    const float eraseA = eraseAlpha(*owner);
    // textured takes precedence over erase, so a textured erase still sets the colour uniform and
    // not alpha.
    const std::string program = textured ? "compositeWithTexture"
                                : erase  ? "compositeWithEraseMask"
                                         : "compositeWithMask";
    commitPass(*this, program, shape, rect, [&](const WDShader& s) {
        if (erase && !textured)
            glUniform1f(location(s, "alpha"), eraseA);
        else
            setColor(s, color);
    });
    // The shape texture is freed after each commit, so every later shape commit needs shapeTexture
    // to supply a new one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    owner->freeShapeTex();
}

void WDLayer::commitFillColorStroke(const gfx::Rect& rect, const WDColor& color, bool erase,
                                    bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    // Without a fill texture there is nothing to lay in, and no undo step
    // that would restore nothing.
    const auto fill = owner->colorFillTexture();
    if (!fill) return;
    owner->makeContextCurrent();
    if (undoable) registerUndoInRect(rect);
    const float eraseA = eraseAlpha(*owner);
    commitPass(*this, erase ? "compositeWithEraseMask" : "compositeWithMask", fill->textureName(),
               rect, [&](const WDShader& s) {
                   if (erase)
                       glUniform1f(location(s, "alpha"), eraseA);
                   else
                       setColor(s, color);
               });
    // The live paint texture is cleared as well, and the fill texture is dropped, so the same fill
    // is never committed twice.
    clearScratch(*owner, owner->activePaintTexture());
    owner->setColorFillTexture(nullptr);
    // The sampled pixels are out of date: the next fill that reads them
    // reads the layer again, and a fill that does not costs no read-back.
    owner->setFillData(nullptr);
}

// Draws its own pass instead of using commitPass: undoable is passed as the undo-bits flag, no
// undo rectangle is registered separately, no nearest sampler is bound, and the LINEAR filter is
// not restored afterwards.
void WDLayer::smudgeCommitWithMask(GLuint mask, const gfx::Rect& bounds, bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    const auto shader = owner->getShader("smudgeBlitWithMask");
    if (!shader) return;
    const GLuint live = owner->activePaintTexture();
    modifyWithBlockNewTextureUndoBitsBounds(
        [&](GLuint oldPixels) {
            shader->use();
            const GLMatrix matrix = orthoMatrix(0, owner->width(), 0, owner->height(), -1, 1);
            glUniformMatrix4fv(location(*shader, "modelViewProjectionMatrix"), 1, GL_FALSE,
                               matrix.data());
            bindUnit(0, oldPixels);
            bindUnit(1, live);
            bindUnit(2, mask);
            glUniform1i(location(*shader, "layerTexture"), 0);
            glUniform1i(location(*shader, "activeTexture"), 1);
            glUniform1i(location(*shader, "maskTexture"), 2);
            // "blit" is 0 here for the commit, whereas smudgeBlitWithMask in the blit file sets it
            // to 1.
            glUniform1i(location(*shader, "blit"), 0);
            glUniform1f(location(*shader, "opacity"), 1);
            glBlendFunc(GL_ONE, GL_ZERO);
            glBindVertexArray(owner->quadVAO());
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glBindVertexArray(0);
            glActiveTexture(GL_TEXTURE0);
        },
        false, undoable, bounds);
}

// Only the mask is bound on unit 1; there are no extra uniforms, since the callback is null.
void WDLayer::clearWithMask(GLuint mask, const gfx::Rect& rect, bool undoable) {
    const auto owner = painting();
    if (!owner) return;
    owner->makeContextCurrent();
    if (undoable) registerUndoInRect(rect);
    commitPass(*this, "clearTextureWithMask", mask, rect, nullptr);
}
