#pragma once

// The four corners of a possibly transformed rectangle, in order around it.

#include <array>

#include "platform/gfx/Geometry.h"

struct Quad {
    std::array<gfx::Point, 4> corners;

    friend constexpr bool operator==(const Quad&, const Quad&) = default;
};

[[nodiscard]] Quad quadMake(double x0, double y0, double x1, double y1, double x2, double y2,
                            double x3, double y3);
// (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY).
[[nodiscard]] Quad quadWithRect(const gfx::Rect& rect);
[[nodiscard]] Quad quadWithRectTransformed(const gfx::Rect& rect,
                                           const gfx::AffineTransform& transform);
// The bounding rectangle of the corners, found in 32-bit floats.
[[nodiscard]] gfx::Rect quadBoundingRect(const Quad& quad);
