/*
 * Exercises a single cubic Bezier (its value, derivatives, clamping, arc length, closest parameter
 * and arc-length sampling) and the fitter that turns sampled points into a list of Bezier nodes.
 * The fitted node lists are checked on small inputs, collinear points, closed loops and coincident
 * points, and on a threshold that bounds each input point's squared distance to the fitted curve.
 * A piecewise curve is also checked, where a normalised length table maps the overall parameter
 * onto its segments. The helpers build a sampled sine wave and measure a fit by dense brute-force
 * sampling.
 */
#include "geometry/Bezier.h"
#include "geometry/FitBezierCurve.h"
#include "geometry/PiecewiseBezierCurve.h"
#include "geometry/WDPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

using Vec = Eigen::Vector2d;

// Samples lie 4 units apart in x with y = amplitude·sin(0.35·i); for example, i = 2 gives (8,
// amplitude·sin 0.7).
std::vector<gfx::Point> wave(int count, double amplitude) {
    std::vector<gfx::Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * 4.0, amplitude * std::sin(i * 0.35)});
    return points;
}

// The smallest squared distance from p to the fitted nodes' curve.
double squaredDistanceToFit(const WDNodeList& nodes, gfx::Point p) {
    double best = INFINITY;
    // Each neighbouring node pair makes one cubic from the first node's anchor and out handle and
    // the second node's in handle and anchor, so a list of one node leaves best at infinity.
    for (size_t i = 1; i < nodes.size(); ++i) {
        const Bezier<3, 2> segment(
            {Vec(nodes[i - 1]->anchorPoint()->x(), nodes[i - 1]->anchorPoint()->y()),
             Vec(nodes[i - 1]->outPoint()->x(), nodes[i - 1]->outPoint()->y()),
             Vec(nodes[i]->inPoint()->x(), nodes[i]->inPoint()->y()),
             Vec(nodes[i]->anchorPoint()->x(), nodes[i]->anchorPoint()->y())});
        // The curve is sampled 2001 times at steps of 1/2000, so the minimum found is never below
        // the true distance; the 1e-3 slack in the caller covers this sampling error.
        for (int k = 0; k <= 2000; ++k)
            best = std::min(best, (segment.at(k / 2000.0, 0) - Vec(p.x, p.y)).squaredNorm());
    }
    return best;
}

TEST(CurveFittingTest, BezierDerivativesAndLength) {
    const Bezier<3, 2> arch({Vec(0, 0), Vec(0, 10), Vec(10, 10), Vec(10, 0)});
    // With Bernstein weights 1/8, 3/8, 3/8, 1/8 at t = 0.5, the point is (0+0+3.75+1.25,
    // 0+3.75+3.75+0) = (5, 7.5).
    EXPECT_TRUE(arch.at(0.5, 0).isApprox(Vec(5, 7.5)));
    // The first derivative is 3[0.25·(0,10) + 0.5·(10,0) + 0.25·(0,−10)] = 3·(5,0) = (15,0). At t
    // = 0 the second derivative is 6(P0 − 2P1 + P2) = 6·(10,−10).
    EXPECT_TRUE(arch.at(0.5, 1).isApprox(Vec(15, 0)));
    EXPECT_TRUE(arch.at(0, 2).isApprox(Vec(60, -60)));
    // A fourth derivative of a cubic is zero, and t = −3 is clamped to 0, which yields P0.
    EXPECT_EQ(arch.at(0.5, 4), Vec(0, 0));
    EXPECT_EQ(arch.at(-3, 0), Vec(0, 0)) << "t is clamped";
    EXPECT_NEAR(arch.length(), 20.0, 1e-3);
    EXPECT_EQ(arch.coeff(2), Vec(10, 10));

    // The arch is symmetric about x = 5, so a probe straight above its apex has its closest
    // parameter at 0.5.
    EXPECT_NEAR(arch.findClosestParameter(Vec(5, 20), 10, 0.4), 0.5, 1e-6);
    double t = 0;
    // By the same symmetry, half of the arc length falls at t = 0.5 and x = 5.
    const Vec half = arch.atWithArcLengthParameterized(0.5, 20, &t);
    EXPECT_NEAR(t, 0.5, 1e-5);
    EXPECT_NEAR(half.x(), 5, 1e-4);

    std::vector<double> parameters;
    const auto samples = arch.sampleWithArcLengthParameterized(5, false, 50, &parameters);
    ASSERT_EQ(samples.size(), 5u);
    // Only the interior gaps (samples 0–1 up to 2–3) are checked; the gap to the last sample is
    // left out.
    for (size_t i = 1; i + 1 < samples.size(); ++i)
        EXPECT_NEAR((samples[i] - samples[i - 1]).norm(), 5, 1e-4);
    EXPECT_TRUE(arch.sampleWithArcLengthParameterized(15, false, 50, nullptr).empty());

    std::ostringstream text;
    arch.print(text);
    EXPECT_NE(text.str().find("10"), std::string::npos);
}

