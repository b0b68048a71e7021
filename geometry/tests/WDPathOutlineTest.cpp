/*
 * Checks the outline WDPath builds from its nodes and the rectangles and points derived from it.
 * Segments become lines or curves depending on their handles, and closed paths get an explicit
 * closing segment. Bounds, centres, selection bounds and flattened points are compared with
 * hand-worked coordinates. Bounds stay cached until invalidatePath, and styleBounds grows by a
 * shadow's offset and blur.
 */
#include "base/WDColor.h"
#include "base/WDShadow.h"
#include "geometry/WDPath.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<WDBezierNode> corner(double x, double y) {
    return WDBezierNode::bezierNodeWithCGAnchorPoint({x, y});
}

std::shared_ptr<WDPath> pathOf(std::initializer_list<std::shared_ptr<WDBezierNode>> nodes) {
    return WDPath::pathWithNodes(std::make_shared<WDNodeList>(nodes));
}

// An arch from (0, 0) to (10, 0) with handles straight up.
std::shared_ptr<WDPath> arch() {
    return pathOf({WDBezierNode::bezierNodeWithCGInPoint({0, 0}, {0, 0}, {0, 10}),
                   WDBezierNode::bezierNodeWithCGInPoint({10, 10}, {10, 0}, {10, 0})});
}

void expectRect(const gfx::Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.minX(), x, 1e-6);
    EXPECT_NEAR(r.minY(), y, 1e-6);
    EXPECT_NEAR(r.width(), w, 1e-6);
    EXPECT_NEAR(r.height(), h, 1e-6);
}

TEST(WDPathOutlineTest, OutlineFollowsTheSegmentRule) {
    // A single node gives no outline at all.
    EXPECT_EQ(pathOf({corner(1, 1)})->pathRef(), nullptr);

    auto straight = pathOf({corner(0, 0), corner(10, 0)});
    ASSERT_TRUE(straight->pathRef());
    // Two corners give a move and one line; handles on the segment turn that line into a curve, as
    // the arch shows.
    ASSERT_EQ(straight->pathRef()->elements().size(), 2u);
    EXPECT_EQ(straight->pathRef()->elements()[1].type, gfx::PathElementType::AddLineToPoint);

    auto curved = arch();
    EXPECT_EQ(curved->pathRef()->elements()[1].type, gfx::PathElementType::AddCurveToPoint);

    // A closed path ends with the closing segment even when its ends meet.
    auto loop = pathOf({corner(0, 0), corner(10, 0), corner(0, 0)});
    loop->setClosedQuiet(true);
    const auto& elements = loop->pathRef()->elements();
    // Move, two lines, the closing line back to the start and the close element make five, even
    // though the last node already sits on the first.
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[3].type, gfx::PathElementType::AddLineToPoint);
    EXPECT_EQ(elements[4].type, gfx::PathElementType::CloseSubpath);
    EXPECT_EQ(loop->flattenedPoints().size(), 4u) << "closing segment included";

    auto open = arch();
    // closedPathRef gives a closed outline of an open path without changing the path's own flag.
    const auto closedOutline = open->closedPathRef();
    ASSERT_TRUE(closedOutline);
    EXPECT_EQ(closedOutline->elements().back().type, gfx::PathElementType::CloseSubpath);
    EXPECT_FALSE(open->closed());
}

