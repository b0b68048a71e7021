/*
 * Tests for Path. Each test builds a path either element by element or through the shape helpers
 * (arcs, rects, ellipses, rounded rects), then checks what it records and reports: element types
 * and point counts, the current point, hit-testing under both fill rules, loose and tight bounding
 * boxes, and transformed copies. Rects are given as x, y, width, height.
 */
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

#include <numbers>

namespace gfx {
namespace {

constexpr double kPi = std::numbers::pi;

// Compares each edge within eps rather than using exact equality, because tight boxes of curves
// and arcs come from computed extremes.
void expectRectNear(const Rect& actual, const Rect& expected, double eps = 1e-6) {
    EXPECT_NEAR(actual.minX(), expected.minX(), eps);
    EXPECT_NEAR(actual.minY(), expected.minY(), eps);
    EXPECT_NEAR(actual.maxX(), expected.maxX(), eps);
    EXPECT_NEAR(actual.maxY(), expected.maxY(), eps);
}

TEST(PathTest, ElementsCurrentPointAndEmptiness) {
    Path path;
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(path.currentPoint());
    EXPECT_TRUE(path.boundingBox().isNull());
    EXPECT_TRUE(path.tightBoundingBox().isNull());

    path.moveTo({1, 2});
    path.lineTo({3, 4});
    path.quadCurveTo({5, 6}, {7, 8});
    path.curveTo({9, 10}, {11, 12}, {13, 14});
    EXPECT_EQ(path.currentPoint(), Point(13, 14));
    path.closeSubpath();
    // Closing a subpath moves the current point back to where that subpath started, at (1, 2).
    EXPECT_EQ(path.currentPoint(), Point(1, 2));

    std::vector<PathElementType> types;
    std::vector<int> counts;
    path.apply([&](const PathElement& e) {
        types.push_back(e.type);
        counts.push_back(e.pointCount());
    });
    EXPECT_EQ(types, (std::vector<PathElementType>{
                         PathElementType::MoveToPoint, PathElementType::AddLineToPoint,
                         PathElementType::AddQuadCurveToPoint, PathElementType::AddCurveToPoint,
                         PathElementType::CloseSubpath}));
    // Each element carries its own number of points. Move and line have one, the quad has its
    // control point and end, the cubic has two controls and an end, and close has none.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 3, 0}));
    EXPECT_EQ(path.elements()[2].points[0], Point(5, 6));
    EXPECT_EQ(path.elements()[3].points[2], Point(13, 14));
}

TEST(PathTest, LineWithoutCurrentPointStartsASubpath) {
    Path path;
    path.lineTo({4, 4});
    // With no current point, lineTo adds a move to the same point and then the line, which gives
    // two elements.
    ASSERT_EQ(path.elements().size(), 2u);
    EXPECT_EQ(path.elements()[0].type, PathElementType::MoveToPoint);
    EXPECT_EQ(path.elements()[0].points[0], Point(4, 4));
}

TEST(PathTest, ContainsOnARingByFillRule) {
    // Two circles turning the same way: the hole has winding 2.
    Path ring;
    ring.addArc({50, 50}, 40, 0, 2 * kPi, false);
    ring.closeSubpath();
    ring.addArc({50, 50}, 20, 0, 2 * kPi, false);
    ring.closeSubpath();
    struct Case {
        Point p;
        bool nonZero, evenOdd;
    };
    // Distances from (50, 50) pick each case. The point (50, 80) is 30 away and (15, 50) is 35
    // away, both between radii 20 and 40, so they lie in the band. The point (95, 50) is 45 away,
    // outside the ring.
    const Case cases[] = {
        {{50, 50}, true, false},                           // in the hole
        {{50, 80}, true, true},                            // in the band
        {{15, 50}, true, true},  {{95, 50}, false, false}, // outside
        {{50, 5}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ring.contains(c.p, FillRule::NonZero), c.nonZero) << c.p.x << "," << c.p.y;
        EXPECT_EQ(ring.contains(c.p, FillRule::EvenOdd), c.evenOdd) << c.p.x << "," << c.p.y;
    }
}

TEST(PathTest, ContainsFollowsCurvesAndOpenSubpathsCountAsClosed) {
    Path bump;
    bump.moveTo({0, 0});
    // At t = 0.5 the quad's y is 0.25·0 + 0.5·100 + 0.25·0 = 50. The open subpath is filled as if
    // a chord ran from (100, 0) back to (0, 0).
    bump.quadCurveTo({50, 100}, {100, 0}); // peak at y = 50, never closed
    EXPECT_TRUE(bump.contains({50, 45}));
    EXPECT_FALSE(bump.contains({50, 55}));
    // The curve's x is 100t, so at x = 5 it has t = 0.05 and y = 2·0.05·0.95·100 = 9.5. The point
    // at y = 40 is above the curve, so it is outside.
    EXPECT_FALSE(bump.contains({5, 40}));
}

TEST(PathTest, TightBoxOfOvershootingCubic) {
    Path path;
    path.moveTo({0, 0});
    path.curveTo({0, 100}, {100, 100}, {100, 0});
    // The loose box spans the control points too, reaching y = 100. The curve's y is 300t(1−t),
    // which peaks at 75 when t = 0.5.
    EXPECT_EQ(path.boundingBox(), Rect(0, 0, 100, 100));
    expectRectNear(path.tightBoundingBox(), {0, 0, 100, 75});

    Path s;
    s.moveTo({0, 0});
    s.curveTo({150, -50}, {-50, 150}, {50, 100});
    const Rect loose = s.boundingBox(), tight = s.tightBoundingBox();
    EXPECT_TRUE(loose.contains(tight));
    EXPECT_LT(tight.maxX(), 150);
    EXPECT_GT(tight.maxX(), 50);
    EXPECT_LT(tight.minY(), 0);
    EXPECT_GT(tight.minY(), -50);

    Path quad;
    quad.moveTo({0, 0});
    quad.quadCurveTo({50, 100}, {100, 0});
    expectRectNear(quad.tightBoundingBox(), {0, 0, 100, 50});
}

TEST(PathTest, ArcDirections) {
    Path ccw;
    // Going counterclockwise from angle 0 to π/2 ends at 10·(cos π/2, sin π/2) = (0, 10).
    ccw.addArc({0, 0}, 10, 0, kPi / 2, false);
    EXPECT_NEAR(ccw.currentPoint()->x, 0, 1e-9);
    EXPECT_NEAR(ccw.currentPoint()->y, 10, 1e-9);
    expectRectNear(ccw.tightBoundingBox(), {0, 0, 10, 10}, 1e-3);

    Path cw;
    cw.addArc({0, 0}, 10, 0, kPi / 2, true); // the long way round
    // Going clockwise covers three quarters of the circle, so the box spans the whole circle.
    expectRectNear(cw.tightBoundingBox(), {-10, -10, 20, 20}, 1e-3);

    Path circle;
    // The arc starts at angle 1.0, so the circle's extremes fall inside the arc rather than at its
    // ends.
    circle.addArc({5, 5}, 5, 1.0, 1.0 + 2 * kPi, false);
    expectRectNear(circle.tightBoundingBox(), {0, 0, 10, 10}, 2e-3);

    // An arc after a current point joins it with a line.
    Path joined;
    joined.moveTo({-20, 0});
    // The arc starts at angle 0, at (10, 0), so a line joins it to (−20, 0).
    joined.addArc({0, 0}, 10, 0, kPi, false);
    EXPECT_EQ(joined.elements()[1].type, PathElementType::AddLineToPoint);
    EXPECT_EQ(joined.elements()[1].points[0], Point(10, 0));
}

TEST(PathTest, ArcToPointRoundsTheCorner) {
    Path path;
    path.moveTo({0, 0});
    // The circle of radius 5 touches both legs of the corner at (10, 0): at (5, 0) on the first
    // leg and at (10, 5) on the second.
    path.addArcToPoint({10, 0}, {10, 10}, 5);
    ASSERT_GE(path.elements().size(), 3u);
    EXPECT_EQ(path.elements()[1].type, PathElementType::AddLineToPoint);
    EXPECT_NEAR(path.elements()[1].points[0].x, 5, 1e-9);
    EXPECT_NEAR(path.currentPoint()->x, 10, 1e-9);
    EXPECT_NEAR(path.currentPoint()->y, 5, 1e-9);
    // The arc bulges toward the corner but stays on the circle round (5, 5).
    expectRectNear(path.tightBoundingBox(), {0, 0, 10, 5}, 1e-3);

    Path straight;
    straight.moveTo({0, 0});
    // The three points are collinear, so there is no corner to round and the path ends at the
    // middle point.
    straight.addArcToPoint({10, 0}, {20, 0}, 5);
    EXPECT_EQ(straight.currentPoint(), Point(10, 0));
}

TEST(PathTest, RectEllipseAndRoundedCorners) {
    const Path rect = Path::rect({10, 20, 30, 40});
    EXPECT_EQ(rect.elements().size(), 5u);
    EXPECT_EQ(rect.boundingBox(), Rect(10, 20, 30, 40));
    EXPECT_TRUE(rect.contains({11, 21}));

    const Path ellipse = Path::ellipse({0, 0, 100, 50});
    expectRectNear(ellipse.tightBoundingBox(), {0, 0, 100, 50}, 1e-9);
    EXPECT_TRUE(ellipse.contains({50, 25}));
    EXPECT_FALSE(ellipse.contains({3, 3}));

    Path rounded;
    // Points 2 units in from a corner lie outside a radius-30 arc, but inside a square corner.
    rounded.addRoundedRect({0, 0, 100, 100}, 30, TopLeft | BottomRight);
    EXPECT_FALSE(rounded.contains({2, 2}));   // top-left: rounded
    EXPECT_TRUE(rounded.contains({98, 2}));   // top-right: square
    EXPECT_TRUE(rounded.contains({2, 98}));   // bottom-left: square
    EXPECT_FALSE(rounded.contains({98, 98})); // bottom-right: rounded
    EXPECT_TRUE(rounded.contains({50, 50}));

    Path capped;
    capped.addRoundedRect({0, 0, 20, 10}, 100); // radius limited to 5
    expectRectNear(capped.tightBoundingBox(), {0, 0, 20, 10}, 1e-9);
    EXPECT_TRUE(capped.contains({10, 1}));
}

TEST(PathTest, TransformedCopy) {
    Path path = Path::rect({0, 0, 10, 10});
    // The expected box shows each point is scaled first and then translated: x from 0 to 10
    // becomes 5 to 25.
    const Path moved = path.transformed(AffineTransform::translation(5, 5).scaled(2, 1));
    EXPECT_EQ(moved.boundingBox(), Rect(5, 5, 20, 10));
    EXPECT_EQ(path.boundingBox(), Rect(0, 0, 10, 10));
    // The rect's closed subpath leaves its current point at (0, 0), which maps to (5, 5).
    EXPECT_EQ(moved.currentPoint(), Point(5, 5));
}

} // namespace
} // namespace gfx
