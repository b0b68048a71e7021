/*
 * Evaluates and subdivides a cubic segment held as four shared 3D points. Length, evaluation and
 * slopes use the 2D points from points(), while splitAtT works on the 3D points so pressure is
 * interpolated along with position. flattenIntoArray repeatedly halves the segment with splitAtT
 * until each piece passes isFlatWithTolerance at tolerance 1 or reaches the depth cap.
 */
#include "geometry/WDBezierSegment.h"

#include "geometry/WDBezierNode.h"

#include <cmath>

namespace {

// Deeper than any real curve needs; stops a segment with unusable
// coordinates from splitting for ever.
constexpr int kMaxFlattenDepth = 24;

// All three coordinates are interpolated, so pressure follows position; the result is a new point
// object.
std::shared_ptr<WD3DPoint> lerp(const WD3DPoint& a, const WD3DPoint& b, float t) {
    return a.add(*b.subtract(a)->multiplyByScalar(t));
}

// Each leaf appends only its end, and the start is added only for the very first leaf, so the
// midpoint shared by neighbouring halves is appended once. The depth cap bounds the output at 2^24
// leaves.
void flatten(const WDBezierSegment& segment, std::vector<std::shared_ptr<WD3DPoint>>& points,
             int depth) {
    if (depth >= kMaxFlattenDepth || segment.isFlatWithTolerance(1.0f)) {
        if (points.empty()) points.push_back(segment.start());
        points.push_back(segment.end());
        return;
    }
    WDBezierSegment left, right;
    segment.splitAtT(0.5f, &left, &right);
    flatten(left, points, depth + 1);
    flatten(right, points, depth + 1);
}

} // namespace

WDBezierSegment::WDBezierSegment(std::shared_ptr<WD3DPoint> start,
                                 std::shared_ptr<WD3DPoint> outHandle,
                                 std::shared_ptr<WD3DPoint> inHandle,
                                 std::shared_ptr<WD3DPoint> end)
    : start_(std::move(start)), outHandle_(std::move(outHandle)), inHandle_(std::move(inHandle)),
      end_(std::move(end)) {}

std::shared_ptr<WDBezierSegment> WDBezierSegment::segmentWithStart(const WDBezierNode& start,
                                                                   const WDBezierNode& end) {
    return std::make_shared<WDBezierSegment>(start.anchorPoint(), start.outPoint(), end.inPoint(),
                                             end.anchorPoint());
}

// These 2D points carry no pressure.
BezierSegmentPoints WDBezierSegment::points() const {
    return {start_->CGPoint(), outHandle_->CGPoint(), inHandle_->CGPoint(), end_->CGPoint()};
}

double WDBezierSegment::length() const { return bezierSegmentLength(points()); }

gfx::Point WDBezierSegment::pointAtT(double t) const {
    return bezierSegmentPointAtT(points(), static_cast<float>(t));
}

gfx::Point WDBezierSegment::slopeAtT(float t) const { return bezierSegmentSlopeAtT(points(), t); }

gfx::Point WDBezierSegment::startSlope() const { return bezierSegmentStartSlope(points()); }

gfx::Point WDBezierSegment::endSlope() const { return bezierSegmentEndSlope(points()); }

bool WDBezierSegment::isDegenerate() const {
    return start_->isDegenerate() || outHandle_->isDegenerate() || inHandle_->isDegenerate() ||
           end_->isDegenerate();
}

bool WDBezierSegment::isHandleLess() const {
    return start_->isEqual(*outHandle_) && inHandle_->isEqual(*end_);
}

// d1 and d2 are each handle's distance from the start–end line times the chord length, so the test
// is (dist1 + dist2)² ≤ tolerance. Example: start (0,0), end (10,0), handles (3,0.5) and (7,0.5)
// give d1 = d2 = 5 and 100 ≤ 100·1, so flat. When start and end coincide, both products are zero
// and the test passes.
bool WDBezierSegment::isFlatWithTolerance(float tolerance) const {
    if (isHandleLess()) return true;
    const float vx = end_->x() - start_->x(), vy = end_->y() - start_->y();
    const float d1 =
        std::fabs((outHandle_->x() - end_->x()) * vy - (outHandle_->y() - end_->y()) * vx);
    const float d2 =
        std::fabs((inHandle_->x() - end_->x()) * vy - (inHandle_->y() - end_->y()) * vx);
    const float sum = d1 + d2;
    return sum * sum <= (vx * vx + vy * vy) * tolerance;
}

std::shared_ptr<WD3DPoint> WDBezierSegment::splitAtT(float t, WDBezierSegment* left,
                                                     WDBezierSegment* right) const {
    // De Casteljau: the halves share the object m as the left end and the right start.
    const auto l1 = lerp(*start_, *outHandle_, t);
    const auto m0 = lerp(*outHandle_, *inHandle_, t);
    const auto r2 = lerp(*inHandle_, *end_, t);
    const auto l2 = lerp(*l1, *m0, t);
    const auto r1 = lerp(*m0, *r2, t);
    const auto m = lerp(*l2, *r1, t);
    // For a handle-less input, l2 and r1 do not equal m, so each inner handle is pointed at its
    // own end or start to keep the halves handle-less. Example: (0,0),(0,0),(8,0),(8,0) at 0.5
    // gives left (0,0),(0,0),(2,0),(4,0) before the reset.
    const bool handleLess = isHandleLess();
    if (left) {
        *left = WDBezierSegment(start_, l1, l2, m);
        if (handleLess) left->inHandle_ = left->end_;
    }
    if (right) {
        *right = WDBezierSegment(m, r1, r2, end_);
        if (handleLess) right->outHandle_ = right->start_;
    }
    return m;
}

void WDBezierSegment::flattenIntoArray(std::vector<std::shared_ptr<WD3DPoint>>& points) const {
    flatten(*this, points, 0);
}
