/*
 * Checks the plain geometry behind the ruler and compasses guides: how turns snap to a step, how a
 * rotation becomes a line y = kx + b and where it crosses the drawing area, where the ruler's
 * centre is placed on that line, how the angle label reads, and how touches near a guide are
 * pulled onto it. Each test feeds fixed numbers to one free function in guides and compares the
 * result with values worked out by hand. Rotations are in radians, and screen y grows downward.
 */
#include "canvas/GuideGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Radians per degree, so the cases can be written in degrees.
constexpr double kDegree = kPi / 180;

// Signed perpendicular distance from p to y = kx + b: the vertical gap divided by sqrt(k² + 1). It
// is positive when p lies below the line on screen (larger y), and it means nothing for a vertical
// line, whose b is infinite.
double distanceFromLine(const guides::RulerLine& line, gfx::Point p) {
    return (p.y - line.k * p.x - line.b) / std::sqrt(line.k * line.k + 1);
}

// Each case is (input degrees, step, expected). Inputs 1.4° or less from a multiple of the step
// land on it, while 43.4° (1.6° from 45°) stays put, so the snap window lies between those two
// values. Negative inputs and inputs past 180° snap the same way, and 45° with a step of 90° is
// left alone.
TEST(GuideGeometryTest, TurnsNearAGuideAngleLandOnIt) {
    struct Case {
        double degrees, step, expected;
    };
    const Case cases[] = {
        {44, 45, 45},  {46.4, 45, 45}, {43.4, 45, 43.4}, {-44, 45, -45},
        {-1.4, 45, 0}, {1.4, 45, 0},   {90.5, 45, 90},   {30, 45, 30},
        {89, 90, 90},  {-91, 90, -90}, {181.4, 90, 180}, {45, 90, 45},
    };
    for (const auto& c : cases) {
        // Prints the input angle next to any failure, since the loop would otherwise hide which
        // case failed.
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(guides::snapRotation(c.degrees * kDegree, c.step * kDegree),
                    c.expected * kDegree, 1e-12);
    }
}

// fingerTurn gives the signed angle from the first vector to the second: turning (1,0) into (0,1)
// is +π/2, and the reverse is −π/2.
TEST(GuideGeometryTest, FingerTurnsAreSignedAndNeverNaN) {
    EXPECT_NEAR(guides::fingerTurn({1, 0}, {0, 1}), kPi / 2, 1e-6);
    EXPECT_NEAR(guides::fingerTurn({0, 1}, {1, 0}), -kPi / 2, 1e-6);
    // A zero-length vector on either side has no direction, so the turn is 0 rather than NaN.
    EXPECT_EQ(guides::fingerTurn({0, 0}, {1, 0}), 0);
    EXPECT_EQ(guides::fingerTurn({1, 0}, {0, 0}), 0);
    // Parallel vectors whose cosine rounds past 1 still give no turn.
    EXPECT_EQ(guides::fingerTurn({3, 1e-9}, {3000, 1e-6}), 0);
    // Opposite vectors turn by π. Only the magnitude is pinned, because the tiny y component could
    // tip the sign either way.
    EXPECT_NEAR(std::fabs(guides::fingerTurn({1, 0}, {-1, 1e-12})), kPi, 1e-6);
}

