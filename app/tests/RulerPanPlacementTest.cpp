#include "app/RulerPanPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(RulerPanPlacement, TheRulerStaysOnTheMiddleOfItsLineOnTheScreen) {
    const gfx::Size area{1024, 768};
    const gfx::Point start{512, 384};
    const double h = std::sqrt(0.5) * 16;
    struct Case {
        double rotation;
        gfx::Point dragged;
        gfx::Point center;
        double moveDistance;
    };
    const Case cases[] = {
        // Level: slides up and down only; the sideways motion shifts the ticks.
        {0, {600, 300}, {512, 300}, 88},
        // Upright, both ways round.
        {kPi / 2, {600, 300}, {600, 384}, -84},
        {4.71238898038469, {400, 300}, {400, 384}, -84},
        // 45°: through the middle, and below it (leaving by the bottom edge).
        {kPi / 4, {512, 384}, {512, 384}, 0},
        {kPi / 4, {300, 500}, {284, 484}, 2 * h},
        // 135°: the line's ends at x = 0 and y = 0.
        {3 * kPi / 4, {512, 384}, {448, 448}, -64 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const RulerPanPlacement placed = rulerPanPlacement(c.rotation, c.dragged, start, area);
        EXPECT_NEAR(placed.center.x, c.center.x, 1e-9);
        EXPECT_NEAR(placed.center.y, c.center.y, 1e-9);
        EXPECT_NEAR(placed.moveDistance, c.moveDistance, 1e-9);
    }
}

} // namespace
