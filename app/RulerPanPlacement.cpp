/*
 * Places the main screen's ruler during a pan. At angle 0 it keeps the ruler centred across the
 * width, and at a quarter or three-quarter turn centred down the height. At any other angle it
 * finds where the ruler's line through the dragged centre crosses the screen's edges and puts the
 * ruler at the middle of that chord. The distance it reports is the dragged centre's offset along
 * the line.
 */
#include "app/RulerPanPlacement.h"

#include <cmath>

namespace {

// π/2 and 3π/2; `rulerPanPlacement` compares the rotation with these for exact equality.
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kThreeQuarterTurn = 4.71238898038469;

// The two points where the line y = k·x + b leaves the rectangle (0, 0)-(W, H).
std::pair<gfx::Point, gfx::Point> endPoints(double k, double b, double W, double H) {
    // With k = 1, b = -100, W = 1024, H = 768: the line leaves y = 0 at (100, 0); xAt(768) = 868 ≤
    // W, so the ends are (100, 0) and (868, 768).
    auto xAt = [&](double y) { return (y - b) / k; };
    auto yAt = [&](double x) { return k * x + b; };
    if (b < 0) {
        const gfx::Point first{xAt(0), 0};
        const double xh = xAt(H);
        return {first, xh <= W ? gfx::Point{xh, H} : gfx::Point{W, yAt(W)}};
    }
    const double x0 = xAt(0);
    if (x0 >= 0 && x0 <= W) return {{0, b}, {x0, 0}};
    const double yw = yAt(W);
    return {{0, b}, yw >= 0 && yw <= H ? gfx::Point{W, yw} : gfx::Point{xAt(H), H}};
}

} // namespace

RulerPanPlacement rulerPanPlacement(double rotation, gfx::Point dragged, gfx::Point start,
                                    gfx::Size area) {
    const double W = area.width, H = area.height;
    // Level ruler: x is pinned to the screen's middle, y follows the finger, and the horizontal
    // drag becomes the shift.
    if (rotation == 0) return {{W / 2, dragged.y}, dragged.x - start.x};
    if (rotation == kQuarterTurn || rotation == kThreeQuarterTurn)
        return {{dragged.x, H / 2}, dragged.y - start.y};
    // The line through the dragged centre at slope tan(rotation), as y = k·x + b.
    const double k = std::tan(rotation);
    const double b = dragged.y - k * dragged.x;
    const auto [p, q] = endPoints(k, b, W, H);
    const gfx::Point c{(p.x + q.x) / 2, (p.y + q.y) / 2};
    // The offset from the dragged centre to the chord's middle, projected on (sin, cos). Its sign
    // flips above a quarter turn.
    const double along =
        (c.x - dragged.x) * std::sin(rotation) + (c.y - dragged.y) * std::cos(rotation);
    return {c, rotation > kQuarterTurn ? along : -along};
}
