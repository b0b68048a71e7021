/*
 * Turns the four corners of an area drag into the vertices and primitive of each pen type's
 * outline, plus the rectangle the drawing covers. forPenType switches on the type and builds each
 * shape from the start point q0 and the current point q2. Four helpers support it: a float
 * distance, a rotation about a centre, a bounding box, and a unit vector across the drag's
 * diagonal.
 */
#include "engine/AreaShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The distance of two points, in single precision like the drag it measures.
float distance(gfx::Point a, gfx::Point b) {
    // The differences are narrowed to float before squaring, so the length carries float rounding
    // even though points are doubles.
    const float dx = float(b.x - a.x), dy = float(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Standard rotation about centre, counter-clockwise for positive degrees. For example, (2, 1)
// turned 90° about (1, 1) gives about (1, 2).
gfx::Point turned(gfx::Point point, gfx::Point centre, double degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = point.x - centre.x, y = point.y - centre.y;
    return {centre.x + x * c - y * s, centre.y + x * s + y * c};
}

// Reads front(), so points must not be empty. The result's origin is the minimum corner and its
// size is the extent.
gfx::Rect boundingBox(const std::vector<gfx::Point>& points) {
    double x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The unit vector across the diagonal q0 → q2 of the square.
gfx::Point perpendicular(double dx, double dy) {
    // For dx = 3, dy = 4: e = √(1 / (16/9 + 1)) = 0.6, giving (−0.8, 0.6). The y component is
    // never negative.
    if (dx == 0) return {1, 0};
    if (dy == 0) return {0, 1};
    const double e = std::sqrt(1 / (dy * dy / (dx * dx) + 1));
    return {-dy * e / dx, e};
}

} // namespace

AreaShape AreaShape::forPenType(int32_t penType, const std::array<gfx::Point, 4>& quad) {
    const auto& [q0, q1, q2, q3] = quad;
    AreaShape shape;
    switch (penType) {
    case 0:
    case kFreehand:
        return shape;
    case kSquare: {
        // q0 and q2 are opposite corners, so the other two lie half a diagonal (d / 2) from the
        // midpoint along the perpendicular. In the order q0, corner, corner, q2 the strip's two
        // triangles cover the square.
        const double d = distance(q0, q2);
        const gfx::Point mid{(q0.x + q2.x) / 2, (q0.y + q2.y) / 2};
        const gfx::Point u = perpendicular(q2.x - q0.x, q2.y - q0.y);
        shape.vertices = {q0,
                          {mid.x + u.x * d / 2, mid.y + u.y * d / 2},
                          {mid.x - u.x * d / 2, mid.y - u.y * d / 2},
                          q2};
        shape.rect = boundingBox(shape.vertices);
        return shape;
    }
    case kCircle: {
        // The circle is centred on the start point, with the drag length as radius; the four
        // vertices are its bounding square in strip order.
        const double r = distance(q0, q2);
        shape.vertices = {
            {q0.x - r, q0.y - r}, {q0.x + r, q0.y - r}, {q0.x - r, q0.y + r}, {q0.x + r, q0.y + r}};
        shape.inscribedEllipse = true;
        shape.rect = {q0.x - r, q0.y - r, 2 * r, 2 * r};
        return shape;
    }
    case kTriangle:
        // An equilateral triangle centred on q0 with q2 as one vertex.
        shape.vertices = {q2, turned(q2, q0, -120), turned(q2, q0, -240)};
        shape.rect = boundingBox(shape.vertices);
        return shape;
    case kHexagon:
        // Fan centre q0, then q2 and its five 60° turns, then q2 again to close the last triangle:
        // eight vertices, six triangles.
        shape.vertices = {q0, q2};
        for (int step = 1; step <= 5; ++step)
            shape.vertices.push_back(turned(q2, q0, -60.0 * step));
        shape.vertices.push_back(q2);
        shape.primitive = GL_TRIANGLE_FAN;
        shape.rect = boundingBox(shape.vertices);
        return shape;
    default: // the rectangle, the ellipse, and any other type drawn as a rectangle
        // q0, q1, q3, q2 puts the two diagonal corners first and last, which is strip order. Only
        // this branch makes its rect integral.
        shape.vertices = {q0, q1, q3, q2};
        shape.inscribedEllipse = penType == kEllipse;
        shape.rect = boundingBox({q0, q1, q2, q3}).integral();
        return shape;
    }
}
