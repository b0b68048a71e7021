/*
 * Checks the free Bézier segment functions on two shared segments, kArch and kLine: length,
 * points, slopes, curvature, split, control bounds and hit testing. Then it checks that
 * WDBezierSegment splits with interpolated pressure and flattens into shared point objects.
 */
#include "geometry/BezierSegmentPoints.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDBezierSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const BezierSegmentPoints kArch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const BezierSegmentPoints kLine{{0, 0}, {10, 0}, {20, 0}, {30, 0}};

// Within single precision: slopes and curve points are computed in float.
void expectPoint(gfx::Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
}

// The "start on end" case pins a zero length when the ends coincide, even though the handles lie
// elsewhere.
TEST(BezierSegmentTest, Lengths) {
    struct Case {
        const char* what;
        BezierSegmentPoints segment;
        float length;
    } cases[] = {
        {"curved arch", kArch, 20.0f},
        {"straight", kLine, 30.0f},
        {"handle beyond the end", {{0, 0}, {0, 0}, {40, 0}, {30, 0}}, 30.0f},
        {"start on end", {{5, 5}, {9, 1}, {0, 3}, {5, 5}}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(bezierSegmentLength(c.segment), c.length) << c.what;
}

TEST(BezierSegmentTest, PointsSlopesAndCurvature) {
    // At t 0.5 the cubic weights 1,3,3,1 over 8 give x (30+10)/8 = 5 and y (30+30)/8 = 7.5.
    expectPoint(bezierSegmentPointAtT(kArch, 0.5f), 5, 7.5);
    expectPoint(bezierSegmentStartSlope(kArch), 0, -1);
    expectPoint(bezierSegmentEndSlope(kArch), 0, -1);
    const BezierSegmentPoints noOut{{0, 0}, {0, 0}, {10, 10}, {10, 0}};
    // r is the unit component on the diagonal, since the fallback in handle (10,10) lies at 45°
    // from the start.
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(bezierSegmentStartSlope(noOut).x, -r, 1e-6) << "falls back to the in handle";
    EXPECT_NEAR(bezierSegmentStartSlope(noOut).y, -r, 1e-6);
    expectPoint(bezierSegmentSlopeAtT(kArch, 0.5f), 1, 0);

    // A straight segment has zero curvature; the arch's curvature is positive and equal at both
    // ends because it is mirror-symmetric.
    EXPECT_EQ(bezierSegmentCurvatureAtT(kLine, 0.3f), 0.0f);
    const float atStart = bezierSegmentCurvatureAtT(kArch, 0);
    const float atEnd = bezierSegmentCurvatureAtT(kArch, 1);
    EXPECT_GT(atStart, 0);
    EXPECT_NEAR(atStart, atEnd, 1e-3) << "the arch is symmetric";
}

TEST(BezierSegmentTest, SplitAndBounds) {
    BezierSegmentPoints left, right;
    expectPoint(bezierSegmentSplitAtT(kLine, &left, &right, 0.5f), 15, 0);
    expectPoint(left.outHandle, 0, 0);
    expectPoint(left.inHandle, 15, 0);
    expectPoint(right.outHandle, 15, 0);
    expectPoint(right.inHandle, 30, 0);

    expectPoint(bezierSegmentSplitAtT(kArch, &left, nullptr, 0.5f), 5, 7.5);
    expectPoint(left.outHandle, 0, 5);
    expectPoint(left.inHandle, 2.5, 7.5);

    EXPECT_EQ(bezierSegmentControlBounds(kArch), gfx::Rect(0, 0, 10, 10));
    // The out handle gives x −5 and the in handle gives y −4, so the width is 12 − (−5) = 17 and
    // the height 3 − (−4) = 7.
    const BezierSegmentPoints wide{{0, 0}, {-5, 3}, {12, -4}, {10, 0}};
    EXPECT_EQ(bezierSegmentControlBounds(wide), gfx::Rect(-5, -4, 17, 7));
}

TEST(BezierSegmentTest, HitTest) {
    struct Case {
        const char* what;
        BezierSegmentPoints segment;
        gfx::Point probe;
        bool hit;
        gfx::Point nearest;
        float t;
    } cases[] = {
        {"on the line", kLine, {15, 2}, true, {15, 0}, 0.5f},
        {"outside the half-grown bounds", kLine, {15, 4}, false, {}, 0},
        {"past the end", kLine, {32, 0}, false, {}, 0},
        {"start on end never hits", {{5, 5}, {9, 1}, {0, 3}, {5, 5}}, {5, 5}, false, {}, 0},
        {"top of the arch", kArch, {5, 8}, true, {5, 7.5}, 0.5f},
        {"below the arch, 5 or more from it", kArch, {5, -1}, false, {}, 0},
    };
    for (const auto& c : cases) {
        gfx::Point nearest{-1, -1};
        float t = -1;
        const bool hit = bezierSegmentHitTest(c.segment, &nearest, &t, c.probe, 5);
        EXPECT_EQ(hit, c.hit) << c.what;
        // Nearest point and t are compared only when both the expectation and the result are hits,
        // with loose limits for the curves.
        if (!hit || !c.hit) continue;
        EXPECT_NEAR(nearest.x, c.nearest.x, 0.3) << c.what;
        EXPECT_NEAR(nearest.y, c.nearest.y, 0.3) << c.what;
        EXPECT_NEAR(t, c.t, 0.02) << c.what;
    }

    // On the straight segment the projection is exact: t 0.5 at (15, 0).
    gfx::Point onLine{-1, -1};
    float atHalf = -1;
    ASSERT_TRUE(bezierSegmentHitTest(kLine, &onLine, &atHalf, {15, 2}, 5));
    EXPECT_EQ(atHalf, 0.5f);
    EXPECT_EQ(onLine, gfx::Point(15, 0));

    // A curve thinner than 1.1 × the tolerance is hit anywhere in its grown
    // bounds, without a distance test.
    const BezierSegmentPoints thin{{0, 0}, {10, 0.4}, {20, 0.4}, {30, 0}};
    float t = 0;
    EXPECT_TRUE(bezierSegmentHitTest(thin, nullptr, &t, {15, -2.4}, 5));
    EXPECT_NEAR(t, 0.5f, 1e-6);
}

TEST(BezierSegmentTest, SegmentClassSplitAndFlatten) {
    auto a = WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(0, 0, 0));
    auto b = WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(10, 0, 1));
    auto segment = WDBezierSegment::segmentWithStart(*a, *b);
    EXPECT_EQ(segment->start(), a->anchorPoint()) << "the nodes' own points";
    EXPECT_TRUE(segment->isHandleLess());

    WDBezierSegment left, right;
    auto middle = segment->splitAtT(0.5f, &left, &right);
    // Pressure z runs from 0 to 1 between the nodes, so the midpoint has 0.5.
    EXPECT_FLOAT_EQ(middle->z(), 0.5f) << "pressure interpolated";
    EXPECT_TRUE(left.isHandleLess());
    EXPECT_TRUE(right.isHandleLess());

    std::vector<std::shared_ptr<WD3DPoint>> points;
    segment->flattenIntoArray(points);
    ASSERT_EQ(points.size(), 2u);
    // EXPECT_EQ on shared_ptr compares identity, so the polyline holds the nodes' own anchor
    // objects.
    EXPECT_EQ(points[0], a->anchorPoint());
    EXPECT_EQ(points[1], b->anchorPoint());

    WDBezierSegment closedLoop(WD3DPoint::pointWithX(0, 0, 0), WD3DPoint::pointWithX(5, 5, 0),
                               WD3DPoint::pointWithX(-5, 5, 0), WD3DPoint::pointWithX(0, 0, 0));
    // The start equals the end here, yet the segment counts as flat despite its handles.
    EXPECT_TRUE(closedLoop.isFlatWithTolerance(1));
    std::vector<std::shared_ptr<WD3DPoint>> one{WD3DPoint::pointWithX(9, 9, 0)};
    closedLoop.flattenIntoArray(one);
    EXPECT_EQ(one.size(), 2u) << "only the end is added to a list that has points";

    WDBezierSegment arch(WD3DPoint::pointWithX(0, 0, 0), WD3DPoint::pointWithX(0, 100, 0),
                         WD3DPoint::pointWithX(100, 100, 0), WD3DPoint::pointWithX(100, 0, 0));
    EXPECT_FALSE(arch.isFlatWithTolerance(1));
    std::vector<std::shared_ptr<WD3DPoint>> polyline;
    arch.flattenIntoArray(polyline);
    EXPECT_GT(polyline.size(), 8u);
    EXPECT_EQ(polyline.front(), arch.start());
    EXPECT_EQ(polyline.back(), arch.end());
    // A symmetric arch of height 100 peaks at 0.75 × 100 = 75, so no flattened point may rise
    // above that, plus float slack.
    for (const auto& p : polyline)
        EXPECT_LE(p->y(), 75.0f + 1e-3f);
}

} // namespace
