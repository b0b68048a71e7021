/*
 * Every touch event reads the area pen type from the shared active state and routes on it. Type 0
 * is handed to the freehand tool, and type 8 gathers a smoothed free-form outline. Types 9 to 14
 * preview the drag as two view points and fill a view-aligned quad. A free-form outline is closed,
 * filled white onto a canvas-sized bitmap and set as the painting's active texture data; then,
 * like a shape, it is committed to the active area. A drag that never leaves 4 view units around
 * its start is a click and commits nothing.
 */
#include "canvas/WDAreaTool.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Screen.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

int32_t areaType() { return WDActiveState::sharedInstance().areaPenType(); }

std::shared_ptr<WDBezierNode> pressureNode(gfx::Point p) {
    // The third coordinate, 1, is the node's pressure.
    return WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(p.x), float(p.y), 1.0f));
}

gfx::Rect roundedOutward(const gfx::Rect& rect) {
    // The origin is floored and the far edges are ceiled: (1.5, 2.2, 3 × 4) becomes (1, 2, 4 × 5).
    const double x0 = std::floor(rect.minX()), y0 = std::floor(rect.minY());
    return {x0, y0, std::ceil(rect.maxX()) - x0, std::ceil(rect.maxY()) - y0};
}

void setPreviewPoints(WDCanvas& canvas, std::vector<gfx::Point> points) {
    if (const auto& overlay = canvas.penCanvas()) overlay->setPenPoints(std::move(points));
}

} // namespace

void WDAreaTool::touchBegan(WDCanvas& canvas, gfx::Point location) {
    isClick_ = true;
    touchDownPoint_ = location;
    setPreviewPoints(canvas, {});
    touchMovedCount_ = 0;
    freehandPath_ = nullptr;
    angleBias_ = distanceBias_ = 0;
    const int32_t type = areaType();
    if (type == 8) {
        auto nodes = std::make_shared<WDNodeList>();
        // The first outline node is the touch-down point.
        nodes->push_back(pressureNode(location));
        freehandPath_ = WDPath::pathWithNodes(nodes);
    } else if (type == 0) {
        WDFreehandTool::touchBegan(canvas, location);
    }
}

void WDAreaTool::touchMoved(WDCanvas& canvas, gfx::Point location) {
    // The whole drag long: back inside the small circle is no move at all.
    if (canvas.lengthOfDocumentToViewFromPoint(touchDownPoint_, location) < 4) return;
    // Once false, it stays false for the rest of the drag.
    isClick_ = false;
    const int32_t type = areaType();
    if (type == 0) {
        WDFreehandTool::touchMoved(canvas, location);
    } else if (type == 8) {
        addFreeformSample(location);
        canvas.invalidatePenCanvas();
    } else if (type >= 9 && type <= 14) {
        const auto t = canvas.convertFromDocumentTransform();
        setPreviewPoints(canvas, {t.apply(touchDownPoint_), t.apply(location)});
        canvas.invalidatePenCanvas();
    }
}

void WDAreaTool::addFreeformSample(gfx::Point location) {
    if (!freehandPath_) return;
    auto& nodes = *freehandPath_->nodes();
    nodes.push_back(pressureNode(location));
    const size_t n = nodes.size();
    if (n == 2) {
        // The second node is kept only when it lies at least 10 document units from the first.
        if (nodes[1]->anchorPoint()->distance2d(*nodes[0]->anchorPoint()) < 10) {
            nodes.pop_back();
        } else {
            freehandPath_->invalidatePath();
        }
        return;
    }
    if (n < 3) return;
    const WD3DPoint& p = *nodes[n - 2]->anchorPoint();
    const WD3DPoint& q = *nodes[n - 3]->anchorPoint();
    const WD3DPoint& r = *nodes[n - 1]->anchorPoint();
    // p and q stay fixed while samples are dropped, so |pq| is added once for each new sample.
    // With |pq| = 3, the first three samples fall short on distance (3, 6, 9), and the fourth (12)
    // is kept unless it is straight.
    distanceBias_ += p.distance2d(q);
    const auto pq = p.subtract(q);
    const auto rp = r.subtract(p);
    const float angle = std::acos(pq->dot(*rp) / (pq->magnitude() * rp->magnitude()));
    angleBias_ += angle;
    // A not-a-number angle counts as a turn.
    const bool straight = angle < kPi / 18 && angleBias_ < kPi / 9 && touchMovedCount_ < 20;
    if (straight || distanceBias_ < 10) {
        nodes.pop_back();
        ++touchMovedCount_;
        return;
    }
    freehandPath_->invalidatePath();
    touchMovedCount_ = 0;
    angleBias_ = distanceBias_ = 0;
    // The kept middle node p gets smooth handles along q→r, each a third of the distance to its
    // neighbour on that side.
    const auto u = r.subtract(q)->normalize();
    nodes[n - 2]->setInPoint(p.subtract(*u->multiplyByScalar(q.distanceTo(p) / 3)));
    nodes[n - 2]->setOutPoint(p.add(*u->multiplyByScalar(r.distanceTo(p) / 3)));
}

