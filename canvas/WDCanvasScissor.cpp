// The canvas's side of the lasso tools: the mask of a finished outline, the
// Roller Paint's fill, and the scissor tool bar's clear, copy, cut and paste.

#include "canvas/WDCanvas.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvasHost.h"
#include "document/WDAnyChange.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDTexture.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// kCutter and kRollerPaint are the two types whose leaving, in selectBrush, clears the mask layer
// and exits the scissor on the shape view. Leaving kSmudge instead deletes the painting's smudge
// texture.
constexpr int32_t kCutter = 2040;
constexpr int32_t kRollerPaint = 2021;
constexpr int32_t kSmudge = 61;

// Choosing a brush of any of these four types resets the shape view's scissor step and mask
// texture, then opens the scissor.
bool isLassoType(int32_t type) {
    return type == kCutter || type == kRollerPaint || type == 2003 || type == 2004;
}

int32_t brushTypeOf(const std::shared_ptr<WDBrush>& brush) {
    // -1 stands for no brush, so a missing brush never equals a real type and never counts as a
    // lasso type.
    return brush ? brush->brushType() : -1;
}

// Whole pixels of the painting, truncated.
gfx::Size wholePixels(const WDPainting& painting) {
    // Every mask texture and copy size here comes from this, so the sizes agree. For example,
    // 1024.7 × 768.2 becomes 1024 × 768.
    return {std::trunc(painting.dimensions().width), std::trunc(painting.dimensions().height)};
}

// Document points with y turned over, so that document y = 0 is the top row
// of a y-up bitmap and so row 0 of the texture made from it.
gfx::AffineTransform documentToMaskRows(double height) { return {1, 0, 0, -1, 0, height}; }

// An outline filled solid white (non-zero winding) into a W × H mask: the
// coverage alone (an alpha texture), or white with that alpha. The fill runs
// on the one coverage channel, several times cheaper than four.
std::shared_ptr<WDTexture> maskTexture(const gfx::Path& outline, gfx::Size size, bool rgba) {
    const int w = int(size.width), h = int(size.height);
    // An empty or negative size gives no texture, and each caller hands that null straight back.
    if (w <= 0 || h <= 0) return nullptr;
    gfx::Bitmap coverage(w, h, gfx::PixelFormat::Alpha8);
    {
        auto context = gfx::Context::bitmapContext(coverage);
        // A bitmap context that cannot be made also gives no texture.
        if (!context) return nullptr;
        context->setFillColor({1, 1, 1, 1});
        // The outline is flipped by the mask's height. With H = 768, a document point at y = 0
        // lands at bitmap y = 768, which is the top row of the y-up bitmap.
        context->fillPath(outline.transformed(documentToMaskRows(size.height)));
        // The fill is flushed before the context closes at the end of the block, so
        // coverage.data() below reads the finished pixels.
        context->flush();
    }
    // The compound-path and view-path callers take this alpha-only form. Only
    // scissorTextureWithPath asks for RGBA.
    if (!rgba) return WDTexture::alphaTextureWithPixels(coverage.data(), size);
    // Sampled one to one and only through programs: the coverage itself,
    // seen as white, with no mipmaps (which would cost more than the fill).
    return WDTexture::whiteMaskWithCoverage(coverage.data(), uint32_t(w), uint32_t(h));
}

} // namespace

// Through the same seam as every other canvas edit, so that whoever
// journals the canvas's changes sees the lasso's too.
void WDCanvas::recordAnyChange() {
    // With no painting open, nothing is journaled.
    if (painting_) ::recordAnyChange(painting_);
}

void WDCanvas::selectBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!painting_) return;
    const auto current = painting_->currentBrush();
    // Choosing the type already in use does nothing: no clean-up and no reselect. Two null brushes
    // do not match here, so selecting null with no current brush still runs the steps below.
    if (current && brush && current->brushType() == brush->brushType()) return;
    const int32_t was = brushTypeOf(current);
    // The old tool is cleaned up before the new brush is selected, so the mask layer is already
    // empty when a lasso tool opens.
    if (was == kCutter || was == kRollerPaint) {
        if (const auto& mask = painting_->maskLayer()) mask->clearLayerWithoutUndo();
        shapeView_->scissorExit();
    } else if (was == kSmudge) {
        painting_->deleteSmudgeTexture();
    }
    if (isLassoType(brushTypeOf(brush))) {
        // The step count and the old mask are reset before scissorOpen, so a new outline starts
        // with no steps behind it.
        shapeView_->setScissorStep(0);
        shapeView_->setScissorMaskTexture(nullptr);
        shapeView_->scissorOpen();
    }
    painting_->selectBrush(brush);
    // If the newly selected brush leaves no active area, the area timer stops.
    if (!painting_->activeArea()) stopAreaTimer();
}

