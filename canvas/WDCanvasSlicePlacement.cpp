// Placing the scissor slice: the piece that a lift (the scissor tool bar's
// cut and copies, or the selection menu's) holds in the painting's mask
// layer is moved with the full transform overlay, pasted any number of
// times, and then landed in the stored active layer (Accept) or taken back
// (Cancel). Either way the placement leaves at most one undo step.

#include "canvas/WDCanvas.h"

#include "canvas/PartView.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "document/WDUndoChange.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>

namespace {

// The steps on an undo stack, counting the group that this run-loop turn's
// edits are still filling.
size_t undoDepth(const sys::UndoManager& manager) {
    return manager.undoCount() + (manager.groupingLevel() > 0 ? 1 : 0);
}

gfx::Rect withinPainting(const gfx::Rect& r, const WDPainting& painting) {
    const gfx::Rect inside = r.intersection(painting.bounds());
    return inside.isNull() ? gfx::Rect{} : inside;
}

} // namespace

void WDCanvas::beginScissorCutSlicePlacement() {
    if (!painting_) return;
    const auto overlay = showTransformOverlay(Mode::Slice);
    gfx::Rect content;
    if (const auto& mask = painting_->maskLayer()) {
        mask->setDirty(true);
        content = mask->dirtyRect();
    }
    setPivot(content.isZero() ? painting_->bounds().center() : content.center());
    overlay->setNeedsLayout();
    layerPlacementMode_ = true;
    // A cut has cleared the piece's place in this turn: its step is the
    // group still open, the placement's first.
    const auto* manager = painting_->undoManager();
    sliceUndoFloor_ = manager ? manager->undoCount() : 0;
    slicePieceBounds_ = content.isZero() ? gfx::Rect{} : content;
    sliceTouched_ = slicePieceBounds_;
    drawView();
}

void WDCanvas::layerPlacementTransformChanged(const WDFullTransformerOverlay* sender) {
    if (!painting_) return;
    const gfx::AffineTransform t =
        sender ? sender->viewTransform() : gfx::AffineTransform{0, 0, 0, 0, 0, 0};
    if (const auto& mask = painting_->maskLayer()) mask->setTransform(t);
    shapeView_->setScissorTransform(t.concat(convertFromDocumentTransform()));
}

// The pixels the piece covers where it is now put, with one more on each
// side for the linear sampling of a turned or scaled piece.
gfx::Rect WDCanvas::placedSliceBounds() const {
    const auto& mask = painting_ ? painting_->maskLayer() : nullptr;
    if (!mask || slicePieceBounds_.isEmpty()) return {};
    const gfx::Rect placed = mask->transform().apply(slicePieceBounds_).integral().insetBy(-1, -1);
    return withinPainting(placed, *painting_);
}

size_t WDCanvas::sliceSteps() const {
    const auto* manager = painting_ ? painting_->undoManager() : nullptr;
    if (!manager) return 0;
    const size_t depth = undoDepth(*manager);
    return depth > sliceUndoFloor_ ? depth - sliceUndoFloor_ : 0;
}

// Each step goes back through an undo record, so the journal holds it as
// the person's own undo would be held.
void WDCanvas::takeBackSliceSteps(size_t steps) {
    for (; steps > 0 && painting_ && painting_->canUndo(); --steps)
        WDPaintingChanges::record(*painting_, WDUndoChange::undoChange());
}

// The placement's steps become one: what they left in the stored active
// layer is read, they are taken back, and those pixels are written again
// as a single undoable edit.
void WDCanvas::joinSliceSteps(size_t steps) {
    const auto layer = painting_->storeActiveLayer();
    const gfx::Rect touched = withinPainting(sliceTouched_.integral(), *painting_);
    const auto placed = layer && !touched.isEmpty() ? layer->imageDataInRect(touched) : nullptr;
    if (!placed) {
        sys::log("slice placement: its steps stay apart");
        return;
    }
    takeBackSliceSteps(steps);
    layer->registerUndoInRect(touched);
    layer->setImageDataAtRect(*placed, touched);
}

void WDCanvas::placeScissorCutSlice() {
    const auto layer = painting_ && layerPlacementMode_ ? painting_->storeActiveLayer() : nullptr;
    const auto mask = layer ? painting_->maskLayer() : nullptr;
    if (mask) {
        painting_->makeContextCurrent();
        bool landed = false;
        if (const gfx::Rect placed = placedSliceBounds(); !placed.isEmpty()) {
            const GLuint paint = painting_->activePaintTexture();
            painting_->copyTextureToTextureWithTransform(mask->textureName(), paint,
                                                         mask->transform());
            const gfx::Rect r = painting_->applyAreaForTexture(paint, placed);
            if (!r.isEmpty()) {
                layer->mergeTexture(paint, gfx::AffineTransform::identity(), kWDBlendModeNormal, r,
                                    true);
                sliceTouched_ = sliceTouched_.unionIgnoringZero(r);
                landed = true;
            }
            painting_->clearPaintingActive();
        }
        const size_t steps = sliceSteps();
        if (steps > 1) joinSliceSteps(steps);
        if (landed || steps > 1) recordAnyChange();
    }
    endScissorCutSlicePlacement();
}

void WDCanvas::cancelScissorCutSlicePlacement() {
    if (painting_ && layerPlacementMode_) takeBackSliceSteps(sliceSteps());
    endScissorCutSlicePlacement();
}

void WDCanvas::endScissorCutSlicePlacement() {
    if (fullTransformOverlay_) {
        fullTransformOverlay_->removeFromSuperview();
        fullTransformOverlay_.reset();
    }
    layerPlacementMode_ = false;
    slicePieceBounds_ = sliceTouched_ = {};
    if (painting_) {
        if (const auto& mask = painting_->maskLayer()) {
            mask->clearLayerWithoutUndo();
            mask->setTransform(gfx::AffineTransform::identity());
            // A paste's fade may have been cut short.
            mask->changedOpacity(1);
        }
    }
    shapeView_->scissorDone();
    drawView();
    if (auto controller = controller_.lock()) {
        controller->setShowScissorTool(false);
        controller->checkUndoManager();
    }
    showInterfaceAfterPlacement();
}
