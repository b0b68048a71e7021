// The live display: the layer stack drawn for the canvas with the stroke in
// progress composited over the layer it will land in, the flattened mode,
// and the placement layer.

#include "engine/WDPainting.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "engine/WDLayer.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"

// Made once, lazily, with the context made current first since this creates a GL texture; this 8×8
// white texture is the mask used when no visible area applies.
const std::shared_ptr<WDTexture>& WDPainting::whiteMaskTexture() {
    if (!whiteMaskTexture_) {
        makeContextCurrent();
        whiteMaskTexture_ = WDTexture::whiteTextureWithSize({8, 8});
    }
    return whiteMaskTexture_;
}

// A visible active area masks painting; otherwise the white mask is used, or 0 if it could not be
// made. stateMaskBounds below follows the same choice.
GLuint WDPainting::stateMaskTextureName() {
    if (activeArea_ && activeArea_->visible()) return activeArea_->textureName();
    const auto& white = whiteMaskTexture();
    return white ? white->textureName() : 0;
}

gfx::Rect WDPainting::stateMaskBounds() {
    if (activeArea_ && activeArea_->visible()) return activeArea_->dirtyRect();
    return bounds();
}

// One mode per call, in priority order: the flattened texture, then each layer's own transform
// while touchingTransform_ is set, then the normal stack with special compositing only on the
// stroke's layer.
void WDPainting::blit(const GLMatrix& matrix) {
    if (flattenMode_) {
        blitFlattenedTexture(matrix);
        return;
    }
    if (touchingTransform_) {
        for (const auto& layer : layers_)
            if (layer->visible()) layer->blitWithTransform(matrix, layer->transform());
        return;
    }
    const auto& paint = WDActiveState::sharedInstance().paintColor();
    const std::shared_ptr<const WDColor> P = paint ? paint : WDColor::blackColor();
    const auto live = activePaintTexture();
    for (const auto& layer : layers_) {
        if (!layer->visible()) continue;
        if (isStamp_) {
            layer->blitWithMaskColor(matrix, live, P);
            continue;
        }
        // Branch order sets precedence: an erase path (action 1) wins, then a true-blit path
        // brush, then laid colours, and only then the current brush's kind and type code.
        if (layer == storeActiveLayer_ && activePath_) {
            const auto pathBrush = activePath_->brush();
            const auto& current = currentBrush_;
            const int32_t currentType = current ? current->brushType() : 0;
            if (activePath_->action() == 1) {
                layer->blitWithEraseMask(matrix, live);
            } else if (pathBrush && pathBrush->trueBlit()) {
                layer->blitWithColorMask(matrix, live);
            } else if (strokeLaidItsColours_) {
                layer->blitWithColorMask(matrix, live);
            } else if (current && current->isShuiCaiBrush()) {
                layer->blit(matrix);
                layer->colorMaskBlit(matrix, P);
            } else if (current && current->isWetBrush()) {
                layer->blit(matrix);
                if (const auto active = activeLayer()) active->colorWetMaskBlit(matrix, P);
            } else if (currentType == 2002 || currentType == 2020) {
                if (const GLuint fill = colorFillTexture_ ? colorFillTexture_->textureName() : 0)
                    layer->blitWithMaskColor(matrix, fill, P);
                else
                    layer->blit(matrix);
            } else if (currentType == 2001) {
                if (const GLuint fill = colorFillTexture_ ? colorFillTexture_->textureName() : 0)
                    layer->blitWithEraseMask(matrix, fill);
                else
                    layer->blit(matrix);
            } else if (current && current->smudge()) {
                layer->smudgeBlitWithMask(matrix, stateMaskTextureName());
            } else if (currentType == 2011 || currentType == 2010) {
                // Types 2011 and 2010 draw the layer, then the oil pass from the live and oil
                // stroking textures over it.
                layer->blit(matrix);
                layer->blitOilPaint(matrix, live, oilStrokingTexture(), P);
            } else if (pathBrush && pathBrush->isOilBrush()) {
                layer->blitWithTexture(matrix, live);
            } else {
                layer->blitWithMaskColor(matrix, live, P);
            }
            continue;
        }
        layer->blit(matrix);
        // Outside a stroke the wet overlay is still drawn over the stored active layer while
        // isWet_ is set, unless the current brush is ShuiCai.
        if (layer == storeActiveLayer_ && isWet_ &&
            !(currentBrush_ && currentBrush_->isShuiCaiBrush()))
            if (const auto active = activeLayer()) active->colorWetMaskBlit(matrix, P);
    }
}