void WDAreaTool::touchEnd(WDCanvas& canvas, gfx::Point location) {
    touchMovedCount_ = 0;
    setPreviewPoints(canvas, {});
    // A click ends here and commits nothing.
    if (isClick_) return;
    const int32_t type = areaType();
    if (type == 0) {
        WDFreehandTool::touchEnd(canvas, location);
        return;
    }
    if (type == 8) {
        if (freehandPath_) {
            // The lift point always ends the outline, whatever the thinning rules would do with
            // it.
            freehandPath_->nodes()->push_back(pressureNode(location));
            commitOutline(canvas);
        }
        freehandPath_ = nullptr;
        canvas.invalidatePenCanvas();
        return;
    }
    if (type >= 9 && type <= 14) commitShape(canvas, location);
}

void WDAreaTool::commitOutline(WDCanvas& canvas) {
    const auto& painting = canvas.painting();
    // Two nodes or fewer make no outline.
    if (!painting || freehandPath_->nodes()->size() <= 2) return;
    freehandPath_->forceClosedWithSmooth();
    const gfx::Rect bounds = freehandPath_->bounds();
    // An outline under 5 document units wide or high is dropped.
    if (bounds.width() < 5 || bounds.height() < 5) return;
    const auto outline = freehandPath_->pathRef();
    if (!outline) return;
    const int width = int(painting->width()), height = int(painting->height());
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(bitmap);
        // Document y points up: row 0 of the bytes is document y = 0.
        context->translate(width / 2.0, height / 2.0);
        context->scaleBy(1, -1);
        context->translate(-width / 2.0, -height / 2.0);
        context->setFillColor(gfx::Color::white());
        context->fillPath(*outline);
    }
    const sys::Data bytes(bitmap.data(), bitmap.data() + bitmap.byteCount());
    // If the painting refuses the mask, nothing reaches the area.
    if (!painting->setActiveTextureData(&bytes, {}, true)) return;
    commitScratchToArea(canvas, roundedOutward(bounds));
}

void WDAreaTool::commitShape(WDCanvas& canvas, gfx::Point location) {
    const auto& painting = canvas.painting();
    if (!painting) return;
    const auto t = canvas.convertFromDocumentTransform();
    const gfx::Point vb = t.apply(touchDownPoint_), ve = t.apply(location);
    const double ss = ui::Screen::main().scale();
    // The same 5-pixel rule as PenShapes::isTooSmall, measured in view points times the screen
    // scale.
    if (std::abs(ve.x - vb.x) * ss < 5 || std::abs(ve.y - vb.y) * ss < 5) return;
    const gfx::Point c1 = canvas.convertPointToDocument({ve.x, vb.y});
    const gfx::Point c2 = canvas.convertPointToDocument({vb.x, ve.y});
    // These are the document corners of the view-aligned rectangle, in order: start, (E.x, B.y),
    // end, (B.x, E.y).
    const std::array<gfx::Point, 4> quad{touchDownPoint_, c1, location, c2};
    const gfx::Rect filled = painting->strokeAreaWithQuad(quad);
    if (!filled.isEmpty()) commitScratchToArea(canvas, roundedOutward(filled));
    // The scratch is cancelled whether or not anything was committed.
    cancelStrokeScratch(*painting);
    canvas.updateAreaIfNeeded(true);
    canvas.invalidatePenCanvas();
}

void WDAreaTool::commitScratchToArea(WDCanvas& canvas, const gfx::Rect& bounds) {
    const auto& painting = canvas.painting();
    const auto& area = painting->activeArea();
    // Without an active area there is nothing to add the shape to.
    if (!area) return;
    // White marks the covered pixels, and the area mode decides whether they are added or removed.
    area->commitStrokeToArea(bounds, WDColor::whiteColor(),
                             WDActiveState::sharedInstance().areaMode(), true);
    recordAnyChange(painting);
    canvas.updateAreaIfNeeded(true);
}

void WDAreaTool::touchCancel(WDCanvas& canvas, gfx::Point location) {
    // Only type 0 has freehand state to cancel; any outline or preview is discarded for every
    // type.
    if (areaType() == 0) WDFreehandTool::touchCancel(canvas, location);
    freehandPath_ = nullptr;
    setPreviewPoints(canvas, {});
    canvas.updateAreaIfNeeded(true);
    canvas.invalidatePenCanvas();
}