// Rotations within about 0.008 rad of 0 or π come out exactly horizontal through the centre, with
// k = 0 and b = 384.
TEST(GuideGeometryTest, TheRulerLineIsHorizontalVerticalOrOblique) {
    const gfx::Point c{512, 384};
    for (double r : {0.0, 0.0079, -0.0079, kPi, kPi - 0.005, -kPi}) {
        SCOPED_TRACE(r);
        const auto line = guides::rulerLine(r, c);
        EXPECT_EQ(line.k, 0);
        EXPECT_EQ(line.b, 384);
    }
    // Near ±π/2 and 3π/2 the line is marked vertical, and b is +infinity instead of a huge slope.
    for (double r : {kPi / 2, kPi / 2 + 0.0079, -kPi / 2, 3 * kPi / 2 - 0.005}) {
        SCOPED_TRACE(r);
        const auto line = guides::rulerLine(r, c);
        EXPECT_TRUE(line.isVertical());
        EXPECT_TRUE(std::isinf(line.b) && line.b > 0);
    }
    // At π/4 the slope is tan(π/4) = 1, and b = 384 − 512 = −128.
    const auto oblique = guides::rulerLine(kPi / 4, c);
    EXPECT_NEAR(oblique.k, 1, 1e-12);
    EXPECT_NEAR(oblique.b, -128, 1e-9);
    // y = x − 128 meets the top border at x = 128 and the bottom border at x = 128 + 768 = 896.
    const auto [m0, m1] = guides::lineCrossings(oblique, {1024, 768});
    EXPECT_NEAR(m0.x, 128, 1e-9);
    EXPECT_NEAR(m0.y, 0, 1e-9);
    EXPECT_NEAR(m1.x, 896, 1e-9);
    EXPECT_NEAR(m1.y, 768, 1e-9);
    // A steep falling line crossing the left and top borders.
    const auto [n0, n1] = guides::lineCrossings({-2, 300}, {1024, 768});
    // y = −2x + 300 reaches x = 0 at y = 300 and y = 0 at x = 150; the crossing on the left border
    // comes first.
    EXPECT_EQ(n0, gfx::Point(0, 300));
    EXPECT_EQ(n1, gfx::Point(150, 0));
}

// placeRuler puts the centre on the middle of the chord that the line through the requested point
// cuts from the area. It reports the request's offset from that middle, measured along the line,
// as moveDistance.
TEST(GuideGeometryTest, PlacingKeepsTheRulerOnTheMiddleOfItsChord) {
    const gfx::Size area{1024, 768};
    // Along a horizontal ruler only the scale slides.
    auto along = guides::placeRuler(0, {600, 384}, area);
    // The chord of y = 384 runs from x = 0 to x = 1024, with its middle at 512, so a request at
    // 600 leaves a slide of 600 − 512 = 88.
    EXPECT_EQ(along.center, gfx::Point(512, 384));
    EXPECT_NEAR(along.moveDistance, 88, 1e-9);
    auto across = guides::placeRuler(0, {512, 200}, area);
    EXPECT_EQ(across.center, gfx::Point(512, 200));
    EXPECT_NEAR(across.moveDistance, 0, 1e-9);
    // The middle of the vertical chord is y = 768 / 2 = 384. A request at y = 100 slides by 100 −
    // 384 = −284, signed along increasing y.
    auto vertical = guides::placeRuler(kPi / 2, {300, 100}, area);
    EXPECT_EQ(vertical.center, gfx::Point(300, 384));
    EXPECT_NEAR(vertical.moveDistance, -284, 1e-9);
    // Oblique: the midpoint of the chord through the requested centre.
    auto oblique = guides::placeRuler(kPi / 4, {600, 384}, area);
    // At 45° the line through (600, 384) is y = x − 216. It meets y = 0 at x = 216 and y = 768 at
    // x = 984, so its midpoint is (600, 384) itself.
    EXPECT_NEAR(oblique.center.x, 600, 1e-9);
    EXPECT_NEAR(oblique.center.y, 384, 1e-9);
    // (700, 484) lies on the same line y = x − 216, so the centre stays where it was. The slide is
    // √(100² + 100²).
    auto moved = guides::placeRuler(kPi / 4, {700, 484}, area);
    EXPECT_NEAR(moved.center.x, 600, 1e-9);
    EXPECT_NEAR(moved.center.y, 384, 1e-9);
    EXPECT_NEAR(moved.moveDistance, 100 * std::sqrt(2.0), 1e-9);
}

