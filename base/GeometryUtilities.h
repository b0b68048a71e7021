#pragma once

// Small geometry helpers; nothing here assumes a y direction.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"

// The point scaled to length 1 (length taken in 32-bit floats); a zero or
// not-a-number length leaves the point unchanged.
[[nodiscard]] gfx::Point normalizePoint(gfx::Point p);
[[nodiscard]] gfx::Rect rectCenteredAtPoint(gfx::Point center, float width, float height);
// The smallest rectangle holding both the rectangle and the point.
[[nodiscard]] gfx::Rect rectIncludingPoint(const gfx::Rect& rect, gfx::Point p);
[[nodiscard]] bool pointsAreCollinear(gfx::Point a, gfx::Point b, gfx::Point c);
// Interface orientations: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
[[nodiscard]] gfx::AffineTransform transformForInterfaceOrientation(int orientation);

// The path scaled and rotated about the centre of its bounding box, that
// centre placed at (x, y).
[[nodiscard]] gfx::Path transformPathAboutCenter(const gfx::Path& path, double scale, double angle,
                                                 double x, double y);

// Rises from 0 at t = 0 to 1 at t = 1 with zero slope at both ends.
[[nodiscard]] float sineEase(float t);
