/*
 * Pure geometry for the ruler and compasses guides in view coordinates. It snaps rotations,
 * measures a two-finger turn and describes the ruler's centre line as y = k·x + b, with separate
 * horizontal and vertical cases. It also centres the ruler on its chord through the area and
 * labels its angle. Finally it moves stroke points beside the ruler or onto the compasses' rim. No
 * function keeps state, so the guide views and the canvas can call them in any order.
 */
#include "canvas/GuideGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace guides {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSnapTolerance = kPi / 120; // 1.5°
constexpr double kLineTolerance = 0.008;

bool near(double r, double period) {
    // fmod keeps the sign of r, so the absolute value is the distance past the lower multiple, and
    // period − a the distance to the next. For r = 3.14 and period π, π − 3.14 ≈ 0.0016 counts as
    // near.
    const double a = std::fabs(std::fmod(r, period));
    return a < kLineTolerance || period - a < kLineTolerance;
}

bool isHorizontal(double r) { return near(r, kPi); }
// Horizontal wins, so multiples of π are horizontal and only odd multiples of π/2 are vertical.
bool isVerticalRotation(double r) { return !isHorizontal(r) && near(r, kPi / 2); }

} // namespace

double snapRotation(double x, double step) {
    // trunc rounds toward zero, so for negative x the multiple beyond it is q − 1. With step π/4
    // and x = 0.78, step − a ≈ 0.0054 is within 1.5°, giving π/4.
    const double q = std::trunc(x / step);
    const double a = std::fabs(std::fmod(x, step));
    if (a < kSnapTolerance) return q * step;
    if (step - a < kSnapTolerance) return (x > 0 ? q + 1 : q - 1) * step;
    return x;
}

double fingerTurn(gfx::Point v, gfx::Point w) {
    const double lengths = std::hypot(v.x, v.y) * std::hypot(w.x, w.y);
    if (!(lengths > 0) || !std::isfinite(lengths)) return 0;
    // The cosine is narrowed to float and then clamped to [−1, 1], so acos stays defined.
    const auto cosine = static_cast<float>((v.x * w.x + v.y * w.y) / lengths);
    const double theta = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    // The cross product's sign gives the direction: v = (1, 0) and w = (0, 1) give +π/2.
    return (v.x * w.y - v.y * w.x > 0 ? 1 : -1) * theta;
}

bool RulerLine::isVertical() const { return std::isinf(k); }

RulerLine rulerLine(double r, gfx::Point c) {
    if (isHorizontal(r)) return {0, c.y};
    if (isVerticalRotation(r)) {
        const double infinity = std::numeric_limits<double>::infinity();
        return {infinity, infinity};
    }
    // b makes the line pass through the centre.
    const double k = std::tan(r);
    return {k, c.y - k * c.x};
}

std::pair<gfx::Point, gfx::Point> lineCrossings(const RulerLine& line, gfx::Size area) {
    const double k = line.k, b = line.b, W = area.width, H = area.height;
    gfx::Point m0, m1;
    // A negative b means k > 0 here: the line enters at the bottom edge and leaves at the top, or
    // at the right edge when the top crossing is beyond W. With k = 1, b = −10, W = 100 and H =
    // 50: (10, 0) and (60, 50).
    if (b < 0) {
        m0 = {-b / k, 0};
        m1 = (H - b) / k <= W ? gfx::Point{(H - b) / k, H} : gfx::Point{W, k * W + b};
    } else {
        // If b is within [0, H] the line enters at the left edge; otherwise it enters at the top.
        m0 = b <= H ? gfx::Point{0, b} : gfx::Point{(H - b) / k, H};
        if (0 <= -b / k && -b / k <= W)
            m1 = {-b / k, 0};
        else if (0 <= k * W + b && k * W + b <= H)
            m1 = {W, k * W + b};
        else
            m1 = {(H - b) / k, H};
    }
    return {m0, m1};
}

RulerPlacement placeRuler(double r, gfx::Point c, gfx::Size area) {
    gfx::Point center;
    if (isHorizontal(r)) {
        center = {area.width / 2, c.y};
    } else if (isVerticalRotation(r)) {
        center = {c.x, area.height / 2};
    } else {
        const auto [m0, m1] = lineCrossings(rulerLine(r, c), area);
        center = {(m0.x + m1.x) / 2, (m0.y + m1.y) / 2};
    }
    // The requested offset from the chosen centre, projected onto the ruler's direction (cos r,
    // sin r).
    return {center, (c.x - center.x) * std::cos(r) + (c.y - center.y) * std::sin(r)};
}

