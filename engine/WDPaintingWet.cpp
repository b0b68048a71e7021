// The painting's wet paint lifecycle: wet strokes collect in the wet and mask
// layers until they dry into the stored layer in one undoable step.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDTexture.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"

#include <algorithm>

namespace {

constexpr double kCompletionDelay = 0.7;

std::shared_ptr<const WDColor> paintColor() { return WDActiveState::sharedInstance().paintColor(); }

} // namespace

// Commits the wet layer's content inside its wet rect into the target's texture with the current
// paint colour. It then clears the mask, active scratch and wet textures and drops the wet layer's
// selection entries. A null target discards the wet paint.
void WDPainting::foldWetInto(const std::shared_ptr<WDLayer>& target) {
    if (target) target->commitWetLayer(target->textureName(), wetLayer()->wetRect(), paintColor());
    clearWetTexture(true);
    clearWetUndoInfo();
    isWet_ = false;
}

void WDPainting::commitWetToDry() {
    // Nothing wet: no fold, no layer change and no change notification.
    if (!isWet_) return;
    const auto active = activeLayer();
    // When the wet layer itself is active, the paint lands on the stored active layer instead.
    const bool wetActive = active && active == wetLayer();
    foldWetInto(wetActive ? storeActiveLayer_ : active);
    const auto now = activeLayer();
    // After the fold the wet layer is never left active; the stored layer takes its place.
    setActiveLayer(now && now == wetLayer_ ? storeActiveLayer_ : now);
    WDPaintingChanges::shared().anyChange(*this);
}

void WDPainting::commitWetWithCompleted(const std::function<void()>& completed) {
    if (!isWet_) {
        // Nothing wet: the completion runs at once, before this returns.
        if (completed) completed();
        return;
    }
    // Unlike commitWetToDry, this always folds into the stored active layer, makes it active and
    // sends no change notification.
    foldWetInto(storeActiveLayer_);
    setActiveLayer(storeActiveLayer_);
    if (!completed) return;
    // The wait holds nothing of the painting: a painting closed meanwhile
    // goes away, and the caller's completion still runs.
    sys::Queue::main().after(kCompletionDelay, [completed] { completed(); });
}

void WDPainting::clearWetTexture(bool clear) {
    if (!clear) return;
    makeContextCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    auto clearAttached = [] {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    // The viewport is set only when the mask attachment is complete; the loop's clears use
    // whatever viewport is then current.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           maskLayer()->textureName(), 0);
    // An incomplete framebuffer skips the mask only; the others are still
    // cleared.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, pixelWidth(), pixelHeight());
        clearAttached();
    }
    // The active scratch and wet textures are cleared without a completeness check.
    for (GLuint texture : {activePaintTexture(), wetLayer()->textureName()}) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        clearAttached();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Their pixels changed behind them: cached bytes and thumbnails go.
    maskLayer()->invalidateThumbnail();
    wetLayer()->invalidateThumbnail();
}

void WDPainting::clearWetUndoInfo() {
    const std::string wet = wetLayer()->uuid();
    // True when the entry's given side names the wet layer as the active layer.
    auto names = [&wet](const sys::Dictionary& entry, const char* side) {
        const sys::Value* state = entry.find(side);
        if (!state || !state->isDictionary()) return false;
        const sys::Value* layer = state->dictionary()->find("WDSelectionStateActiveLayer");
        return layer && layer->isString() && *layer->string() == wet;
    };
    // All four stack and side pairs are searched, so an entry naming the wet layer on either side
    // is removed.
    for (auto* stack : {&undoSelectionStack_, &redoSelectionStack_})
        for (const char* side : {"undo", "redo"}) {
            // Matches collected first, then removed.
            std::vector<size_t> matches;
            for (size_t i = 0; i < stack->size(); ++i)
                if (names((*stack)[i], side)) matches.push_back(i);
            // Erased from the back so the indices still to come stay valid: with matches {1, 3},
            // index 3 goes before 1.
            for (auto i = matches.rbegin(); i != matches.rend(); ++i)
                stack->erase(stack->begin() + std::ptrdiff_t(*i));
        }
}

void WDPainting::clearPaintingActive() {
    makeContextCurrent();
    // Both textures are fetched before the framebuffer is bound, since either getter may make its
    // texture on demand.
    const GLuint mask = maskPaintTexture(), active = activePaintTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glViewport(0, 0, pixelWidth(), pixelHeight());
    for (GLuint texture : {mask, active}) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WDPainting::clearPainting() {
    clearSmudgeMergeTexture();
    clearPaintingActive();
    clearWetTexture(true);
    // Beyond the scratch, smudge and wet textures, every layer's own texture is cleared.
    for (const auto& layer : layers_)
        layer->clearTexture();
}

void WDPainting::clearTmpBuffers() { clearSmudgeMergeTexture(); }

void WDPainting::prepareFillAtRect(const gfx::Rect& rect) {
    // With no active layer nothing is filled.
    if (const auto layer = activeLayer()) layer->fillRectWithColor(rect, nullptr);
}
