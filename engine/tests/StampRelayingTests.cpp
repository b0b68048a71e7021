// The operations nothing calls yet: re-laying through the key stamps, the
// wet pass from a zero remainder, and drawing the last lay again.

#include "GLTestSupport.h"
#include "StrokeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace stroketest;

// Three anchors form a peak at (4, 8). averayPoints moves only the inner one, and the test expects
// it pulled halfway down to (4, 4) with x unchanged.
TEST(StampRelaying, AverayPointsSmoothsInnerAnchorsAndSetsTheirHandles) {
    WDNodeList nodes;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {4, 8}, {8, 0}})
        nodes.push_back(WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(x, y, 0)));
    WDPath::averayPoints(nodes);
    EXPECT_FLOAT_EQ(nodes[1]->anchorPoint()->y(), 4);
    EXPECT_FLOAT_EQ(nodes[1]->anchorPoint()->x(), 4);
    // Handles run along the line from the previous to the next anchor, a
    // third of each neighbour's distance.
    EXPECT_NEAR(nodes[1]->inPoint()->x(), 4 - std::sqrt(32.0) / 3, 1e-5);
    // The in handle keeps y at 4, so it runs parallel to the line from (0, 0) to (8, 0). Its
    // length, sqrt(32)/3 ≈ 1.89, is a third of the distance from (0, 0) to the moved anchor (4,
    // 4).
    EXPECT_FLOAT_EQ(nodes[1]->inPoint()->y(), 4);
    EXPECT_NEAR(nodes[1]->outPoint()->x(), 4 + std::sqrt(32.0) / 3, 1e-5);
    // Two nodes have no inner anchor, so this call must leave the last anchor exactly where it
    // was.
    WDNodeList two(nodes.begin(), nodes.begin() + 2);
    const auto before = *two[1]->anchorPoint();
    WDPath::averayPoints(two);
    EXPECT_TRUE(two[1]->anchorPoint()->isEqual(before));
}

// A 20 px run with weight 10 and spacing 0.5 flattens into five keys, one every 5 px counting both
// ends. fractFrom re-lays keys 0 to 4 at a 2.5 px step, with every size at the weight and every
// angle at 0 despite rotationalScatter 1.
TEST(StampRelaying, FractFromLaysUnscatteredStampsAlongTheKeys) {
    auto path = makePath(
        {{0, 0, 1}, {20, 0, 1}},
        makeBrush({.weight = 10, .intensity = 0.5f, .spacing = 0.5f, .rotationalScatter = 1}));
    WDRandom random(1);
    path->kflatten(random);
    ASSERT_EQ(path->kpoints()->size(), 5u);
    const auto polyline = path->kflattenedPointsFromIndex(0, 4);
    ASSERT_GE(polyline.size(), 2u);
    EXPECT_FLOAT_EQ(polyline.front()->z(), 0.5f) << "the key's alpha rides as z";
    std::vector<gfx::Point> points;
    WDStrokeNumbers sizes, angles, alphas;
    path->fractFrom(0, 4, 2.5, points, sizes, angles, alphas);
    ASSERT_FALSE(points.empty());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].y, 0, 1e-9);
        EXPECT_FLOAT_EQ(sizes[i], 10);
        EXPECT_FLOAT_EQ(angles[i], 0) << "no random turn";
    }
    EXPECT_NEAR(points[1].x - points[0].x, 2.5, 1e-4);
    // Indices past the five keys give an empty polyline instead of stamps.
    EXPECT_TRUE(path->kflattenedPointsFromIndex(5, 9).empty());
}

class StampRedraw : public gltest::GLTest {};

