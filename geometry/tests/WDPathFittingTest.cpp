/*
 * Exercises curve fitting, closing and measuring on WDPath objects built from anchor-only nodes.
 * roundTheRectangle strokes the outline of a 100 × 50 rectangle and stops on the left side at a
 * chosen height, and nearCircle spaces nodes round a circle so that its ends sit a given chord
 * apart; both feed pathThrough. After fitting or forced closing, allFinite checks every in, anchor
 * and out coordinate for infinities and NaNs. The tests check when fittingFlatWithError and
 * forceClosedWithSmooth close a path, how far the closing join may reach, the limits of
 * isSuitableToClose, and length, pointAtT, end slopes and inset bounds.
 */
#include "geometry/WDPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

std::shared_ptr<WDPath> pathThrough(const std::vector<gfx::Point>& anchors) {
    auto nodes = std::make_shared<WDNodeList>();
    for (const gfx::Point& p : anchors)
        nodes->push_back(WDBezierNode::bezierNodeWithCGAnchorPoint(p));
    return WDPath::pathWithNodes(nodes);
}

// Round a 100 × 50 rectangle from (0, 0), stopping at (0, endY).
std::vector<gfx::Point> roundTheRectangle(double endY) {
    // Points come every 5 units: 20 along the bottom, 10 up the right, 20 along the top, then down
    // the left to endY, so endY 15 ends 15 from the start and endY 25 ends 25 away.
    std::vector<gfx::Point> points;
    for (double x = 0; x < 100; x += 5)
        points.push_back({x, 0});
    for (double y = 0; y < 50; y += 5)
        points.push_back({100, y});
    for (double x = 100; x > 0; x -= 5)
        points.push_back({x, 50});
    for (double y = 50; y >= endY; y -= 5)
        points.push_back({0, y});
    return points;
}

// Nodes on a circle of radius 50 round (50, 50), the ends `gap` apart.
std::vector<gfx::Point> nearCircle(int count, double gap) {
    // A chord of length gap on a circle of radius 50 spans 2·asin(gap / 100); spreading the nodes
    // over the rest of the turn leaves the ends that chord apart. count must be at least 2, since
    // the step divides by count − 1.
    const double missing = 2 * std::asin(gap / 100);
    std::vector<gfx::Point> points;
    for (int i = 0; i < count; ++i) {
        const double a = i * (2 * std::numbers::pi - missing) / (count - 1);
        points.push_back({50 + 50 * std::cos(a), 50 + 50 * std::sin(a)});
    }
    return points;
}

bool allFinite(WDPath& path) {
    for (const auto& node : *path.nodes())
        for (const auto& p : {node->inPoint(), node->anchorPoint(), node->outPoint()})
            if (!std::isfinite(p->x()) || !std::isfinite(p->y())) return false;
    return true;
}

TEST(WDPathFittingTest, FittingClosesNearEnds) {
    struct Case {
        double endY;
        bool closes;
    } cases[] = {{15, true}, {25, false}};
    for (const auto& c : cases) {
        auto path = pathThrough(roundTheRectangle(c.endY));
        const size_t before = path->nodes()->size();
        // With 20 passed, the ends 15 apart are joined and the ends 25 apart are left open.
        path->fittingFlatWithError(20, 0.4);
        EXPECT_EQ(path->closed(), c.closes) << c.endY;
        EXPECT_LT(path->nodes()->size(), before);
        EXPECT_TRUE(allFinite(*path));
    }

    // Across the gap of a near-circle the join continues each end's handle
    // backwards, so both end nodes become smooth.
    auto circle = pathThrough(nearCircle(24, 10));
    circle->fittingFlatWithError(1, 0.4);
    ASSERT_TRUE(circle->closed());
    const auto& first = *circle->nodes()->front();
    const auto& last = *circle->nodes()->back();
    EXPECT_TRUE(first.hasInPoint());
    EXPECT_TRUE(last.hasOutPoint());
    EXPECT_NE(first.reflectionMode(), 1);
    EXPECT_NE(last.reflectionMode(), 1);
    // The first node sits at angle 0, where the circle heads up in +y, so a handle pointing back
    // along it points in −y.
    EXPECT_LT(first.inVector().y, 0) << "pointing back along the circle";

    // Two nodes: fitting keeps both and does not close the path.
    auto shortPath = pathThrough({{0, 0}, {5, 5}});
    shortPath->fittingFlatWithError(20, 0.4);
    EXPECT_EQ(shortPath->nodes()->size(), 2u);
    EXPECT_FALSE(shortPath->closed());
}

TEST(WDPathFittingTest, ForceClosed) {
    auto two = pathThrough({{0, 0}, {10, 0}});
    two->forceClosedWithSmooth();
    EXPECT_TRUE(two->closed());
    EXPECT_EQ(two->nodes()->size(), 2u);
    EXPECT_FALSE((*two->nodes())[0]->hasInPoint());

    auto closed = pathThrough(roundTheRectangle(15));
    closed->setClosed(true);
    const auto list = closed->nodes();
    closed->forceClosedWithSmooth();
    // The list pointer itself is compared, so forcing a path that is already closed leaves its
    // node list untouched.
    EXPECT_EQ(closed->nodes(), list) << "a closed path is left alone";

    // Ends 30 apart, farther than the fitting above would join, are still closed here.
    auto lasso = pathThrough(roundTheRectangle(30));
    lasso->forceClosedWithSmooth();
    EXPECT_TRUE(lasso->closed());
    EXPECT_TRUE(allFinite(*lasso));
}

