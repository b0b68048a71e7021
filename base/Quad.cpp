/*
 * Builds four-corner quads from coordinates or rectangles, optionally passing each corner through
 * an affine transform, and measures their axis-aligned bounds. quadWithRect fixes the corner
 * order, and quadWithRectTransformed relies on it.
 */
#include "base/Quad.h"

#include <algorithm>
#include <limits>

Quad quadMake(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
              double y3) {
    return Quad{{gfx::Point{x0, y0}, gfx::Point{x1, y1}, gfx::Point{x2, y2}, gfx::Point{x3, y3}}};
}

Quad quadWithRect(const gfx::Rect& rect) {
    return quadMake(rect.minX(), rect.minY(), rect.maxX(), rect.minY(), rect.maxX(), rect.maxY(),
                    rect.minX(), rect.maxY());
}

Quad quadWithRectTransformed(const gfx::Rect& rect, const gfx::AffineTransform& transform) {
    Quad quad = quadWithRect(rect);
    // Each corner is transformed separately, so a rotation gives a quad that is no longer
    // axis-aligned.
    for (auto& corner : quad.corners)
        corner = transform.apply(corner);
    return quad;
}

gfx::Rect quadBoundingRect(const Quad& quad) {
    // Every finite corner replaces these extreme starting values; corners with x of 1 and 4 give
    // minX 1 and a width of 3.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = -std::numeric_limits<float>::max(), maxY = maxX;
    for (const auto& corner : quad.corners) {
        const auto x = static_cast<float>(corner.x), y = static_cast<float>(corner.y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
