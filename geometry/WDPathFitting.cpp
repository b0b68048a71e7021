// Turning a hand-drawn outline into a clean path: curve fitting of the
// anchors, closing with a smooth join, and the measures these rely on.

#include "base/GeometryUtilities.h"
#include "geometry/FitBezierCurve.h"
#include "geometry/NodeSegments.h"
#include "geometry/WDPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float length32(gfx::Point v) { return static_cast<float>(std::hypot(v.x, v.y)); }

// The angle between two vectors in radians; 0 when either has no length.
float angleBetween(gfx::Point u, gfx::Point v) {
    const float lu = length32(u), lv = length32(v);
    const auto dot = static_cast<float>(u.x * v.x + u.y * v.y);
    const float angle = std::acos(std::clamp(dot / (lu * lv), -1.0f, 1.0f));
    return std::isnan(angle) ? 0.0f : angle;
}

std::vector<gfx::Point> anchorsOf(const WDNodeList& nodes) {
    std::vector<gfx::Point> anchors;
    anchors.reserve(nodes.size());
    for (const auto& node : nodes)
        anchors.push_back(node->anchorPoint()->CGPoint());
    return anchors;
}

// A handle `length` from the anchor along `direction`; on the anchor when
// the direction is unknown.
std::shared_ptr<WD3DPoint> handleAlong(gfx::Point anchor, gfx::Point direction, float length) {
    const gfx::Point unit = normalizePoint(direction);
    gfx::Point handle = anchor + unit * static_cast<double>(length);
    if (!std::isfinite(handle.x) || !std::isfinite(handle.y)) handle = anchor;
    return WD3DPoint::pointWithCGPoint(handle);
}

} // namespace

void WDPath::closeWithSmoothJoin() {
    const WDNodeList& list = nodeRefs();
    if (list.size() < 2) return;
    WDBezierNode& first = *list.front();
    WDBezierNode& second = *list[1];
    WDBezierNode& last = *list.back();
    WDBezierNode& beforeLast = *list[list.size() - 2];

    const float curvatureStart = bezierSegmentCurvatureAtT(segmentBetween(first, second), 0);
    const float curvatureEnd = bezierSegmentCurvatureAtT(segmentBetween(beforeLast, last), 1);
    const gfx::Point q = first.outVector();
    const gfx::Point u = last.inVector();
    const gfx::Point d = last.anchorPoint()->CGPoint() - first.anchorPoint()->CGPoint();

    const float angleStart = angleBetween(-q, d);
    const float angleEnd = angleBetween(-u, -d);
    const float factorStart =
        std::fabs(curvatureStart) < 0.0001f ? 1.0f : angleStart / std::fabs(curvatureStart);
    const float factorEnd =
        std::fabs(curvatureEnd) < 0.0001f ? 1.0f : angleEnd / std::fabs(curvatureEnd);
    // Half the gap, projected on the direction opposite each end's handle.
    const auto halfGapStart = static_cast<float>((d / 2).x * -q.x + (d / 2).y * -q.y) / length32(q);
    const auto halfGapEnd = static_cast<float>((-d / 2).x * -u.x + (-d / 2).y * -u.y) / length32(u);

    // The turn over the curvature is a length, and it grows without bound
    // where an end runs nearly straight, or heads on past the other end
    // (the turn then nears a half circle): such a handle would throw the
    // join far off the outline. No closing handle reaches further than the
    // ends lie apart, so the join bends across the gap, near the ends.
    const float gap = length32(d);
    first.setInPoint(handleAlong(first.anchorPoint()->CGPoint(), -q,
                                 std::min(factorStart * std::fabs(halfGapStart), gap)));
    last.setOutPoint(handleAlong(last.anchorPoint()->CGPoint(), -u,
                                 std::min(factorEnd * std::fabs(halfGapEnd), gap)));
    first.updateReflectMode();
    last.updateReflectMode();
}

