/*
 * Paints freehand strokes from raw touches. touchBegan resets the stroke and starts the node
 * window. touchMoved feeds samples that the window turns into pieces, and each piece is painted
 * through paintPath onto the painting with the active brush and colour. touchEnd paints the last
 * piece, or a single-point tap, then records the accumulated stroke and commits strokeBounds_ into
 * the active layer. paintPath carries the randomizer, the spacing remainder and clearBuffer_ from
 * piece to piece, so the pieces of one touch continue a single stroke. The began, moved and ended
 * handlers first ask the canvas whether the tool may edit, and otherwise show its refusal message.
 */
#include "canvas/WDFreehandTool.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "canvas/FillStrokeCalls.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// Copies the window's nodes into a node list in their order and builds a path from them; the nodes
// keep whatever pressure the window gave them.
std::shared_ptr<WDPath> pathWithNodes(const std::vector<FreehandNodeWindow::Node>& nodes) {
    auto list = std::make_shared<WDNodeList>();
    for (const auto& node : nodes)
        list->push_back(node);
    return WDPath::pathWithNodes(list);
}

// Floors the minimum corner and ceils the maximum one, so the result covers every touched pixel.
// For example, {1.5, 2.2, 3.0, 1.0} has its maximum at (4.5, 3.2) and becomes {1, 2, 4, 2}.
gfx::Rect roundedOutward(const gfx::Rect& rect) {
    const double x0 = std::floor(rect.minX()), y0 = std::floor(rect.minY());
    const double x1 = std::ceil(rect.maxX()), y1 = std::ceil(rect.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

void WDFreehandTool::touchBegan(WDCanvas& canvas, gfx::Point location) {
    WDTool::touchBegan(canvas, location);
    if (!canvas.canSendTouchToActiveTool()) {
        canvas.showCannotEditMessage();
        return;
    }
    auto& state = WDActiveState::sharedInstance();
    const auto brush = state.brush();
    // With no brush the type is 0, which matches none of the special cases below.
    const int32_t type = brush ? brush->brushType() : 0;
    const auto& painting = canvas.painting();
    // For these two types, the active layer's colour bits are cleared and the layer colour data
    // refreshed before the colour under the touch is read as the oil colour. Type 51 then replaces
    // that picked colour with the paint colour.
    if ((type == 50 || type == 51) && painting) {
        if (auto layer = painting->activeLayer()) layer->clearColorBits();
        canvas.updateLayerColorData();
        state.setOilColor(canvas.layerColorAtPoint(canvas.convertPointFromDocument(location)));
        if (type == 51) state.setOilColor(state.paintColor());
    } else {
        const auto& current = painting ? painting->currentBrush() : nullptr;
        const int32_t currentType = current ? current->brushType() : 0;
        // A lasso stroke starts a fresh outline at the touch-down.
        if (type == 2040 || currentType == 2021 || currentType == 2003 || currentType == 2004)
            if (const auto& overlay = canvas.shapeView()) overlay->scissorTouchesBegin();
    }
    // Resets the per-stroke state, so the first piece painted after this starts a new randomizer
    // and a zero remainder.
    strokeBounds_ = {};
    lastLocation_ = location;
    clearBuffer_ = true;
    window_.begin(location);
}

void WDFreehandTool::touchMoved(WDCanvas& canvas, gfx::Point location) {
    WDTool::touchMoved(canvas, location);
    if (!canvas.canSendTouchToActiveTool()) {
        canvas.showCannotEditMessage();
        return;
    }
    lastLocation_ = location;
    const float screenScale = float(ui::Screen::main().scale());
    // No piece comes back until the window has one ready, so early samples paint nothing yet.
    if (auto piece = window_.addSample(location, screenScale, realPressure_)) {
        paintPiece(*piece, canvas);
    }
}

void WDFreehandTool::paintPiece(const FreehandNodeWindow::Piece& piece, WDCanvas& canvas) {
    auto path = pathWithNodes(piece.nodes);
    path->setEnding(piece.ending);
    paintPath(path, canvas);
}

void WDFreehandTool::paintPath(const std::shared_ptr<WDPath>& path, WDCanvas& canvas) {
    auto& state = WDActiveState::sharedInstance();
    path->setBrush(state.brush());
    path->setColor(state.paintColor());
    path->setAction(eraseMode_ ? 1 : 0);
    // Only the first piece of a touch gets a new randomizer and a zero remainder. Later pieces
    // resume from the previous piece's remainder, so the brush spacing runs on across piece joins.
    if (clearBuffer_) {
        randomizer_ = path->newRandomizer();
        lastRemainder_ = 0;
        path->setRemainder(0);
    } else {
        path->setRemainder(lastRemainder_);
    }
    path->setStarting(clearBuffer_);
    gfx::Rect dirty;
    // Without a painting or a randomizer, dirty stays empty and the stroke's bounds do not change.
    if (canvas.painting() && randomizer_) {
        dirty = paintStrokeOnPainting(*canvas.painting(), path, *randomizer_, clearBuffer_);
    }
    // An empty bounds is replaced rather than united, so the empty rectangle's origin is not
    // pulled into the union.
    if (strokeBounds_.isEmpty()) {
        strokeBounds_ = dirty;
    } else if (!dirty.isEmpty()) {
        strokeBounds_ = strokeBounds_.unionWith(dirty);
    }
    lastRemainder_ = path->remainder();
    // Cleared after every piece, so each later call continues the same stroke.
    clearBuffer_ = false;
}

void WDFreehandTool::touchEnd(WDCanvas& canvas, gfx::Point location) {
    if (!canvas.canSendTouchToActiveTool()) {
        canvas.showCannotEditMessage();
        return;
    }
    // moved() comes from WDTool. Without movement, the window's tap piece for the lift point is
    // painted as a complete, ending stroke.
    if (moved()) {
        paintPiece(window_.finish(), canvas);
    } else {
        const auto piece = window_.tap(location);
        auto path = pathWithNodes(piece.nodes);
        path->setEnding(true);
        paintPath(path, canvas);
    }
    // The fill buckets fill at the end point: the mask's rectangle replaces
    // the painted stroke's.
    const auto brush = WDActiveState::sharedInstance().brush();
    if (brush && isFillBrushType(brush->brushType()) && canvas.painting())
        strokeBounds_ = prepareFillStroke(*canvas.painting(), location, *brush);
    // The commit must run before the scratch is cleared, because it reads what the stroke painted
    // there.
    commitStroke(canvas, location);
    if (const auto& painting = canvas.painting()) clearStrokeScratch(*painting);
    WDTool::touchEnd(canvas, location);
}

void WDFreehandTool::commitStroke(WDCanvas& canvas, gfx::Point) {
    const auto& painting = canvas.painting();
    // Nothing was painted, or everything lies outside the painting: nothing is recorded or
    // committed.
    if (!painting || strokeBounds_.isEmpty()) return;
    if (!strokeBounds_.intersects(painting->bounds())) return;
    // A fractional rectangle would leave the edge pixels out of the commit
    // and its undo fragment.
    strokeBounds_ = roundedOutward(strokeBounds_);
    auto& state = WDActiveState::sharedInstance();
    const auto color = state.paintColor();
    const auto brush = state.brush();
    // The recorded path gets a copy of the brush rather than the active one, so later changes to
    // the active brush do not alter the recorded stroke.
    if (!window_.accumulatedPoints().empty()) {
        auto path = pathWithNodes(window_.accumulatedPoints());
        path->setColor(color);
        if (brush) path->setBrush(std::static_pointer_cast<WDBrush>(brush->copy()));
        recordStroke({path, eraseMode_, painting->activeLayer(), painting});
    }
    // The brush kind is read afresh: recording may have changed the state.
    const auto current = state.brush();
    const int32_t type = current ? current->brushType() : 0;
    if (isFillBrushType(type)) {
        if (commitFillStroke(*painting, type, strokeBounds_, color)) canvas.drawView();
    } else {
        commitStrokeToActiveLayer(*painting, strokeBounds_, color, eraseMode_);
    }
    sys::logDebug("commit");
}

// A cancelled touch discards the scratch and redraws; nothing is recorded or committed.
void WDFreehandTool::touchCancel(WDCanvas& canvas, gfx::Point location) {
    if (const auto& painting = canvas.painting()) cancelStrokeScratch(*painting);
    canvas.drawView();
    WDTool::touchCancel(canvas, location);
}
