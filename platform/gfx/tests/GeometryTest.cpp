/*
 * Checks Rect and AffineTransform: edges and standardisation of negative sizes, the separate null,
 * empty and zero states, half-open point containment, union, intersection, inset and rounding. It
 * also covers how transforms compose, invert and map points, sizes and rectangles.
 */
#include "platform/gfx/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace gfx {
namespace {

constexpr double kPi = std::numbers::pi;

// Compares field by field within a tolerance, because results that pass through sines and square
// roots are not exact.
void expectNear(const Rect& actual, const Rect& expected, double eps = 1e-9) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, eps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, eps);
    EXPECT_NEAR(actual.size.width, expected.size.width, eps);
    EXPECT_NEAR(actual.size.height, expected.size.height, eps);
}

void expectNear(Point actual, Point expected, double eps = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

TEST(RectTest, EdgesOfStandardAndNegativeRects) {
    struct Case {
        Rect rect;
        double minX, minY, maxX, maxY, width, height;
    };
    // A negative size measures back from the origin: origin (4, 6) with size (−3, −4) covers 1..4
    // and 2..6, and width and height still read 3 and 4.
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, 2, 4, 6, 3, 4},
        {{4, 6, -3, -4}, 1, 2, 4, 6, 3, 4},
        {{0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.size.width);
        EXPECT_EQ(c.rect.minX(), c.minX);
        EXPECT_EQ(c.rect.minY(), c.minY);
        EXPECT_EQ(c.rect.maxX(), c.maxX);
        EXPECT_EQ(c.rect.maxY(), c.maxY);
        EXPECT_EQ(c.rect.width(), c.width);
        EXPECT_EQ(c.rect.height(), c.height);
    }
    EXPECT_EQ(Rect(4, 6, -3, -4).standardized(), Rect(1, 2, 3, 4));
    EXPECT_EQ(Rect(0, 0, 10, 20).center(), Point(5, 10));
}

TEST(RectTest, NullEmptyAndZero) {
    // Null is also empty, while a zero-width rect is empty but not null. A negative size is not
    // empty, because it is measured as its standardised extent.
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE(Rect(5, 5, 0, 3).isEmpty());
    EXPECT_FALSE(Rect(5, 5, 0, 3).isNull());
    EXPECT_FALSE(Rect(0, 0, -1, -1).isEmpty());
    EXPECT_TRUE(Rect::zero().isZero());
    EXPECT_FALSE(Rect(0, 0, 1, 0).isZero());
}

TEST(RectTest, ContainsPointIsHalfOpen) {
    const Rect r{0, 0, 10, 10};
    struct Case {
        Point p;
        bool inside;
    };
    // The minimum edges belong to the rect and the maximum edges do not: x 10 and y 10 are
    // outside, 9.999 is inside.
    const Case cases[] = {{{0, 0}, true},   {{9.999, 9.999}, true}, {{10, 5}, false},
                          {{5, 10}, false}, {{-0.001, 5}, false},   {{5, 5}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A negative-size rect is standardised before the test, and the null rect contains no point.
    EXPECT_TRUE(Rect(10, 10, -10, -10).contains(Point{5, 5}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(RectTest, ContainsRectSurvivesRounding) {
    // 0.1 + 0.2 - 0.1 is not 0.2: a union-based test called this rectangle
    // not inside itself.
    const Rect r{0.1, 0.1, 0.2, 0.2};
    EXPECT_TRUE(r.contains(r));
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(2, 2, 3, 3)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect(8, 8, 3, 3)));
    // Even the null rect does not count as contained.
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect::null()));
}

TEST(RectTest, UnionIntersectionAndIntersects) {
    struct Case {
        Rect a, b, unionAB, intersectionAB;
        bool intersects;
    };
    // Union and intersection are checked both ways round. A null operand adds nothing to a union
    // and makes the intersection null. Rects that only share an edge have a null intersection.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}, true},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {0, 0, 25, 10}, Rect::null(), false},
        // Sharing an edge is not overlapping.
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}, Rect::null(), false},
        {{0, 0, 10, 10}, Rect::null(), {0, 0, 10, 10}, Rect::null(), false},
        {{10, 10, -10, -10}, {2, 2, 2, 2}, {0, 0, 10, 10}, {2, 2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.origin.x << "," << c.b.origin.y);
        EXPECT_EQ(c.a.unionWith(c.b), c.unionAB);
        EXPECT_EQ(c.b.unionWith(c.a), c.unionAB);
        const Rect i = c.a.intersection(c.b);
        EXPECT_EQ(i.isNull(), c.intersectionAB.isNull());
        if (!c.intersectionAB.isNull()) {
            EXPECT_EQ(i, c.intersectionAB);
        }
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    }
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
    // unionIgnoringZero treats the zero rect as absent. A plain union keeps its origin, so the
    // result spans (0, 0) to (6, 6).
    EXPECT_EQ(Rect::zero().unionIgnoringZero(Rect(5, 5, 1, 1)), Rect(5, 5, 1, 1));
    EXPECT_EQ(Rect::zero().unionWith(Rect(5, 5, 1, 1)), Rect(0, 0, 6, 6));
}