void WDPath::fittingFlatWithError(double error, double closedCoeff) {
    const WDNodeList& list = nodeRefs();
    if (list.size() < 3) return;
    bool close = closed_;
    if (closedCoeff > 0) {
        const gfx::Rect box = bounds();
        const double gap = list.front()->anchorPoint()->distanceTo(*list.back()->anchorPoint());
        close = close || std::min(box.width(), box.height()) * closedCoeff > gap;
    }
    nodes_ = FitBezierCurve::fitWithCGPoints(anchorsOf(list), error);
    if (close) {
        closeWithSmoothJoin();
        setClosed(true);
    }
    invalidatePath();
}

void WDPath::forceClosedWithSmooth() {
    if (closed_) return;
    const WDNodeList& list = nodeRefs();
    if (list.size() > 2) {
        const gfx::Rect box = bounds();
        const double threshold = std::min(box.width(), box.height()) * 0.1;
        nodes_ = FitBezierCurve::fitWithCGPoints(anchorsOf(list), threshold);
        closeWithSmoothJoin();
    }
    setClosed(true);
    invalidatePath();
}

bool WDPath::isSuitableToClose() {
    const WDNodeList& list = nodeRefs();
    if (list.size() <= 11) return false;
    // The turn between the direction of travel at the start and at the end:
    // a shape drawn round to its start keeps heading the same way, a stroke
    // that doubles back does not. The start slope points against the travel.
    const float degrees =
        angleBetween(-startSlope(), endSlope()) * 180.0f / std::numbers::pi_v<float>;
    if (!(degrees < 112.0f)) return false;
    const gfx::Rect box = bounds();
    const double diagonal = std::hypot(box.width(), box.height());
    const double gap =
        list.front()->anchorPoint()->CGPoint().distanceTo(list.back()->anchorPoint()->CGPoint());
    return (std::isnan(gap) ? 0.0 : gap) < 0.18 * diagonal;
}

gfx::Point WDPath::startSlope() {
    const WDNodeList& list = nodeRefs();
    if (list.size() < 2) return {};
    return bezierSegmentStartSlope(segmentBetween(*list[0], *list[1]));
}

gfx::Point WDPath::endSlope() {
    const WDNodeList& list = nodeRefs();
    if (list.size() < 2) return {};
    if (closed_) return bezierSegmentEndSlope(segmentBetween(*list.back(), *list.front()));
    return bezierSegmentEndSlope(segmentBetween(*list[list.size() - 2], *list.back()));
}

namespace {

std::vector<BezierSegmentPoints> segmentsOf(const WDNodeList& list, bool closed) {
    std::vector<BezierSegmentPoints> segments;
    if (list.size() < 2) return segments;
    for (size_t i = 1; i < list.size(); ++i)
        segments.push_back(segmentBetween(*list[i - 1], *list[i]));
    if (closed) segments.push_back(segmentBetween(*list.back(), *list.front()));
    return segments;
}

} // namespace

double WDPath::length() {
    double total = 0;
    for (const auto& segment : segmentsOf(nodeRefs(), closed_))
        total += bezierSegmentLength(segment);
    return total;
}

gfx::Point WDPath::pointAtT(float t) {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return {};
    if (list.size() == 1 || t == 0) return list.front()->anchorPoint()->CGPoint();
    if (t == 1) return (closed_ ? list.front() : list.back())->anchorPoint()->CGPoint();
    const std::vector<BezierSegmentPoints> segments = segmentsOf(list, closed_);
    std::vector<float> lengths;
    float total = 0;
    for (const auto& segment : segments) {
        lengths.push_back(bezierSegmentLength(segment));
        total += lengths.back();
    }
    const float target = t * total;
    float start = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (target >= start && target <= start + lengths[i]) {
            const float local = lengths[i] > 0 ? (target - start) / lengths[i] : 0.0f;
            return bezierSegmentPointAtT(segments[i], local);
        }
        start += lengths[i];
    }
    return bezierSegmentPointAtT(segments.front(), t);
}

gfx::Rect WDPath::getBoundInset(double dx, double dy) {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return {};
    gfx::Point low = list.front()->anchorPoint()->CGPoint(), high = low;
    for (const auto& node : list) {
        const gfx::Point p = node->anchorPoint()->CGPoint();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return gfx::Rect::fromPoints(low, high).insetBy(dx, dy);
}