// The label is 180 minus the rotation in degrees, taken modulo 180: π/4 reads 135, −π/4 reads 45
// and π reads 0. A value just under π has to round to 0, not 180.
TEST(GuideGeometryTest, TheAngleLabelReadsZeroTo179) {
    const std::pair<double, int> cases[] = {
        {0, 0},           {kPi / 4, 135}, {-kPi / 4, 45},  {kPi / 2, 90},     {kPi, 0},
        {1e-9, 0},        {-1e-9, 0},     {kPi - 1e-9, 0}, {3 * kPi / 4, 45}, {-3 * kPi / 4, 135},
        {kPi / 180, 179},
    };
    for (auto [rotation, degrees] : cases) {
        SCOPED_TRACE(rotation);
        EXPECT_EQ(guides::rulerAngleDegrees(rotation), degrees);
    }
    // Sweeps more than two full turns each way in steps of 0.001 to prove that no rotation rounds
    // to a label of 180.
    for (double r = -7; r < 7; r += 0.001)
        ASSERT_LT(guides::rulerAngleDegrees(r), 180) << r;
}

// The ruler is 140 high. A snapped stroke runs 71 from the centre line, one point outside the
// 70-point half-height.
TEST(GuideGeometryTest, AStrokeNearAHorizontalRulerRunsJustOutsideItsEdge) {
    const gfx::Point c{512, 384};
    const auto line = guides::rulerLine(0, c);
    // Starting 60 above the centre line: pulled to 71 above and kept there
    // when the finger crosses below.
    const auto down = guides::rulerSnapTouchDown(line, c, 140, {300, 324});
    ASSERT_TRUE(down.snapped);
    EXPECT_EQ(down.side, -1);
    EXPECT_EQ(down.point, gfx::Point(300, 313));
    // On a horizontal ruler the marker sits exactly on the stroke point.
    EXPECT_EQ(down.marker, down.point);
    // rulerFollow keeps the side chosen at touch-down. The finger at y = 500 is below the line,
    // yet the stroke stays at 384 − 71 = 313.
    EXPECT_EQ(guides::rulerFollow(line, c, 140, down.side, {350, 500}), gfx::Point(350, 313));
    // Below the line, and a touch a ruler's height away is free.
    EXPECT_EQ(guides::rulerSnapTouchDown(line, c, 140, {10, 450}).point, gfx::Point(10, 455));
    // A touch exactly 140 away stays free. Its point comes back unchanged, but a side is still
    // reported.
    const auto free = guides::rulerSnapTouchDown(line, c, 140, {300, 384 - 140});
    EXPECT_FALSE(free.snapped);
    EXPECT_EQ(free.point, gfx::Point(300, 244));
    EXPECT_EQ(free.side, -1);
}

// At π/6 the unit normal n = (−k, 1)/√(k² + 1) points toward larger y. A touch 100 along n gives
// side +1 and a point 71 from the line.
TEST(GuideGeometryTest, ObliqueAndVerticalRulersSnapToTheTouchDownSide) {
    const gfx::Point c{512, 384};
    const auto line = guides::rulerLine(kPi / 6, c);
    // 100 from the line on its lower side.
    const double norm = std::sqrt(line.k * line.k + 1);
    const gfx::Point n{-line.k / norm, 1 / norm};
    const gfx::Point t{400 + 100 * n.x, line.k * 400 + line.b + 100 * n.y};
    const auto down = guides::rulerSnapTouchDown(line, c, 140, t);
    ASSERT_TRUE(down.snapped);
    EXPECT_EQ(down.side, 1);
    EXPECT_NEAR(distanceFromLine(line, down.point), 71, 1e-9);
    // The finger wanders to the far side: the stroke stays on its own side.
    const auto later = guides::rulerFollow(line, c, 140, down.side, {700, 100});
    EXPECT_NEAR(distanceFromLine(line, later), 71, 1e-9);
    EXPECT_NEAR((later.x - 700) * n.y - (later.y - 100) * n.x, 0, 1e-9); // moved along n only
    // 150 along the normal is beyond the 140 snap distance.
    EXPECT_FALSE(
        guides::rulerSnapTouchDown(line, c, 140, {t.x + 50 * n.x, t.y + 50 * n.y}).snapped);

    // The vertical line x = 512 has no usable k, so distances are measured horizontally. A touch
    // at x = 450 is on the left (side −1) and snaps to 512 − 71 = 441.
    const auto vertical = guides::rulerLine(kPi / 2, c);
    const auto left = guides::rulerSnapTouchDown(vertical, c, 140, {450, 90});
    ASSERT_TRUE(left.snapped);
    EXPECT_EQ(left.side, -1);
    EXPECT_EQ(left.point, gfx::Point(441, 90));
    // Unlike the horizontal case, the vertical marker sits at 512 − 69, two points nearer the line
    // than the stroke.
    EXPECT_EQ(left.marker, gfx::Point(443, 90));
    // Following only moves the point sideways: y comes from the finger, and x stays at 441.
    EXPECT_EQ(guides::rulerFollow(vertical, c, 140, -1, {900, 20}), gfx::Point(441, 20));
    EXPECT_FALSE(guides::rulerSnapTouchDown(vertical, c, 140, {512 + 140, 90}).snapped);
}

