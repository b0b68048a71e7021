/*
 * Captures the lasso: scissorOpen or scissorTouchesBegin starts a fresh freehand path,
 * addScissorNodes feeds it stroke nodes while thinning near-straight runs, and scissorTouchesEnd
 * either rejects a tiny stroke or closes the outline, asks the delegate for its mask and reports
 * the outcome. scissorDone and scissorExit wipe the outline state and return the overlay to idle,
 * and scissorExit also resets the step count. Distances are measured in view units through the
 * canvas when one is attached.
 */
#include "canvas/PartView.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "engine/WDTexture.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Matches scissorRect_'s initial value, marking that no outline has been finished.
constexpr gfx::Rect kNoOutline{10000, 10000, 0, 0};
constexpr float kDegree = float(std::numbers::pi / 180);

int32_t activeBrushType() {
    auto brush = WDActiveState::sharedInstance().brush();
    return brush ? brush->brushType() : -1;
}

gfx::Point anchorOf(const WDBezierNode& node) {
    return {node.anchorPoint()->x(), node.anchorPoint()->y()};
}

} // namespace

void PartView::setScissorTransform(const gfx::AffineTransform& t) {
    scissorTransform_ = t;
    setNeedsDisplay();
}

float PartView::viewDistance(gfx::Point a, gfx::Point b) const {
    // Without a canvas, the plain document distance is used.
    if (auto canvas = canvas_.lock()) return canvas->lengthOfDocumentToViewFromPoint(a, b);
    return float(std::hypot(b.x - a.x, b.y - a.y));
}

void PartView::scissorOpen() {
    // Opening resets the undo step count; a new touch alone keeps it.
    scissorStep_ = 0;
    scissorTouchesBegin();
}

void PartView::scissorTouchesBegin() {
    scissorPath_.reset();
    freehandPath_ = WDPath::create();
    scissorTransform_ = gfx::AffineTransform::identity();
    scissorRect_ = kNoOutline;
    scissorMaskTexture_.reset();
    angleBias_ = 0;
    distanceBias_ = 0;
    touchMovedCount_ = 0;
    // State 1 makes drawRect show the lasso.
    state_ = 1;
}

// Keeps the outline light while the finger moves: a node that continues
// nearly straight from the last two replaces the newest one, until the turns
// or the distance since the last kept node add up.
void PartView::thinBeforeAppending() {
    auto nodes = freehandPath_->nodes();
    const size_t n = nodes->size();
    // With just two nodes, a second one under 10 view units from the first is dropped, so a tap
    // does not start a segment.
    if (n == 2) {
        if (viewDistance(anchorOf(*(*nodes)[0]), anchorOf(*(*nodes)[1])) < 10)
            freehandPath_->removeLastNode();
        return;
    }
    if (n < 3) return;
    const gfx::Point p3 = anchorOf(*(*nodes)[n - 3]);
    const gfx::Point p2 = anchorOf(*(*nodes)[n - 2]);
    const gfx::Point p1 = anchorOf(*(*nodes)[n - 1]);
    // Vectors p3→p2 and p2→p1; theta is the turn between them, e.g. a right-angle corner gives
    // pi/2.
    const float ax = float(p2.x - p3.x), ay = float(p2.y - p3.y);
    const float bx = float(p1.x - p2.x), by = float(p1.y - p2.y);
    const float lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    // Coincident anchors make no turn; rounding never takes acos out of range.
    const float theta =
        lengths > 0 ? std::acos(std::clamp((ax * bx + ay * by) / lengths, -1.0f, 1.0f)) : 0.0f;
    distanceBias_ += viewDistance(p3, p2);
    angleBias_ += theta;
    // The newest node is dropped either when it turns under 10°, the accumulated turn is under 20°
    // and fewer than 20 nodes were dropped in a row, or when under 10 view units have been
    // travelled since the last kept node.
    if ((theta < 10 * kDegree && angleBias_ < 20 * kDegree && touchMovedCount_ < 20) ||
        distanceBias_ < 10) {
        freehandPath_->removeLastNode();
        ++touchMovedCount_;
        return;
    }
    angleBias_ = 0;
    distanceBias_ = 0;
    touchMovedCount_ = 0;
    // Once a node is kept, the middle node p2 gets handles along the chord p3→p1, each a third of
    // the way to its neighbour, e.g. neighbours 30 units either side put both handles 10 units
    // out.
    const gfx::Point t = [&] {
        const double dx = p1.x - p3.x, dy = p1.y - p3.y, length = std::hypot(dx, dy);
        return length > 0 ? gfx::Point{dx / length, dy / length} : gfx::Point{0, 0};
    }();
    const double inLength = std::hypot(p3.x - p2.x, p3.y - p2.y) / 3;
    const double outLength = std::hypot(p1.x - p2.x, p1.y - p2.y) / 3;
    auto& middle = (*nodes)[n - 2];
    const float z = middle->anchorPoint()->z();
    middle->setInPoint(
        WD3DPoint::pointWithX(float(p2.x - t.x * inLength), float(p2.y - t.y * inLength), z));
    middle->setOutPoint(
        WD3DPoint::pointWithX(float(p2.x + t.x * outLength), float(p2.y + t.y * outLength), z));
    // Marks the path changed after its middle node's handles were edited in place.
    freehandPath_->invalidatePath();
}

