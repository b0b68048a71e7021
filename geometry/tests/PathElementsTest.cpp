/*
 * Exercises the path-element helpers. A platform path is turned into element objects and back, and
 * its length is measured overall and between element indices. The tests also check the point at a
 * fraction of that length and the split into subpaths. Straight segments give exact lengths, while
 * curves are measured from sampled chords.
 */
#include "geometry/PathElements.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 3–4–5 line, so the length is exactly 5.
gfx::Path moveLine() {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({3, 4});
    return path;
}

TEST(PathElementsTest, ElementsAsObjects) {
    gfx::Path path;
    path.moveTo({1, 2});
    path.quadCurveTo({3, 4}, {5, 6});
    path.curveTo({7, 8}, {9, 10}, {11, 12});
    path.closeSubpath();
    const BezierElementList list = elements(path);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->elementType(), BezierElementMoveTo);
    // For a quad element, point is the end, controlPoint1 the single control and controlPoint2
    // kNoPoint; a cubic fills both controls.
    EXPECT_EQ(list[1]->point(), gfx::Point(5, 6));
    EXPECT_EQ(list[1]->controlPoint1(), gfx::Point(3, 4));
    EXPECT_EQ(list[1]->controlPoint2(), kNoPoint);
    EXPECT_EQ(list[2]->point(), gfx::Point(11, 12));
    EXPECT_EQ(list[2]->controlPoint2(), gfx::Point(9, 10));
    EXPECT_EQ(list[3]->elementType(), BezierElementClose);
    EXPECT_EQ(list[3]->point(), kNoPoint);

    gfx::Path rebuilt;
    for (const auto& element : list)
        element->addToPath(rebuilt);
    EXPECT_EQ(rebuilt.elements(), path.elements());

    BezierElementList applied;
    // A null input to the applier leaves the list untouched.
    elementsApplier(applied, nullptr);
    EXPECT_TRUE(applied.empty());
}

TEST(PathElementsTest, LengthAndPointAtPercent) {
    const gfx::Path path = moveLine();
    EXPECT_DOUBLE_EQ(pathLength(path), 5);
    gfx::Point slope;
    // Half of 5 is 2.5 along the unit direction (0.6, 0.8), giving (1.5, 2). The slope comes back
    // as the segment's unnormalised vector (3,4).
    const gfx::Point half = pointAtPercent(path, 0.5, &slope);
    EXPECT_DOUBLE_EQ(half.x, 1.5);
    EXPECT_DOUBLE_EQ(half.y, 2);
    EXPECT_EQ(slope, gfx::Point(3, 4));
    EXPECT_EQ(pointAtPercent(path, 0, nullptr), gfx::Point(0, 0));
    // A fraction above 1 and a path with no elements both give kNoPoint.
    EXPECT_EQ(pointAtPercent(path, 1.5, nullptr), kNoPoint);
    EXPECT_EQ(pointAtPercent(gfx::Path(), 0.5, nullptr), kNoPoint);

    gfx::Path square;
    square.moveTo({0, 0});
    square.lineTo({10, 0});
    square.lineTo({10, 10});
    square.closeSubpath();
    // The close adds the diagonal back to the start, 10√2 long.
    EXPECT_NEAR(pathLength(square), 20 + std::sqrt(200.0), 1e-9) << "the close counts";
}

TEST(PathElementsTest, CurvesAreMeasuredBySixChords) {
    // These controls make an approximate quarter circle of radius 100. Chords are never longer
    // than the arc, so the sum falls short of π·50, but by less than 1%.
    const float quarter = sampledCubicLength({0, 0}, {0, 55.22848}, {44.77152, 100}, {100, 100});
    const double arc = 3.14159265358979 * 100 / 2;
    EXPECT_LT(quarter, arc);
    EXPECT_GT(quarter, arc * 0.99);
    EXPECT_FLOAT_EQ(sampledQuadLength({0, 0}, {5, 0}, {10, 0}), 10);
}

TEST(PathElementsTest, RangesOfElements) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.lineTo({10, 10});
    path.lineTo({0, 10});
    // Element 0 is the move, 1 the line to (10,0), 2 the line to (10,10) and 3 the line to (0,10).
    // The range 2..3 is therefore 10 + 10, while an empty or reversed range measures 0.
    EXPECT_DOUBLE_EQ(pathLengthFrom(path, 2, 3), 20);
    EXPECT_DOUBLE_EQ(pathLengthFrom(path, 2, 2), 0);
    EXPECT_DOUBLE_EQ(pathLengthFrom(path, 3, 1), 0);

    struct Case {
        int64_t i, j;
        double f;
        gfx::Point expected;
    } cases[] = {
        {2, 3, 0.5, {10, 10}}, {2, 3, 0.25, {10, 5}}, {2, 3, 0.75, {5, 10}}, {1, 9, 0, {10, 0}},
        {2, 3, 1, {0, 10}},    {3, 3, 0.5, {0, 10}},  {1, 2, 0.5, {10, 0}},
    };
    // For 2..3 the range runs from (10,0) through (10,10) to (0,10), 20 long. So 0.25 lands 5
    // along, at (10,5), and 0.75 lands 15 along, at (5,10).
    for (const auto& c : cases) {
        const gfx::Point p = pointFromIndex(path, c.i, c.j, c.f, nullptr);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.i << ".." << c.j << " at " << c.f;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.i << ".." << c.j << " at " << c.f;
    }
    EXPECT_EQ(pointFromIndex(gfx::Path(), 0, 1, 0.5, nullptr), kNoPoint);
}

TEST(PathElementsTest, Subpaths) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({1, 0});
    path.closeSubpath();
    path.moveTo({5, 5});
    path.lineTo({6, 5});
    // A new part starts at each move. The first part keeps its close element, and the second is
    // just move plus line.
    const std::vector<gfx::Path> parts = subpaths(path);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].elements().back().type, gfx::PathElementType::CloseSubpath);
    EXPECT_EQ(parts[1].elements().size(), 2u);
    EXPECT_NE(parts[1].elements().back().type, gfx::PathElementType::CloseSubpath);
}

} // namespace