TEST(RectTest, InsetOffsetIntegralAndFromPoints) {
    // insetBy moves each side inward by the amount given, and a negative amount grows the rect
    // instead.
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
    // Insetting a width of 10 by 6 on each side leaves −2, which gives the null rect.
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(10, -2), Rect(11, 0, 3, 4));
    // integral floors the minimum corner and ceils the maximum. So x 0.5..2.5 becomes 0..3, and y
    // 1.2..4.1 becomes 1..5.
    EXPECT_EQ(Rect(0.5, 1.2, 2, 2.9).integral(), Rect(0, 1, 3, 4));
    EXPECT_EQ(Rect(-0.5, -0.5, 1, 1).integral(), Rect(-1, -1, 2, 2));
    EXPECT_TRUE(Rect::null().integral().isNull());
    // fromPoints takes the smaller coordinate on each axis as the origin.
    EXPECT_EQ(Rect::fromPoints({5, 1}, {2, 7}), Rect(2, 1, 3, 6));
}

TEST(AffineTransformTest, ApplyToPoints) {
    struct Case {
        AffineTransform t;
        Point in, out;
    };
    // translated and scaled act on the point before the existing transform. For example,
    // translation(10, 0).scaled(2, 2) takes (1, 1) to (2, 2) and then to (12, 2). concat works the
    // other way: scale(2, 2).concat(translation(1, 0)) scales (1, 1) to (2, 2), then moves it to
    // (3, 2).
    const Case cases[] = {
        {AffineTransform::identity(), {3, 4}, {3, 4}},
        {AffineTransform::translation(10, -2), {3, 4}, {13, 2}},
        {AffineTransform::scale(2, 3), {3, 4}, {6, 12}},
        {AffineTransform::rotation(kPi / 2), {1, 0}, {0, 1}},
        {AffineTransform::rotation(kPi / 2), {0, 1}, {-1, 0}},
        // Operations added to a transform happen first.
        {AffineTransform::translation(10, 0).scaled(2, 2), {1, 1}, {12, 2}},
        {AffineTransform::scale(2, 2).translated(10, 0), {1, 1}, {22, 2}},
        {AffineTransform::translation(5, 5).rotated(kPi), {1, 0}, {4, 5}},
        {AffineTransform::scale(2, 2).concat(AffineTransform::translation(1, 0)), {1, 1}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.a << " " << c.t.b << " " << c.t.tx);
        expectNear(c.t.apply(c.in), c.out);
    }
}

TEST(AffineTransformTest, InverseUndoesAndSingularHasNone) {
    // The second entry lists the six fields a, b, c, d, tx and ty in that order. Each transform
    // here has a nonzero determinant, so an inverse exists.
    const AffineTransform transforms[] = {
        AffineTransform::translation(3, -7).scaled(2, 0.5).rotated(0.3),
        {1, 2, 3, 4, 5, 6},
        AffineTransform::scale(-1, 1),
    };
    for (const AffineTransform& t : transforms) {
        const auto inverse = t.inverted();
        ASSERT_TRUE(inverse);
        expectNear(inverse->apply(t.apply(Point{1.5, -2.5})), {1.5, -2.5});
        // A transform combined with its inverse must come out as the identity, up to rounding.
        const AffineTransform both = t.concat(*inverse);
        EXPECT_NEAR(both.a, 1, 1e-12);
        EXPECT_NEAR(both.b, 0, 1e-12);
        EXPECT_NEAR(both.tx, 0, 1e-12);
    }
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());
    // {1, 2, 2, 4} has determinant 1 · 4 − 2 · 2 = 0, so it has no inverse, just like a zero
    // scale.
    EXPECT_FALSE((AffineTransform{1, 2, 2, 4, 0, 0}.inverted()));
}

TEST(AffineTransformTest, SizesIgnoreTranslationAndRectsGetTheirBox) {
    // Point x becomes 100 + 2x and y becomes 100 − y. A size ignores the translation, giving (6,
    // −4). The rect's corners land at x 100..106 and y 96..100, and the result is their
    // standardised box.
    const AffineTransform t = AffineTransform::translation(100, 100).scaled(2, -1);
    EXPECT_EQ(t.apply(Size{3, 4}), Size(6, -4));
    EXPECT_EQ(t.apply(Rect{0, 0, 3, 4}), Rect(100, 96, 6, 4));
    // A unit square turned by 45° has a bounding box √2 wide and high, starting at x −√0.5.
    expectNear(AffineTransform::rotation(kPi / 4).apply(Rect{0, 0, 1, 1}),
               {-std::sqrt(0.5), 0, 2 * std::sqrt(0.5), std::sqrt(2.0)});
    EXPECT_TRUE(t.apply(Rect::null()).isNull());
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
    EXPECT_FALSE(t.isIdentity());
}

} // namespace
} // namespace gfx