TEST(WDPathOutlineTest, BoundsAndCentres) {
    auto curved = arch();
    // The curve runs (0, 0), (0, 10), (10, 10), (10, 0); at t = 0.5 its height is 0.75 × 10 = 7.5,
    // while control bounds reach the handle tops at 10.
    expectRect(curved->bounds(), 0, 0, 10, 7.5);
    expectRect(curved->controlBounds(), 0, 0, 10, 10);
    EXPECT_EQ(curved->center(), gfx::Point(5, 0)) << "both nodes are corners";
    auto smooth =
        pathOf({corner(0, 0), WDBezierNode::bezierNodeWithCGInPoint({5, 5}, {10, 5}, {15, 5}),
                corner(20, 0)});
    EXPECT_FALSE(smooth->isAllCorners());
    EXPECT_EQ(smooth->center(), gfx::Point(10, 2.5)) << "the centre of the bounds";

    auto one = pathOf({WDBezierNode::bezierNodeWithCGInPoint({-1, 0}, {0, 0}, {3, 2})});
    // With one node the bounds span its handles: x from -1 to 3 and y from 0 to 2.
    expectRect(one->bounds(), -1, 0, 4, 2);
    EXPECT_TRUE(one->flattenedPoints().front() == (*one->nodes())[0]->anchorPoint());
    expectRect(WDPath::create()->bounds(), 0, 0, 0, 0);

    auto triangle = pathOf({corner(0, 0), corner(9, 0), corner(0, 6)});
    // (0 + 9 + 0) / 3 = 3 and (0 + 0 + 6) / 3 = 2.
    EXPECT_EQ(triangle->center(), gfx::Point(3, 2)) << "all corners: the mean of the anchors";

    (*triangle->nodes())[1]->setSelected(true);
    // A lone selected point at (9, 0) gives a 2 × 2 box centred on it rather than an empty rect.
    expectRect(triangle->selectedBounds(), 8, -1, 2, 2);
    EXPECT_EQ(triangle->selectedCenter(), gfx::Point(9, 0));
    (*triangle->nodes())[2]->setSelected(true);
    expectRect(triangle->selectedBounds(), 0, 0, 9, 6);
    expectRect(triangle->selectedControlBounds(), 0, 0, 9, 6);
    (*triangle->nodes())[0]->setSelected(true);
    EXPECT_EQ(triangle->selectedBounds(), triangle->bounds());

    // Only the (0, 0) corner lies in the rectangle from (-1, -1) to (4, 4).
    EXPECT_EQ(triangle->nodesInRect({-1, -1, 5, 5}).size(), 1u);
    EXPECT_TRUE(triangle->isAllCorners());
}

TEST(WDPathOutlineTest, BoundsFollowInvalidation) {
    auto path = pathOf({corner(0, 0), corner(10, 0)});
    expectRect(path->bounds(), 0, 0, 10, 0);
    (*path->nodes())[1]->setAnchorPoint(WD3DPoint::pointWithX(20, 5, 0));
    expectRect(path->bounds(), 0, 0, 10, 0); // cached until invalidated
    path->invalidatePath();
    expectRect(path->bounds(), 0, 0, 20, 5);
}

TEST(WDPathOutlineTest, FlattenedPointsShareTheAnchors) {
    auto path = arch();
    const auto points = path->flattenedPoints();
    // More than four points means the curve is subdivided between its anchors.
    ASSERT_GT(points.size(), 4u);
    EXPECT_EQ(points.front(), (*path->nodes())[0]->anchorPoint());
    EXPECT_EQ(points.back(), (*path->nodes())[1]->anchorPoint());
    EXPECT_TRUE(WDPath::create()->flattenedPoints().empty());
}

} // namespace

// Each case is a 10 × 10 square with blur 2 and offset 10 at the given angle. At angle 0 the
// shadow spans x 8 to 22 and y -2 to 12, and joining it with the square gives (0, -2, 22, 14).
TEST(WDPathOutlineTest, StyleBoundsGrowByTheShadow) {
    struct Case {
        double angle;
        gfx::Rect expected;
    };
    const Case cases[] = {
        {0, {0, -2, 22, 14}},        // blurred by 2, pushed 10 to the right
        {M_PI / 2, {-2, 0, 14, 22}}, // pushed 10 up
        {M_PI, {-12, -2, 22, 14}},   // pushed 10 to the left
    };
    for (const Case& c : cases) {
        auto path = WDPath::pathWithRect({0, 0, 10, 10});
        EXPECT_EQ(path->styleBounds(), path->bounds()) << "no shadow, no growth";
        path->setShadow(WDShadow::shadowWithColor(WDColor::blackColor(), 2, 10, float(c.angle)));
        const gfx::Rect grown = path->styleBounds();
        EXPECT_NEAR(grown.minX(), c.expected.minX(), 1e-4) << c.angle;
        EXPECT_NEAR(grown.minY(), c.expected.minY(), 1e-4) << c.angle;
        EXPECT_NEAR(grown.width(), c.expected.width(), 1e-4) << c.angle;
        EXPECT_NEAR(grown.height(), c.expected.height(), 1e-4) << c.angle;
    }
}