TEST(CurveFittingTest, SmallInputs) {
    // An empty input gives an empty list, one point gives one node, and two points give two nodes
    // with no handles on the end node.
    EXPECT_TRUE(FitBezierCurve::fitWithCGPoints({}, 1)->empty());
    EXPECT_EQ(FitBezierCurve::fitWithCGPoints({{1, 2}}, 1)->size(), 1u);
    auto two = FitBezierCurve::fitWithCGPoints({{1, 2}, {5, 6}}, 1);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_FALSE((*two)[1]->hasInPoint());
    EXPECT_FALSE((*two)[1]->hasOutPoint());
}

TEST(CurveFittingTest, CollinearPointsMakeOneSegment) {
    // Three points on y = 0 fit a single segment whose handles stay on that line and point inward
    // from each end.
    auto nodes = FitBezierCurve::fitWithCGPoints({{0, 0}, {5, 0}, {10, 0}}, 1);
    ASSERT_EQ(nodes->size(), 2u);
    EXPECT_FLOAT_EQ((*nodes)[0]->outPoint()->y(), 0);
    EXPECT_GT((*nodes)[0]->outPoint()->x(), 0);
    EXPECT_FLOAT_EQ((*nodes)[1]->inPoint()->y(), 0);
    EXPECT_LT((*nodes)[1]->inPoint()->x(), 10);
    EXPECT_FLOAT_EQ((*nodes)[1]->anchorPressure(), 0);
}

TEST(CurveFittingTest, ThresholdBoundsTheSquaredDeviation) {
    const auto points = wave(40, 20);
    EXPECT_EQ(FitBezierCurve::fitWithCGPoints(points, -1)->size(), points.size())
        << "a negative threshold makes every point a node";
    // For both thresholds, 40 samples give fewer than 20 nodes. The last anchor is the last input
    // exactly, and every input lies within the threshold's squared distance.
    for (double threshold : {0.5, 9.0}) {
        auto nodes = FitBezierCurve::fitWithCGPoints(points, threshold);
        EXPECT_LT(nodes->size(), points.size() / 2) << threshold;
        EXPECT_FLOAT_EQ(nodes->back()->anchorPoint()->x(), points.back().x);
        EXPECT_FLOAT_EQ(nodes->back()->anchorPoint()->y(), points.back().y);
        for (const gfx::Point& p : points)
            EXPECT_LT(squaredDistanceToFit(*nodes, p), threshold + 1e-3) << threshold;
    }
}

TEST(CurveFittingTest, LongInputsSplitWithoutDeepRecursion) {
    // Every span splits down to two points: one node per sample.
    const auto points = wave(20000, 20);
    EXPECT_EQ(FitBezierCurve::fitWithCGPoints(points, 0)->size(), points.size());
}

TEST(CurveFittingTest, ClosedLoopsAndCoincidentPoints) {
    std::vector<gfx::Point> loop;
    // The 25 points step 15° round a circle of radius 50. The last point is then overwritten with
    // the first, because sin(2π) in doubles is not exactly zero and the loop must close exactly.
    for (int i = 0; i <= 24; ++i) {
        const double a = i * 2 * std::numbers::pi / 24;
        loop.push_back({50 * std::cos(a), 50 * std::sin(a)});
    }
    loop.back() = loop.front();
    auto nodes = FitBezierCurve::fitWithCGPoints(loop, 1);
    EXPECT_EQ(nodes->front()->anchorPoint()->CGPoint(), nodes->back()->anchorPoint()->CGPoint());
    // The second point, at 15°, has y > 0 and the last but one, at 345°, has y < 0, which fixes
    // the signs of the end tangents.
    EXPECT_GT(nodes->front()->outVector().y, 0) << "towards the second point";
    EXPECT_LT(nodes->back()->inVector().y, 0) << "towards the last but one point";

    // With four coincident points, every handle collapses onto (3,3).
    auto same = FitBezierCurve::fitWithCGPoints({{3, 3}, {3, 3}, {3, 3}, {3, 3}}, 1);
    for (const auto& node : *same)
        EXPECT_EQ(node->outPoint()->CGPoint(), gfx::Point(3, 3));
}

TEST(CurveFittingTest, PiecewiseCurveLengthTable) {
    PiecewiseBezierCurve<2> curve;
    std::vector<Vec> points{Vec(0, 0), Vec(10, 0), Vec(10, 10)};
    // A negative threshold keeps each point as a node, giving two segments of length 10 each.
    curve.fit(points, -1);
    ASSERT_EQ(curve.segments().size(), 2u);
    ASSERT_EQ(curve.lengthTable().size(), 2u);
    // The length table holds cumulative fractions of the total length, here 10/20 = 0.5 and then
    // 1, so the corner sits at parameter 0.5.
    EXPECT_NEAR(curve.lengthTable()[0], 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(curve.lengthTable()[1], 1);
    EXPECT_LT((curve.at(0.5, 0) - Vec(10, 0)).norm(), 1e-6) << "the corner is half way";
    EXPECT_GT(curve.length(), 20) << "the corner is rounded";
}

} // namespace