// With radius 90, a touch 39 beyond the rim (129 from the centre) snaps and one 40 beyond does
// not. A touch inside the disc is pushed out to the rim along the ray from the centre, so (500,
// 390) becomes (500, 310).
TEST(GuideGeometryTest, StrokesNearTheCompassesRimRunOnIt) {
    const gfx::Point c{500, 400};
    const auto onRim = guides::compassesSnapTouchDown(c, 90, {500 + 129, 400});
    ASSERT_TRUE(onRim);
    EXPECT_EQ(*onRim, gfx::Point(590, 400));
    EXPECT_FALSE(guides::compassesSnapTouchDown(c, 90, {500 + 130, 400}));
    EXPECT_FALSE(guides::compassesSnapTouchDown(c, 90, {500, 400 - 200}));
    const auto inside = guides::compassesSnapTouchDown(c, 90, {500, 390});
    ASSERT_TRUE(inside);
    EXPECT_EQ(*inside, gfx::Point(500, 310));
    // At the exact centre the ray has no direction, so the only requirement is some point on the
    // rim.
    const auto atCentre = guides::compassesSnapTouchDown(c, 90, c);
    ASSERT_TRUE(atCentre);
    EXPECT_NEAR(std::hypot(atCentre->x - c.x, atCentre->y - c.y), 90, 1e-9);

    // Far away, the stroke stays on the rim in the finger's direction.
    const auto far = guides::compassesFollow(c, 90, {500 + 3000, 400 + 4000}, {590, 400});
    // The finger's direction (3000, 4000) has unit vector (0.6, 0.8), so the rim point is (500 +
    // 54, 400 + 72).
    EXPECT_NEAR(far.x, 554, 1e-9);
    EXPECT_NEAR(far.y, 472, 1e-9);
    // With the finger on the centre there is no direction, so the previous point, given as the
    // last argument, comes back.
    EXPECT_EQ(guides::compassesFollow(c, 90, c, {554, 472}), gfx::Point(554, 472));
}

// Insets are passed as top, left, bottom, right. x is kept within [10, 1024 − 40 = 984], and y
// within [20, 768 − 30 = 738].
TEST(GuideGeometryTest, ClampingUsesTheAreaLessItsInsets) {
    const gfx::Size area{1024, 768};
    EXPECT_EQ(guides::clampToInsetArea({-5, 900}, area, 20, 10, 30, 40), gfx::Point(10, 738));
    EXPECT_EQ(guides::clampToInsetArea({2000, 5}, area, 20, 10, 30, 40), gfx::Point(984, 20));
    EXPECT_EQ(guides::clampToInsetArea({300, 300}, area, 20, 10, 30, 40), gfx::Point(300, 300));
}

} // namespace