// The placement layer is drawn right after the active layer, so layers above cover it; if the
// active layer is hidden, the placement is not drawn.
void WDPainting::blitWithPlacementLayer(const GLMatrix& matrix,
                                        const std::shared_ptr<WDLayer>& placement) {
    const auto active = activeLayer();
    for (const auto& layer : layers_) {
        if (!layer->visible()) continue;
        layer->blit(matrix);
        if (layer == active && placement) placement->blit(matrix);
    }
}

void WDPainting::setFlattenMode(bool mode) {
    if (!mode) {
        flattenMode_ = false;
        return;
    }
    // One layer needs no flattening: the cached texture is freed and the mode stays off even when
    // asked for.
    if (layers_.size() == 1) {
        flattenedIsDirty_ = false;
        if (flattenedTexture_ != 0) {
            makeContextCurrent();
            glDeleteTextures(1, &flattenedTexture_);
            flattenedTexture_ = 0;
        }
        flattenMode_ = false;
        return;
    }
    flattenMode_ = true;
    if (!flattenedIsDirty_ && flattenedTexture_ != 0) return;
    makeContextCurrent();
    if (flattenedTexture_ == 0)
        flattenedTexture_ = generateTexture(static_cast<const uint8_t*>(nullptr));
    // A temporary framebuffer renders the visible layers over opaque white into the flattened
    // texture with the painting's projection, then is unbound and deleted.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, flattenedTexture_,
                           0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, pixelWidth(), pixelHeight());
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const auto& layer : layers_)
            if (layer->visible()) layer->basicBlit(projection_);
    } else {
        sys::log("-[WDPainting setFlattenMode:]: Incomplete Framebuffer!");
    }
    // Cleared even after an incomplete framebuffer, so nothing is redrawn until the texture is
    // marked dirty again.
    flattenedIsDirty_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

void WDPainting::blitFlattenedTexture(const GLMatrix& matrix) {
    // Without the shader nothing is drawn; otherwise the texture is drawn on unit 0 as a
    // four-vertex strip.
    const auto shader = getShader("straightBlit");
    if (!shader) return;
    shader->use();
    glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1, GL_FALSE,
                       matrix.data());
    glUniform1i(GLint(shader->locationForUniform("texture")), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, flattenedTexture_);
    glBindVertexArray(quadVAO());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

void WDPainting::blitWithLayerWithColorArea(const GLMatrix& matrix,
                                            const std::shared_ptr<WDLayer>& layer,
                                            const std::shared_ptr<const WDColor>& color,
                                            bool area) {
    if (!layer) return;
    // The area flag takes precedence over touchingTransform_; the default draws the live paint
    // texture as mask with the given colour.
    if (area)
        layer->areaBlit(matrix, layer->transform(), layer->areaIsReversed());
    else if (touchingTransform_)
        layer->blitWithTransform(matrix, layer->transform());
    else
        layer->blitWithMaskColor(matrix, activePaintTexture(), color);
}

std::shared_ptr<WDLayer>
WDPainting::tmpBlitLayerForList(const std::vector<std::shared_ptr<WDLayer>>& list) {
    if (list.empty()) return nullptr;
    // A single layer needs no merge: its group links are cleared and it is returned itself.
    if (list.size() == 1) {
        list[0]->setGroupLayerList({});
        list[0]->setGroupMergeLayer(nullptr);
        return list[0];
    }
    auto group = list[0]->groupMergeLayer();
    // The group is found through the first layer and reused untouched when it holds exactly this
    // list in this order; otherwise it is emptied and refilled.
    if (group && group->groupLayerList() == list) return group;
    if (!group) {
        group = WDLayer::layer();
        group->setPainting(self());
    }
    for (const auto& previous : group->groupLayerList())
        previous->setGroupMergeLayer(nullptr);
    group->setGroupLayerList({});
    group->clearLayerWithoutUndo();
    // Layers merge into the group in list order without undo, each then frozen.
    for (const auto& layer : list) {
        layer->setGroupMergeLayer(group);
        group->mergeUndoable(layer, false);
        layer->freezen();
    }
    group->setGroupLayerList(list);
    return group;
}
