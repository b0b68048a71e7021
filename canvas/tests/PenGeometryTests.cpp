/*
 * Checks the pen tool's shape and bend geometry. expectAnchors compares the anchor points that
 * PenShapes::shapeNodes builds for each shape kind from a start point, an end point and two more
 * corner points. Further tests cover the circle's handle lengths, the minimum drag size in view
 * pixels, and how PenEdgeBend splits a drag over an edge's four control points.
 */
#include "canvas/PenEdgeBend.h"
#include "canvas/PenShapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectAnchors(const PenShapes::Nodes& nodes, std::initializer_list<gfx::Point> expected,
                   double tolerance = 1e-4) {
    // ASSERT stops this helper on a count mismatch, so the loop never indexes past the end of
    // nodes; the streamed index names the failing node.
    ASSERT_EQ(nodes.size(), expected.size());
    size_t i = 0;
    for (const gfx::Point& p : expected) {
        EXPECT_NEAR(nodes[i]->anchorPoint()->x(), p.x, tolerance) << i;
        EXPECT_NEAR(nodes[i]->anchorPoint()->y(), p.y, tolerance) << i;
        // Every shape lies flat, so z must be exactly zero rather than near it.
        EXPECT_EQ(nodes[i]->anchorPoint()->z(), 0) << i;
        ++i;
    }
}

TEST(PenShapes, TheSquaresDiagonalRunsFromStartToEnd) {
    using namespace PenShapes;
    // The start and end are opposite corners, so the other two corners come from the two extra
    // points.
    expectAnchors(shapeNodes(Square, {0, 0}, {10, 10}, {10, 0}, {0, 10}),
                  {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Along an axis the perpendicular is the other axis.
    expectAnchors(shapeNodes(Square, {0, 0}, {10, 0}, {10, 0}, {0, 0}),
                  {{0, 0}, {5, 5}, {10, 0}, {5, -5}});
    // With the diagonal (0,0)–(0,10), the other corners sit 5 either side of its midpoint (0,5).
    expectAnchors(shapeNodes(Square, {0, 0}, {0, 10}, {0, 0}, {0, 10}),
                  {{0, 0}, {5, 5}, {0, 10}, {-5, 5}});
}

TEST(PenShapes, ShapesFromStartAndEnd) {
    using namespace PenShapes;
    const gfx::Point b{0, 0}, e{4, 3};
    expectAnchors(shapeNodes(Rectangle, b, e, {4, 0}, {0, 3}), {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    // Centred on B with the radius |E − B|: the 3-4-5 triangle gives 5.
    expectAnchors(shapeNodes(Circle, b, e, {}, {}), {{-5, 0}, {0, -5}, {5, 0}, {0, 5}});
    // The ellipse's anchors are the side midpoints of the box from (0,0) to (4,3), such as (0,
    // 1.5) on the left.
    expectAnchors(shapeNodes(Ellipse, b, e, {4, 0}, {0, 3}), {{0, 1.5}, {2, 0}, {4, 1.5}, {2, 3}});
    expectAnchors(shapeNodes(Line, b, e, {}, {}), {{0, 0}, {4, 3}});
    // Regular, centred on B, a vertex at E, turning clockwise on screen.
    const auto triangle = shapeNodes(Triangle, b, {10, 0}, {}, {});
    expectAnchors(triangle,
                  {{10, 0}, {-5, -10 * std::sqrt(3.0) / 2}, {-5, 10 * std::sqrt(3.0) / 2}});
    const auto hexagon = shapeNodes(Hexagon, b, {10, 0}, {}, {});
    ASSERT_EQ(hexagon.size(), 6u);
    for (const auto& n : hexagon)
        EXPECT_NEAR(n->anchorPoint()->distance2d(WD3DPoint()), 10, 1e-4);
    // A kind number with no shape yields no nodes.
    EXPECT_TRUE(shapeNodes(8, b, e, {}, {}).empty());
}

TEST(PenShapes, CircleHandlesFollowTheFourNodeRule) {
    const auto circle = PenShapes::shapeNodes(PenShapes::Circle, {0, 0}, {10, 0}, {}, {});
    // Node 0 at (−10, 0): its neighbours are (0, 10) and (0, −10).
    const float h = 0.275f * 20;
    EXPECT_NEAR(circle[0]->inPoint()->y(), h, 1e-5);
    EXPECT_NEAR(circle[0]->outPoint()->y(), -h, 1e-5);
    EXPECT_NEAR(circle[0]->outPoint()->x(), -10, 1e-5);
}

TEST(PenShapes, DragsUnderFiveViewPixelsCreateNothing) {
    // The third argument scales document size to view pixels: 0 × 2 in height is under 5, and 2 ×
    // 2 = 4 is under 5.
    EXPECT_TRUE(PenShapes::isTooSmall({0, 0}, {100, 0}, 2));
    EXPECT_TRUE(PenShapes::isTooSmall({0, 0}, {2, 100}, 2));
    // 2.5 × 2 = 5 on both sides is not under 5.
    EXPECT_FALSE(PenShapes::isTooSmall({0, 0}, {2.5, 2.5}, 2));
    EXPECT_TRUE(PenShapes::isTooSmall({0, 0}, {4.9, 100}, 1));
}

TEST(PenEdgeBend, AHalfwayBendMovesEndsAnEighthAndHandlesThreeEighths) {
    // A straight edge with its anchors and handles 10 apart on the x axis.
    const PenEdgeBend edge{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    const gfx::Point delta{0, 8};
    const auto free = edge.bent(0.5f, delta, false, false);
    // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8, so a drag of 8 moves the ends by 1 and
    // the handles by 3.
    EXPECT_EQ(free.leftAnchor, (gfx::Point{0, 1}));
    EXPECT_EQ(free.leftOut, (gfx::Point{10, 3}));
    EXPECT_EQ(free.rightIn, (gfx::Point{20, 3}));
    EXPECT_EQ(free.rightAnchor, (gfx::Point{30, 1}));
    // A selected end stays; its share goes to its handle.
    const auto held = edge.bent(0.5f, delta, true, false);
    EXPECT_EQ(held.leftAnchor, (gfx::Point{0, 0}));
    // The held end's share of 1 is added to its handle: 3 + 1 = 4.
    EXPECT_EQ(held.leftOut, (gfx::Point{10, 4}));
    EXPECT_EQ(held.rightAnchor, (gfx::Point{30, 1}));
}

} // namespace
