#pragma once

// The maths of the ruler and compasses guides, kept apart from their views so
// that the canvas can pull a stroke onto a guide with the same rules the
// guides use to show themselves. Coordinates are the main view's (y down).

#include "platform/gfx/Geometry.h"

#include <optional>
#include <utility>

namespace guides {

// Turns closer than 1.5° to a multiple of `step` land on it.
[[nodiscard]] double snapRotation(double radians, double step);

// The signed turn from finger vector v to w: positive counter-clockwise in
// y-up terms (v × w > 0). A zero-length vector gives no turn; the arc-cosine's
// argument is clamped so rounding never gives NaN.
[[nodiscard]] double fingerTurn(gfx::Point v, gfx::Point w);

// A ruler's centre line y = k·x + b. Within 0.008 rad of horizontal k = 0 and
// b = the centre's y; of vertical, k = b = +∞.
struct RulerLine {
    double k = 0;
    double b = 0;
    [[nodiscard]] bool isVertical() const;
};
[[nodiscard]] RulerLine rulerLine(double rotation, gfx::Point center);

// Where an oblique line crosses the border of a W × H area, the left one
// first.
[[nodiscard]] std::pair<gfx::Point, gfx::Point> lineCrossings(const RulerLine& line,
                                                              gfx::Size area);

// The ruler's new centre for a requested one: it spans the area along its
// line, so it stays on the middle of its chord, and the motion along the line
// becomes the tick scale's shift.
struct RulerPlacement {
    gfx::Point center;
    double moveDistance = 0;
};
[[nodiscard]] RulerPlacement placeRuler(double rotation, gfx::Point requested, gfx::Size area);

// The angle label's number: the line's direction in whole degrees, 0…179.
[[nodiscard]] int rulerAngleDegrees(double rotation);

// Snapping a stroke's touch-down to a ruler of height h. `side` is +1 below
// (or right of) the centre line and −1 above (left); it is reported even
// when the touch is too far to snap.
struct RulerSnap {
    bool snapped = false;
    int side = -1;
    gfx::Point point;  // where the stroke starts
    gfx::Point marker; // where the ruler marks it (2 nearer a vertical line)
};
[[nodiscard]] RulerSnap rulerSnapTouchDown(const RulerLine& line, gfx::Point center, double height,
                                           gfx::Point touch);
// A later sample of a snapped stroke: projected onto the centre line, then
// moved h/2 + 1 out to the stored side, whichever side the finger is on now.
[[nodiscard]] gfx::Point rulerFollow(const RulerLine& line, gfx::Point center, double height,
                                     int side, gfx::Point touch);

// Snapping to the compasses' rim of radius R: a touch-down nearer than R + 40
// to the centre lands on the rim; otherwise nothing.
[[nodiscard]] std::optional<gfx::Point> compassesSnapTouchDown(gfx::Point center, double radius,
                                                               gfx::Point touch);
// A later sample lands on the rim in the finger's direction; a sample exactly
// at the centre has none and keeps the previous point.
[[nodiscard]] gfx::Point compassesFollow(gfx::Point center, double radius, gfx::Point touch,
                                         gfx::Point previous);

// A point clamped into an area less insets, compared in single precision.
[[nodiscard]] gfx::Point clampToInsetArea(gfx::Point p, gfx::Size area, double top, double left,
                                          double bottom, double right);

} // namespace guides