int rulerAngleDegrees(double rotation) {
    // Folds the rotation into [0, π) and counts back from 180. π/4 gives 135, and a horizontal
    // ruler gives 180, which is reported as 0.
    double g = std::fmod(rotation, kPi);
    if (g < 0) g += kPi;
    const int n = static_cast<int>(static_cast<float>((kPi - g) * 180 / kPi));
    return n >= 180 ? 0 : n;
}

RulerSnap rulerSnapTouchDown(const RulerLine& line, gfx::Point c, double h, gfx::Point t) {
    RulerSnap snap;
    snap.point = snap.marker = t;
    // The stroke runs one point beyond the ruler's edge.
    const double out = h / 2 + 1;
    if (line.isVertical()) {
        snap.side = t.x > c.x ? 1 : -1;
        if (std::fabs(t.x - c.x) < h) {
            snap.snapped = true;
            snap.point.x = c.x + snap.side * out;
            snap.marker = {snap.point.x - 2 * snap.side, snap.point.y};
        }
        return snap;
    }
    const double norm = std::sqrt(line.k * line.k + 1);
    // The signed vertical offset from the line; dividing by √(k² + 1) turns it into the
    // perpendicular distance.
    const double delta = t.y - line.k * t.x - line.b;
    snap.side = delta > 0 ? 1 : -1;
    const double dist = std::fabs(delta) / norm;
    if (dist < h) {
        snap.snapped = true;
        if (line.k != 0) {
            // Moves along the line's unit normal until the perpendicular distance is out, on the
            // same side.
            snap.point.x += snap.side * line.k * (dist - out) / norm;
            snap.point.y -= snap.side * (dist - out) / norm;
        } else {
            snap.point.y = c.y + snap.side * out;
        }
        snap.marker = snap.point;
    }
    return snap;
}

gfx::Point rulerFollow(const RulerLine& line, gfx::Point c, double h, int side, gfx::Point t) {
    const double out = h / 2 + 1;
    if (line.isVertical()) return {c.x + side * out, t.y};
    if (line.k == 0) return {t.x, c.y + side * out};
    const double norm = std::sqrt(line.k * line.k + 1);
    const gfx::Point n{-line.k / norm, 1 / norm};
    const double sigma = (t.y - line.k * t.x - line.b) / norm;
    // Shifts along the normal so the signed distance becomes side × out, keeping the position
    // along the line. For k = 1, b = 0, h = 20, side 1 and touch (0, 0), the result is about
    // (−7.78, 7.78).
    const double shift = side * out - sigma;
    return {t.x + shift * n.x, t.y + shift * n.y};
}

std::optional<gfx::Point> compassesSnapTouchDown(gfx::Point c, double radius, gfx::Point t) {
    const double length = std::hypot(t.x - c.x, t.y - c.y);
    // The negated test also refuses a NaN length.
    if (!(length < radius + 40)) return std::nullopt;
    // At the very centre there is no direction: start at the rim's right.
    if (length == 0) return gfx::Point{c.x + radius, c.y};
    return gfx::Point{c.x + radius * (t.x - c.x) / length, c.y + radius * (t.y - c.y) / length};
}

gfx::Point compassesFollow(gfx::Point c, double radius, gfx::Point t, gfx::Point previous) {
    const double length = std::hypot(t.x - c.x, t.y - c.y);
    // Zero and NaN lengths both keep the previous point.
    if (!(length > 0)) return previous;
    return {c.x + radius * (t.x - c.x) / length, c.y + radius * (t.y - c.y) / length};
}

gfx::Point clampToInsetArea(gfx::Point p, gfx::Size area, double top, double left, double bottom,
                            double right) {
    const auto clampFloat = [](double v, double low, double high) {
        // Compared in float but answered in double: either the bound or the original value. If low
        // exceeds high, low wins.
        const auto f = static_cast<float>(v);
        if (f < static_cast<float>(low)) return low;
        if (f > static_cast<float>(high)) return high;
        return v;
    };
    return {clampFloat(p.x, left, area.width - right), clampFloat(p.y, top, area.height - bottom)};
}

} // namespace guides
