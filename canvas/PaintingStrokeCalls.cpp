#include "canvas/PaintingStrokeCalls.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/SharedGLState.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDPath.h"

namespace {

StrokeRecorder& recorder() {
    static StrokeRecorder instance;
    return instance;
}

int32_t brushTypeOf(const std::shared_ptr<WDBrush>& brush) {
    return brush ? brush->brushType() : 0;
}

} // namespace

gfx::Rect paintStrokeOnPainting(WDPainting& painting, const std::shared_ptr<WDPath>& path,
                                WDRandom& randomizer, bool clear) {
    painting.makeContextCurrent();
    resetSharedGLState();
    return painting.paintStroke(path, randomizer, clear);
}

void clearStrokeScratch(WDPainting& painting) {
    // Whether or not anything was committed: a smudge must not carry this
    // stroke's colour into the next one.
    painting.clearTmpBuffers();
    painting.setActivePath(nullptr);
}

void cancelStrokeScratch(WDPainting& painting) {
    // The live coverage and its mask go, so the next redraw shows the layer
    // alone and the next stroke starts from nothing.
    painting.clearPaintingActive();
    painting.setActivePath(nullptr);
}

bool commitStrokeToActiveLayer(WDPainting& painting, const gfx::Rect& bounds,
                               const std::shared_ptr<WDColor>& color, bool erase) {
    const auto layer = painting.activeLayer();
    if (!layer) return false;
    painting.makeContextCurrent();
    resetSharedGLState();
    const int32_t type = brushTypeOf(WDActiveState::sharedInstance().brush());
    // Fills build their masks at the end point, the outline kinds finish in
    // the canvas; neither commits a painted stroke here.
    if (type == 2002 || type == 2020 || type == 2001 || type == 2040 || type == 2021) return false;
    const auto& path = painting.activePath();
    const auto pathBrush = path ? path->brush() : nullptr;
    // A texture brush's stroke holds its final colours; so does a dip or
    // bristle smear stroke, re-coloured stamp by stamp with what it picked
    // up: each goes in as painted, as it showed while painting, not tinted
    // with the paint colour.
    if ((pathBrush && pathBrush->trueBlit()) || painting.strokeLaidItsColours()) {
        layer->commitStroke(bounds, erase, true);
        return true;
    }
    if (type == 61) {
        // The smudged canvas goes in through the smudge mask (the visible
        // selection area, else everywhere).
        layer->smudgeCommitWithMask(painting.stateMaskTextureName(), bounds, true);
        return true;
    }
    const auto paint = color ? color : WDColor::colorWithRed(0, 0, 0, 1);
    layer->commitStrokeColorEraseUndoable(bounds, *paint, erase, true);
    return true;
}

void setStrokeRecorder(StrokeRecorder r) { recorder() = std::move(r); }

void recordStroke(const RecordedStroke& stroke) {
    if (recorder()) recorder()(stroke);
}

namespace {

ChangeRecorder& changeRecorder() {
    static ChangeRecorder instance;
    return instance;
}

} // namespace

void setAnyChangeRecorder(ChangeRecorder r) { changeRecorder() = std::move(r); }

void recordAnyChange(const std::shared_ptr<WDPainting>& painting) {
    if (changeRecorder()) changeRecorder()(painting);
}