std::shared_ptr<WDTexture> WDCanvas::scissorTextureWithPath(const std::shared_ptr<WDPath>& path) {
    if (!painting_ || !path) return nullptr;
    const auto outline = path->pathRef();
    if (!outline) return nullptr;
    // The painting's context is made current so that the texture is created in it.
    painting_->makeContextCurrent();
    return maskTexture(*outline, wholePixels(*painting_), true);
}

std::shared_ptr<WDTexture>
WDCanvas::scissorTextureWithCompontPath(const std::shared_ptr<WDCompoundPath>& path) {
    if (!painting_ || !path) return nullptr;
    gfx::Path outline;
    // Null subpaths and subpaths without a path are skipped. All the pieces are filled together
    // under non-zero winding, so overlapping pieces merge. An empty compound path gives a blank
    // mask of full size.
    for (const auto& subpath : path->subpaths())
        if (subpath)
            if (auto piece = subpath->pathRef()) outline.addPath(*piece);
    painting_->makeContextCurrent();
    return maskTexture(outline, wholePixels(*painting_), false);
}

std::shared_ptr<WDTexture> WDCanvas::sicssorUpdatePath(const std::shared_ptr<WDPath>& viewPath) {
    if (!painting_ || !viewPath) return nullptr;
    const auto outline = viewPath->pathRef();
    if (!outline) return nullptr;
    const gfx::AffineTransform toDocument =
        convertFromDocumentTransform().inverted().value_or(gfx::AffineTransform::identity());
    const double zoom = scale();
    const double ss = screenScale();
    const gfx::Point centre = painting_->center();
    // This rebuilds the document-to-view mapping from the painting's centre, zoom over screen
    // scale (with y flipped) and the middle of the view. Its translation is then rounded to whole
    // points, in float.
    gfx::AffineTransform placed =
        gfx::AffineTransform::translation(-centre.x, -centre.y)
            .concat(gfx::AffineTransform::scale(zoom / ss, -zoom / ss))
            .concat(gfx::AffineTransform::translation(bounds().midX(), bounds().midY()));
    placed.tx = std::round(float(placed.tx));
    placed.ty = std::round(float(placed.ty));
    const double b = placed.inverted().value_or(gfx::AffineTransform::identity()).ty;
    const double shift = (toDocument.ty - b) * zoom;
    const gfx::Path mapped =
        outline->transformed(gfx::AffineTransform::translation(0, shift).concat(toDocument));
    painting_->makeContextCurrent();
    return maskTexture(mapped, wholePixels(*painting_), false);
}

void WDCanvas::sicssorTouchesEnded(bool accepted) {
    if (!painting_) return;
    const auto controller = controller_.lock();
    const int32_t type = brushTypeOf(painting_->currentBrush());
    // For the cutter, an accepted outline opens the scissor view. A rejected one toggles whether
    // the scissor tool shows. Either way it returns without showing the interface.
    if (type == kCutter) {
        if (!controller) return;
        if (accepted)
            controller->showScissorView();
        else
            controller->setShowScissorTool(!controller->showScissorTool());
        return;
    }
    if (type != kRollerPaint) return;
    const auto& mask = shapeView_->scissorMaskTexture();
    const auto layer = painting_->activeLayer();
    // Roller paint lands only when the outline was accepted and both a mask and an active layer
    // exist. The interface is shown below in every roller-paint case.
    if (accepted && mask && layer) {
        painting_->makeContextCurrent();
        gfx::Rect r = shapeView_->scissorRect().intersection(painting_->bounds());
        // A null intersection, where the rect lies outside the painting, becomes an empty rect.
        if (r.isNull()) r = {};
        const GLuint paint = painting_->activePaintTexture();
        const auto& area = painting_->activeArea();
        // With a visible active area, the mask is copied into the paint texture and then narrowed
        // by the area, and r shrinks to match. Without one, the whole mask is copied at
        // whole-pixel size.
        if (area && area->visible()) {
            painting_->copyTextureToTextureWithTransform(mask->textureName(), paint,
                                                         gfx::AffineTransform::identity());
            r = painting_->applyAreaForTexture(paint, r);
        } else {
            const gfx::Size size = wholePixels(*painting_);
            painting_->copyTexture(mask->textureName(), paint, uint32_t(size.width),
                                   uint32_t(size.height));
        }
        r = r.integral();
        const auto colour = WDActiveState::sharedInstance().paintColor();
        // With no paint colour the commit is skipped, but the scissor still finishes, records the
        // change and redraws.
        if (colour) layer->commitMaskTexture(paint, r, *colour, false, true);
        shapeView_->scissorDone();
        recordAnyChange();
        drawView();
    }
    if (controller) controller->showInterface();
}