void PartView::addScissorNodes(const WDNodeList& nodes) {
    if (nodes.empty() || !freehandPath_) return;
    for (const auto& node : nodes) {
        if (!node) continue;
        const auto current = freehandPath_->nodes();
        // Nodes already in the path are skipped, so an overlapping stroke piece adds nothing
        // twice.
        const bool known = std::any_of(current->begin(), current->end(),
                                       [&](const auto& held) { return held->isEqual(*node); });
        if (known) continue;
        thinBeforeAppending();
        freehandPath_->addNode(node);
    }
    // The shown outline is rebuilt after each batch; a path with no outline clears it.
    if (auto outline = freehandPath_->pathRef())
        scissorPath_ = *outline;
    else
        scissorPath_.reset();
    setNeedsDisplay();
}

void PartView::closeOutline() {
    const int32_t type = activeBrushType();
    // Other brushes are closed straight away with smoothing; 2003 and 2004 are first simplified
    // and closed only when closing suits.
    if (type != 2003 && type != 2004) {
        freehandPath_->forceClosedWithSmooth();
        return;
    }
    double zoom = 1;
    if (auto canvas = canvas_.lock()) zoom = canvas->scale() > 0 ? canvas->scale() : 1;
    // The fitting tolerance is 20 view units expressed in document units: at zoom 2 it is 10.
    freehandPath_->fittingFlatWithError(20 / zoom, 0.4);
    const size_t n = freehandPath_->nodes()->size();
    // Eight nodes or fewer after fitting stay open.
    if (n <= 8) return;
    // A long outline of more than 16 nodes whose ends lie within 30 view units is closed even when
    // the path does not judge itself suitable.
    const bool nearEnds = viewDistance(anchorOf(*freehandPath_->firstNode()),
                                       anchorOf(*freehandPath_->nodes()->back())) < 30 &&
                          n > 16;
    if (freehandPath_->isSuitableToClose() || nearEnds) freehandPath_->forceClosedWithSmooth();
}

void PartView::scissorTouchesEnd() {
    scissorPath_.reset();
    auto delegate = delegate_.lock();
    // Two nodes or fewer, or bounds under 3 units in both directions, count as a tap: the stroke
    // is discarded, the overlay goes idle and the delegate is told false.
    const bool tooFew = !freehandPath_ || freehandPath_->nodes()->size() <= 2;
    const gfx::Rect bounds = tooFew ? gfx::Rect{} : freehandPath_->bounds();
    if (tooFew || (bounds.width() < 3 && bounds.height() < 3)) {
        freehandPath_.reset();
        // A rejected stroke leaves scissorRect_ as the zero rectangle, unlike kNoOutline after
        // scissorDone.
        scissorRect_ = {};
        state_ = 0;
        setNeedsDisplay();
        if (delegate) delegate->sicssorTouchesEnded(false);
        return;
    }
    closeOutline();
    if (auto outline = freehandPath_->pathRef()) scissorPath_ = *outline;
    scissorRect_ = freehandPath_->bounds();
    // Without a delegate there is no mask texture.
    scissorMaskTexture_ = delegate ? delegate->scissorTextureWithPath(freehandPath_) : nullptr;
    setNeedsDisplay();
    if (delegate) delegate->sicssorTouchesEnded(true);
}

void PartView::scissorDone() {
    scissorPath_.reset();
    scissorRect_ = kNoOutline;
    scissorMaskTexture_.reset();
    freehandPath_.reset();
    scissorTransform_ = gfx::AffineTransform::identity();
    state_ = 0;
    setNeedsDisplay();
}

void PartView::scissorExit() {
    scissorDone();
    scissorStep_ = 0;
}

void PartView::scissorUndo() {
    // The step count is raised through setScissorStep; here it only falls and stops at zero.
    if (scissorStep_ > 0) --scissorStep_;
}

void PartView::clearSelf() {
    // The clear happens on the next draw, which paints nothing and resets the flag.
    toClear_ = true;
    setNeedsDisplay();
}