// A lasso drawn round and ended near its start: a little short of it, on
// it, or a little past it (the end then heads on beyond the start). The
// closing join bends across the gap near the ends; it never reaches out.
TEST(WDPathFittingTest, TheClosingJoinStaysNearTheEnds) {
    // 340° and 355° stop short of the start, 360° ends on it, and 363° to 385° run past it.
    for (const double degrees : {340.0, 355.0, 360.0, 363.0, 370.0, 385.0}) {
        std::vector<gfx::Point> drawn;
        for (double a = 0; a <= degrees; a += 5)
            drawn.push_back({500 + 120 * std::cos(a * std::numbers::pi / 180),
                             400 + 120 * std::sin(a * std::numbers::pi / 180)});
        const gfx::Point end{500 + 120 * std::cos(degrees * std::numbers::pi / 180),
                             400 + 120 * std::sin(degrees * std::numbers::pi / 180)};
        // The 5° steps reach the exact end except at 363°, where the loop stops at 360°, so the
        // end is added only when it is not already the last point.
        if (drawn.back() != end) drawn.push_back(end);
        for (const bool fitted : {false, true}) {
            auto lasso = pathThrough(drawn);
            if (fitted) lasso->fittingFlatWithError(20, 0.4);
            lasso->forceClosedWithSmooth();
            ASSERT_TRUE(lasso->closed());
            ASSERT_TRUE(allFinite(*lasso));
            const gfx::Rect outline = lasso->pathRef()->tightBoundingBox();
            // The circle's box is 500 ± 120 by 400 ± 120; the outline may pass it by 10 at most.
            const gfx::Rect circle{380, 280, 240, 240};
            EXPECT_TRUE(circle.insetBy(-10, -10).contains(outline))
                << degrees << "° " << (fitted ? "fitted" : "") << ": the outline reaches "
                << outline.minX() << ", " << outline.minY() << " to " << outline.maxX() << ", "
                << outline.maxY();
        }
    }
}

TEST(WDPathFittingTest, SuitableToClose) {
    EXPECT_TRUE(pathThrough(nearCircle(12, 5))->isSuitableToClose());
    // Eleven nodes are one too few, while twelve with the same gap are enough.
    EXPECT_FALSE(pathThrough(nearCircle(11, 5))->isSuitableToClose()) << "too few nodes";
    EXPECT_FALSE(pathThrough(nearCircle(12, 40))->isSuitableToClose()) << "ends too far apart";

    // Up one side and back down the other: the end heads against the start.
    std::vector<gfx::Point> hairpin;
    for (int i = 0; i < 6; ++i)
        hairpin.push_back({0, i * 10.0});
    for (int i = 5; i >= 0; --i)
        hairpin.push_back({5, i * 10.0});
    EXPECT_FALSE(pathThrough(hairpin)->isSuitableToClose());
}

TEST(WDPathFittingTest, Measures) {
    auto line = pathThrough({{0, 0}, {3, 4}});
    // A 3-4-5 line: its length is 5 and its midpoint is (1.5, 2).
    EXPECT_DOUBLE_EQ(line->length(), 5);
    EXPECT_EQ(line->pointAtT(0.5f), gfx::Point(1.5, 2));
    EXPECT_EQ(line->pointAtT(1), gfx::Point(3, 4));
    // The unit direction is (0.6, 0.8); the start slope points against it and the end slope along
    // it.
    EXPECT_NEAR(line->startSlope().x, -0.6, 1e-6) << "against the travel";
    EXPECT_NEAR(line->endSlope().y, 0.8, 1e-6) << "along the travel";
    line->setClosed(true);
    // Closed, the path returns along the same line, doubling the length to 10 and putting t = 0.75
    // halfway back, at x = 1.5.
    EXPECT_DOUBLE_EQ(line->length(), 10);
    EXPECT_EQ(line->pointAtT(1), gfx::Point(0, 0));
    EXPECT_NEAR(line->pointAtT(0.75f).x, 1.5, 1e-6) << "on the way back";

    EXPECT_EQ(WDPath::create()->pointAtT(0.5f), gfx::Point(0, 0));
    EXPECT_EQ(WDPath::create()->length(), 0);
    EXPECT_EQ(pathThrough({{1, 1}})->startSlope(), gfx::Point(0, 0));

    auto square = pathThrough({{0, 0}, {10, 0}, {10, 20}});
    // The bounds (0, 0, 10, 20) shrink by 1 in x and 2 in y on each side, giving (1, 2, 8, 16);
    // negative insets grow them, here to (−1, 0, 12, 20).
    EXPECT_EQ(square->getBoundInset(1, 2), gfx::Rect(1, 2, 8, 16));
    EXPECT_EQ(square->getBoundInset(-1, 0), gfx::Rect(-1, 0, 12, 20));
}

} // namespace