void WDCanvas::scissorStepTaken() {
    // Each step raises the shape view's step count and lets the controller offer undo.
    shapeView_->setScissorStep(shapeView_->scissorStep() + 1);
    if (auto controller = controller_.lock()) controller->scissorEnableUndo();
}

void WDCanvas::clearScissorRegion() {
    const auto& mask = shapeView_->scissorMaskTexture();
    if (!painting_ || !mask) return;
    const auto layer = painting_->storeActiveLayer();
    const auto& maskLayer = painting_->maskLayer();
    if (!layer || !maskLayer) return;
    painting_->makeContextCurrent();
    const gfx::Size size = wholePixels(*painting_);
    const GLuint held = maskLayer->textureName();
    // The outline's mask goes into the mask layer's own texture. The area then limits it over the
    // whole painting, and the stored active layer is cleared through it inside r.
    painting_->copyTexture(mask->textureName(), held, uint32_t(size.width), uint32_t(size.height));
    const gfx::Rect r = painting_->applyAreaForTexture(held, painting_->bounds().integral());
    layer->clearWithMask(held, r, true);
    // The cleared rect joins any dirty rect already pending.
    dirtyRect_ = dirtyRect_.isEmpty() ? r : dirtyRect_.unionWith(r);
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    // The redraw check waits for a later run-loop turn. It holds the canvas weakly, so a canvas
    // that is gone skips it.
    sys::RunLoop::main().performAfterDelay(this, "scissorUpdate", 0, [weak] {
        if (auto self = weak.lock()) self->updateIfNeeded();
    });
    scissorStepTaken();
    recordAnyChange();
}

void WDCanvas::copyLayerScissorRegion() { liftScissorRegion(Lift::CopyLayer); }
void WDCanvas::copyCanvasScissorRegion() { liftScissorRegion(Lift::CopyCanvas); }
void WDCanvas::cutScissorRegion() { liftScissorRegion(Lift::Cut); }

void WDCanvas::liftScissorRegion(Lift lift) {
    const auto& mask = shapeView_->scissorMaskTexture();
    if (!painting_ || !mask) return;
    const auto maskLayer = painting_->maskLayer();
    if (!maskLayer) return;
    painting_->makeContextCurrent();
    // The mask layer is reset and emptied before being refilled, so no earlier piece or placement
    // stays in it.
    maskLayer->setTransform(gfx::AffineTransform::identity());
    maskLayer->clearLayerWithoutUndo();
    const gfx::Size size = wholePixels(*painting_);
    const GLuint paint = painting_->activePaintTexture();
    painting_->copyTexture(mask->textureName(), paint, uint32_t(size.width), uint32_t(size.height));
    // The area-limited mask in the paint texture decides which pixels are lifted. r is the rect
    // that a cut clears.
    const gfx::Rect r = painting_->applyAreaForTexture(paint, painting_->bounds());
    switch (lift) {
    case Lift::CopyLayer:
        if (auto layer = painting_->storeActiveLayer())
            layer->copyToTextureWithMask(maskLayer->textureName(), paint);
        break;
    case Lift::CopyCanvas:
        painting_->copyToTextureWithMask(maskLayer->textureName(), paint);
        break;
    case Lift::Cut:
        // A cut copies from the active layer into the mask layer, then clears the same mask from
        // the stored active layer.
        if (auto layer = painting_->activeLayer())
            layer->copyToTextureWithMask(maskLayer->textureName(), paint);
        if (auto layer = painting_->storeActiveLayer()) layer->clearWithMask(paint, r, true);
        break;
    }
    // The painting's active state is cleared.
    painting_->clearPaintingActive();
    if (lift == Lift::Cut) recordAnyChange();
    // The zoom state goes back to 1 while the view animates back to identity over 0.2 s.
    previousScale_ = 1;
    currentScale_ = 1;
    ui::View::animate(0.2, 0, ui::AnimationCurve::EaseInOut,
                      [this] { setTransform(gfx::AffineTransform::identity()); });
    // Placement starts only after the mask layer holds the piece, because it reads the layer's
    // dirty rect for the pivot and the piece bounds. A cut's step is counted after that.
    beginScissorCutSlicePlacement();
    if (lift == Lift::Cut) scissorStepTaken();
}

