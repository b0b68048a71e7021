/*
 * Checks AreaShape::forPenType, which turns a pen type and a quad of four points into vertices, a
 * GL primitive, an ellipse flag and a bounding rect. In the quad, index 0 is the start point and
 * index 2 is the current point. The rectangle types draw the quad in strip order. Types 0 and 8
 * draw nothing. Type 13 draws a triangle and type 14 a hexagon fan around the start. Type 10 draws
 * a square on the start-to-current diagonal, and type 11 a circle's square centred on the start.
 */
#include "engine/AreaShape.h"

#include <gtest/gtest.h>

namespace {

using Quad = std::array<gfx::Point, 4>;

// Compares the four rect fields one by one with a tolerance, because the rotated shapes have
// irrational corners that exact equality would reject.
void expectNear(const gfx::Rect& actual, const gfx::Rect& expected, double tolerance) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

TEST(AreaShape, RectanglesAndEllipsesDrawTheQuadInStripOrderAndAnswerItsWholePixels) {
    // The fractional corners show how the rect is rounded outward to whole pixels. The origin
    // floors to (1, 2), and the far edges ceil to 21 and 31, so the size is 21 − 1 = 20 by 31 − 2
    // = 29.
    const Quad quad{{{1.5, 2.5}, {20.2, 2.5}, {20.2, 30.1}, {1.5, 30.1}}};
    // 9 and any type outside the table draw a rectangle.
    for (int32_t type : {9, 12, 7, 15, -3}) {
        const auto shape = AreaShape::forPenType(type, quad);
        // The strip order is q0, q1, q3, q2, so the two triangles of the strip cover the quad
        // rather than crossing it.
        ASSERT_EQ(shape.vertices.size(), 4u) << type;
        EXPECT_EQ(shape.vertices[0], quad[0]);
        EXPECT_EQ(shape.vertices[1], quad[1]);
        EXPECT_EQ(shape.vertices[2], quad[3]);
        EXPECT_EQ(shape.vertices[3], quad[2]);
        EXPECT_EQ(shape.primitive, GLenum(GL_TRIANGLE_STRIP));
        // Only type 12 among these sets the inscribed-ellipse flag; the others give the same plain
        // rectangle.
        EXPECT_EQ(shape.inscribedEllipse, type == 12) << type;
        EXPECT_EQ(shape.rect, gfx::Rect(1, 2, 20, 29)) << type;
    }
}

TEST(AreaShape, FreehandAndNoneDrawNothing) {
    const Quad quad{{{1, 2}, {3, 2}, {3, 4}, {1, 4}}};
    // Both types answer no vertices and a zero rect.
    for (int32_t type : {0, 8}) {
        const auto shape = AreaShape::forPenType(type, quad);
        EXPECT_TRUE(shape.vertices.empty());
        EXPECT_EQ(shape.rect, gfx::Rect());
    }
}

TEST(AreaShape, TheTriangleIsCentredOnTheStartWithACornerAtTheCurrentPoint) {
    // The start is the origin and the current point is (0, 10), so the radius is 10. Turning (0,
    // 10) by −120° gives (10·sin120°, 10·cos120°) = (8.66, −5).
    const Quad quad{{{0, 0}, {0, 0}, {0, 10}, {0, 0}}};
    const auto shape = AreaShape::forPenType(13, quad);
    ASSERT_EQ(shape.vertices.size(), 3u);
    EXPECT_EQ(shape.primitive, GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(shape.vertices[0], gfx::Point(0, 10));
    // Turned by −120° then −240° in y-up space.
    EXPECT_NEAR(shape.vertices[1].x, 8.66, 0.01);
    EXPECT_NEAR(shape.vertices[1].y, -5, 0.01);
    EXPECT_NEAR(shape.vertices[2].x, -8.66, 0.01);
    EXPECT_NEAR(shape.vertices[2].y, -5, 0.01);
    // The bounds span x from −8.66 to 8.66 and y from −5 to 10, which gives width 17.32 and height
    // 15.
    expectNear(shape.rect, {-8.66, -5, 17.32, 15}, 0.01);
    // Unlike the rectangle types, the triangle's rect is left unrounded.
    EXPECT_NE(shape.rect, shape.rect.integral());
}

TEST(AreaShape, TheHexagonIsOneFanOfEightVertices) {
    // The centre is (50, 50) and the current point (60, 50) gives radius 10. The fan holds the
    // centre, six corners, and the first corner again to close it, which makes eight vertices.
    const Quad quad{{{50, 50}, {0, 0}, {60, 50}, {0, 0}}};
    const auto shape = AreaShape::forPenType(14, quad);
    ASSERT_EQ(shape.vertices.size(), 8u);
    EXPECT_EQ(shape.primitive, GLenum(GL_TRIANGLE_FAN));
    EXPECT_EQ(shape.vertices.front(), quad[0]);
    EXPECT_EQ(shape.vertices[1], quad[2]);
    EXPECT_EQ(shape.vertices.back(), quad[2]);
    // −60°: clockwise in y-up space.
    EXPECT_NEAR(shape.vertices[2].x, 55, 1e-9);
    EXPECT_NEAR(shape.vertices[2].y, 50 - 10 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(shape.vertices[4].x, 40, 1e-9);
    EXPECT_NEAR(shape.vertices[4].y, 50, 1e-9);
    for (size_t i = 1; i < 7; ++i)
        EXPECT_NEAR(std::hypot(shape.vertices[i].x - 50, shape.vertices[i].y - 50), 10, 1e-9);
    // The corners reach x from 40 to 60 and y within ±5√3 ≈ 8.66 of the centre.
    expectNear(shape.rect, {40, 50 - 5 * std::sqrt(3.0), 20, 10 * std::sqrt(3.0)}, 1e-9);
}

TEST(AreaShape, TheSquareStandsOnTheDiagonalFromStartToCurrentPoint) {
    struct Case {
        gfx::Point q0, q2;
        std::array<gfx::Point, 2> across; // the other two corners, in order
    };
    const std::vector<Case> cases{
        // dy = 0: the perpendicular is (0, 1).
        {{0, 0}, {10, 0}, {{{5, 5}, {5, -5}}}},
        // dx = 0: the perpendicular is (1, 0).
        {{0, 0}, {0, 10}, {{{5, 5}, {-5, 5}}}},
        // Both: (g, e) = (−dy·e/dx, e) with e = 1/√2.
        {{0, 0}, {10, 10}, {{{0, 10}, {10, 0}}}},
        {{0, 0}, {10, -10}, {{{10, 0}, {0, -10}}}},
    };
    for (const auto& c : cases) {
        // The vertices come out as the start, the two other corners, then the current point. The
        // other corners lie at the diagonal's midpoint, offset by half the diagonal's length along
        // its perpendicular. For (0,0)→(10,0) that is (5, 0) ± 5·(0, 1).
        const auto shape = AreaShape::forPenType(10, {c.q0, {}, c.q2, {}});
        ASSERT_EQ(shape.vertices.size(), 4u);
        EXPECT_EQ(shape.vertices[0], c.q0);
        EXPECT_EQ(shape.vertices[3], c.q2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(shape.vertices[1 + i].x, c.across[i].x, 1e-5) << c.q2.x << "," << c.q2.y;
            EXPECT_NEAR(shape.vertices[1 + i].y, c.across[i].y, 1e-5) << c.q2.x << "," << c.q2.y;
        }
    }
    const auto tilted = AreaShape::forPenType(10, {gfx::Point{0, 0}, {}, gfx::Point{10, 0}, {}});
    // The rect is the bounds of all four corners, including the two off the diagonal.
    expectNear(tilted.rect, {0, -5, 10, 10}, 1e-5);
}

TEST(AreaShape, TheCircleIsTheSquareAroundTheStartWithTheDragAsRadius) {
    // The drag (12, 16) has length 20, so the square spans 100 ± 20. Its vertices are in strip
    // order: top-left, top-right, bottom-left, bottom-right.
    const auto shape =
        AreaShape::forPenType(11, {gfx::Point{100, 100}, {}, gfx::Point{112, 116}, {}});
    ASSERT_EQ(shape.vertices.size(), 4u);
    EXPECT_TRUE(shape.inscribedEllipse);
    EXPECT_EQ(shape.vertices[0], gfx::Point(80, 80));
    EXPECT_EQ(shape.vertices[1], gfx::Point(120, 80));
    EXPECT_EQ(shape.vertices[2], gfx::Point(80, 120));
    EXPECT_EQ(shape.vertices[3], gfx::Point(120, 120));
    EXPECT_EQ(shape.rect, gfx::Rect(80, 80, 40, 40));
}

} // namespace
