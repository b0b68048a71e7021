// WDPenTool: drawing a whole new subpath, a freehand curve (pen type 8) or
// a shape (types 9 to 15), while no subpath is being edited.

#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PenShapes.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenCanvas.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// Ten degrees is kPi / 18 and twenty is kPi / 9; these are the turn limits used when thinning
// freehand samples.
constexpr double kPi = 3.141592653589793;

// An anchor-only node at p, with z set to 0.
std::shared_ptr<WDBezierNode> curveNode(gfx::Point p) {
    return WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(p.x), float(p.y), 0));
}

gfx::Point planar(const WD3DPoint& p) { return {p.x(), p.y()}; }

} // namespace

void WDPenTool::startFreehand(gfx::Point location) {
    freehandPath_ = WDPath::pathWithNode(curveNode(location));
}

// Each sample appends a node after deciding whether the previous sample, the current last node,
// stays. With two nodes, it goes when it lies under 10 view points from the first. With more, p is
// the last kept node, q the one before it, and r the previous sample.
void WDPenTool::sampleFreehand(WDCanvas& canvas, gfx::Point location) {
    if (!freehandPath_) return;
    auto& nodes = *freehandPath_->nodes();
    const size_t n = nodes.size();
    auto viewLength = [&](const WD3DPoint& a, const WD3DPoint& b) {
        return canvas.lengthOfDocumentToViewFromPoint(planar(a), planar(b));
    };
    if (n == 2) {
        if (viewLength(*nodes[1]->anchorPoint(), *nodes[0]->anchorPoint()) < 10) nodes.pop_back();
    } else if (n >= 3) {
        const WD3DPoint& p = *nodes[n - 2]->anchorPoint();
        const WD3DPoint& q = *nodes[n - 3]->anchorPoint();
        const WD3DPoint& r = *nodes[n - 1]->anchorPoint();
        distanceBias_ += viewLength(p, q);
        const auto pq = p.subtract(q);
        const auto rp = r.subtract(p);
        const double angle = std::acos(float(pq->dot(*rp) / (pq->magnitude() * rp->magnitude())));
        angleBias_ += float(angle);
        // A not-a-number angle counts as a turn.
        const bool straight = angle < kPi / 18 && angleBias_ < kPi / 9 && touchMovedCount_ < 20;
        // r is kept only when the stroke has turned and at least 10 view points have built up. For
        // example, with q to p 4 points long, distanceBias_ reads 4, 8, then 12, so the third
        // sample is the earliest that can be kept.
        if (straight || distanceBias_ < 10) {
            nodes.pop_back();
            ++touchMovedCount_;
        } else {
            touchMovedCount_ = 0;
            angleBias_ = distanceBias_ = 0;
            // The kept node p gets handles along the direction from q to r, each a third of the
            // length of the segment on its side.
            const auto u = r.subtract(q)->normalize();
            nodes[n - 2]->setInPoint(p.subtract(*u->multiplyByScalar(q.distanceTo(p) / 3)));
            nodes[n - 2]->setOutPoint(p.add(*u->multiplyByScalar(r.distanceTo(p) / 3)));
        }
    }
    nodes.push_back(curveNode(location));
    freehandPath_->invalidatePath();
    canvas.invalidatePenCanvas();
}

// Only a line from the press point to the finger is drawn, in view coordinates; no path exists
// until finishCreation.
void WDPenTool::previewShape(WDCanvas& canvas, gfx::Point location) {
    const auto toView = canvas.convertFromDocumentTransform();
    if (auto overlay = canvas.penCanvas())
        overlay->setPenPoints({toView.apply(beginPoint_), toView.apply(location)});
    canvas.invalidatePenCanvas();
}

void WDPenTool::finishCreation(WDCanvas& canvas, gfx::Point location, int32_t type) {
    moving_ = false;
    // A freehand curve is kept when, after the final point, it has at least 3 nodes and its fitted
    // view bounds exceed 5 by 5. The fitting tolerance is 20 view points expressed in document
    // units, so at scale 2 it is 10.
    if (type == 8) {
        const auto curve = std::move(freehandPath_);
        freehandPath_ = nullptr;
        bool keep = false;
        if (curve) {
            curve->addNode(curveNode(location));
            if (curve->nodes()->size() >= 3) {
                curve->fittingFlatWithError(20.0 / canvas.scale(), 0.4);
                const gfx::Rect bounds = canvas.convertRectFromDocument(curve->bounds());
                keep = bounds.width() > 5 && bounds.height() > 5;
            }
        }
        if (!keep) {
            canvas.invalidatePenCanvas();
            pathGestureState_->clear();
            return;
        }
        if (curve->isSuitableToClose()) curve->forceClosedWithSmooth();
        addCreatedSubpath(canvas, curve);
        return;
    }
    const auto toView = canvas.convertFromDocumentTransform();
    const gfx::Point viewB = toView.apply(beginPoint_), viewE = toView.apply(location);
    // A shape too small on screen is discarded without recording a change.
    if (PenShapes::isTooSmall(viewB, viewE, ui::Screen::main().scale())) {
        freehandPath_ = nullptr;
        pathGestureState_->clear();
        canvas.invalidatePenCanvas();
        return;
    }
    // The corners come from view space, so the shape's box is aligned to the view. c1 takes the
    // end's x with the press's y, and c2 the reverse.
    const gfx::Point c1 = canvas.convertPointToDocument({viewE.x, viewB.y});
    const gfx::Point c2 = canvas.convertPointToDocument({viewB.x, viewE.y});
    auto nodes = std::make_shared<WDNodeList>();
    for (auto& node : PenShapes::shapeNodes(type, beginPoint_, location, c1, c2))
        nodes->push_back(std::move(node));
    auto path = WDPath::pathWithNodes(nodes);
    path->setClosedQuiet(true);
    addCreatedSubpath(canvas, path);
}

// The path joins the active pen path, or a new pen path added to the painting, and is left
// unedited. With no painting, the path is dropped and only the gesture state is cleared.
void WDPenTool::addCreatedSubpath(WDCanvas& canvas, const std::shared_ptr<WDPath>& path) {
    const auto painting = canvas.painting();
    if (painting) {
        if (const auto penPath = painting->activePenPath()) {
            penPath->addSubpath(path);
            // A new shape is not the editing subpath: the next drag draws
            // another one instead of editing this.
            penPath->setEditingPath(nullptr);
        } else {
            const auto created = WDCompoundPath::compoundPathWithSubPath(path);
            created->setEditingPath(nullptr);
            painting->addPenPath(created);
        }
    }
    freehandPath_ = nullptr;
    canvas.invalidatePenCanvas();
    if (painting) recordAnyChange(painting);
    pathGestureState_->clear();
}