// The floating piece fades in over ten steps 0.02 s apart on the main run
// loop, then lands in one merge. The steps hold the canvas and its painting
// weakly and stop when the canvas has moved on to another painting.
void WDCanvas::pasteLayer() {
    if (!painting_) return;
    const gfx::Rect r = painting_->bounds();
    const std::weak_ptr<WDCanvas> weakCanvas =
        std::static_pointer_cast<WDCanvas>(shared_from_this());
    const std::weak_ptr<WDPainting> weakPainting = painting_;
    // This gives the canvas only while both the canvas and the painting still exist and the canvas
    // still shows that painting.
    const auto live = [weakCanvas, weakPainting]() -> std::shared_ptr<WDCanvas> {
        auto canvas = weakCanvas.lock();
        auto painting = weakPainting.lock();
        if (!canvas || !painting || canvas->painting() != painting) return nullptr;
        return canvas;
    };
    int step = 0;
    for (float o = 0; o <= 1; o = float(o + 0.1f), ++step) {
        // Each fade waits 0.02 s times its index. The merge below waits one interval past the last
        // fade.
        sys::Queue::main().after(0.02 * step, [live, o] {
            if (auto canvas = live())
                if (const auto& mask = canvas->painting()->maskLayer()) mask->changedOpacity(o);
        });
    }
    sys::Queue::main().after(0.02 * step, [live, r] {
        auto canvas = live();
        // A placement that has ended has landed or dropped the piece itself.
        if (!canvas || !canvas->layerPlacementMode()) return;
        const auto& painting = canvas->painting();
        const auto maskLayer = painting->maskLayer();
        const auto layer = painting->storeActiveLayer();
        if (!maskLayer || !layer) return;
        painting->makeContextCurrent();
        // Full opacity is restored before the merge, in case a fade was cut short.
        maskLayer->changedOpacity(1);
        const GLuint paint = painting->activePaintTexture();
        painting->copyTextureToTextureWithTransform(maskLayer->textureName(), paint,
                                                    maskLayer->transform());
        // The area limits the piece within the painting bounds captured when the paste was made.
        const gfx::Rect r2 = painting->applyAreaForTexture(paint, r);
        layer->mergeTexture(paint, gfx::AffineTransform::identity(), kWDBlendModeNormal, r2, true);
        // The placed rect widens sliceTouched_, so joining the placement's steps later reads the
        // pasted pixels too.
        canvas->sliceTouched_ =
            canvas->sliceTouched_.unionIgnoringZero(canvas->placedSliceBounds());
        canvas->recordAnyChange();
    });
    // The step is counted now, before the merge lands.
    scissorStepTaken();
}

// Undo and redo hide the floating piece for 0.3 s so the restored pixels show.
void WDCanvas::flashFloatingPiece() {
    if (!painting_) return;
    if (const auto& mask = painting_->maskLayer()) mask->changedOpacity(0);
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    sys::Queue::main().after(0.3, [weak] {
        auto self = weak.lock();
        // After the wait, the piece is shown again on whatever painting the canvas then holds.
        if (!self || !self->painting()) return;
        if (const auto& mask = self->painting()->maskLayer()) mask->changedOpacity(1);
    });
}

void WDCanvas::undoScissor() {
    if (auto controller = controller_.lock()) controller->undo();
    // An undo past the placement's own steps leaves those older steps to
    // the person: Accept and Cancel no longer count them.
    if (const auto* manager = painting_ ? painting_->undoManager() : nullptr)
        sliceUndoFloor_ = std::min(sliceUndoFloor_, manager->undoCount());
    flashFloatingPiece();
}

void WDCanvas::redoScissor() {
    if (auto controller = controller_.lock()) controller->redo();
    flashFloatingPiece();
}

void WDCanvas::doneScissor() { shapeView_->scissorDone(); }

// The answer comes from the shape view's scissor state, not from the painting's undo manager.
bool WDCanvas::canScissorUndo() const { return shapeView_->scissorCanUndo(); }

gfx::AffineTransform WDCanvas::scissorTransform() const {
    const auto mask = painting_ ? painting_->maskLayer() : nullptr;
    // With no painting or no mask layer, this returns an all-zero matrix rather than identity.
    return mask ? mask->transform() : gfx::AffineTransform{0, 0, 0, 0, 0, 0};
}

void WDCanvas::setScissorTransform(const gfx::AffineTransform& transform) {
    if (!painting_) return;
    // With no mask layer, the transform is dropped.
    if (const auto& mask = painting_->maskLayer()) mask->setTransform(transform);
}