// Weight 4 and spacing 1 give 4 px steps, so the run from x 2 to x 22 holds six stamps. paintAgain
// redraws that last lay and must report paint's rectangle.
TEST_F(StampRedraw, PaintAgainAndTheWetPassFromZero) {
    gltest::Target target(*tool, 32, 32);
    target.clear({0, 0, 0, 0});
    tool->getShader("brush")->use();
    auto brush = makeBrush({.weight = 4, .spacing = 1});
    brush->setIsWetBrush(true);
    auto path = makePath({{2, 2, 1}, {22, 2, 1}}, brush);
    WDRandom random(1);
    const gfx::Rect first = path->paint(random);
    EXPECT_EQ(path->paintAgain(), first);
    path->setRemainder(3);
    // wetPaintClear starts the dry remainder at 0 and keeps the polyline
    // unless asked to clear it.
    path->wetPaintClear(random, false);
    EXPECT_FLOAT_EQ(path->remainder(), 0);
    EXPECT_FALSE(brush->flattenedPoints().empty());
    EXPECT_EQ(path->stampPoints()->size(), 6u);
    path->wetPaintClear(random, true);
    EXPECT_TRUE(brush->flattenedPoints().empty());
    EXPECT_TRUE(path->wetPaint(random).isZero()) << "no polyline left";
}

} // namespace

namespace {

using namespace stroketest;

// One node gives one key: alpha 0.01 from intensity 0.005, angle 0, size 40. A 10 px run at weight
// 40 and spacing 0.1 gets three keys, at 0, 4 and 8 px. A second mflatten must keep the same key
// list object.
TEST(StampRelaying, MflattenFillsTheKeysOnceWithADabOrTheKeyLay) {
    auto brush = makeBrush({.weight = 40, .intensity = 0.005f, .spacing = 0.1f});
    auto dab = makePath({{3, 4, 1}}, brush);
    WDRandom random(1);
    dab->mflatten(random);
    ASSERT_EQ(dab->kpoints()->size(), 1u);
    EXPECT_FLOAT_EQ(dab->kalphas()->front(), 0.01f);
    EXPECT_FLOAT_EQ(dab->kangles()->front(), 0);
    EXPECT_FLOAT_EQ(dab->ksizes()->front(), 40);
    auto run = makePath({{0, 0, 1}, {10, 0, 1}}, brush);
    run->mflatten(random);
    EXPECT_EQ(run->kpoints()->size(), 3u);
    const auto keys = run->kpoints();
    run->mflatten(random);
    EXPECT_EQ(run->kpoints(), keys) << "filled once";
}

class SmoothPaint : public gltest::GLTest {};

// skflatten leaves 11 smooth points. smoothPaint(4) draws from the head and drops four points and
// four pressures together, leaving 7. A count of 0 draws nothing.
TEST_F(SmoothPaint, DrawsAndConsumesTheSmoothHeadWithItsPressures) {
    gltest::Target target(*tool, 32, 32);
    target.clear({0, 0, 0, 0});
    tool->getShader("brush")->use();
    auto path = makePath({{0, 0, 1}, {10, 0, 1}}, makeBrush({.weight = 4, .spacing = 1}));
    WDRandom random(1);
    path->skflatten(random);
    ASSERT_EQ(path->smoothPoints()->size(), 11u);
    EXPECT_FALSE(path->smoothPaint(4).isZero());
    EXPECT_EQ(path->smoothPoints()->size(), 7u);
    EXPECT_EQ(path->smoothPressures()->size(), 7u);
    EXPECT_TRUE(path->smoothPaint(0).isZero());
}

} // namespace

namespace {

using namespace stroketest;

// Pressure runs from 0 to 1 along the run. paint must come first so that the dry pass's pressures
// are on the polyline. A last size under 10 from a weight of 20 means the last pressure is above
// 0.5.
TEST_F(StampRedraw, TheWetPassSeesTheDryPassPressures) {
    gltest::Target target(*tool, 32, 32);
    tool->getShader("brush")->use();
    auto brush = makeBrush({.weight = 20, .spacing = 0.5f, .weightDynamics = 1});
    brush->setIsWetBrush(true);
    auto path = makePath({{0, 0, 0}, {30, 0, 1}}, brush);
    WDRandom random(1);
    path->paint(random);
    path->wetPaint(random);
    // With a positive weight dynamic the wet pass shrinks as the pressure
    // grows, W × (1 − p): the pressures travel with the brush's polyline.
    const auto& sizes = *path->stampSizes();
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_FLOAT_EQ(sizes.front(), 20) << "pressure 0 at the start";
    EXPECT_LT(sizes.back(), 10) << "pressure near 1 at the end";
}

} // namespace
