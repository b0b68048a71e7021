/*
 * Point, rectangle, path and easing helpers. Distances go through distance32, which works in
 * 32-bit floats and turns a not-a-number result into 0.
 */
#include "base/GeometryUtilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float distance32(gfx::Point a, gfx::Point b) {
    const auto dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // A NaN length, which comes from NaN coordinates, becomes 0. normalizePoint then treats it as
    // no length, and pointsAreCollinear treats it as a zero side.
    return std::isnan(d) ? 0.0f : d;
}

} // namespace

gfx::Point normalizePoint(gfx::Point p) {
    const float length = distance32(p, {});
    if (length == 0) return p;
    const float scale = 1.0f / length;
    return {p.x * scale, p.y * scale};
}

gfx::Rect rectCenteredAtPoint(gfx::Point center, float width, float height) {
    return {center.x - width * 0.5, center.y - height * 0.5, width, height};
}

gfx::Rect rectIncludingPoint(const gfx::Rect& rect, gfx::Point p) {
    const auto x0 = static_cast<float>(std::min(rect.minX(), p.x));
    const auto y0 = static_cast<float>(std::min(rect.minY(), p.y));
    const auto x1 = static_cast<float>(std::max(rect.maxX(), p.x));
    const auto y1 = static_cast<float>(std::max(rect.maxY(), p.y));
    // The corners are rounded to floats. Uniting with the original rectangle afterwards keeps that
    // rounding from cutting off any part of it.
    return gfx::Rect{x0, y0, static_cast<double>(x1) - x0, static_cast<double>(y1) - y0}.unionWith(
        rect);
}

bool pointsAreCollinear(gfx::Point a, gfx::Point b, gfx::Point c) {
    float d[3] = {distance32(a, b), distance32(b, c), distance32(a, c)};
    std::sort(d, d + 3);
    // The points count as collinear when the two shortest distances add up to the longest within
    // 0.0001. For (0,0), (1,1) and (2,2) the sides are about 1.414, 1.414 and 2.828, so the answer
    // is true. The tolerance is absolute and does not scale with size.
    return std::fabs(d[0] + d[1] - d[2]) < 0.0001f;
}

gfx::AffineTransform transformForInterfaceOrientation(int orientation) {
    // Orientation 1 and any unknown value fall through to the identity.
    switch (orientation) {
    case 2:
        return gfx::AffineTransform::identity().rotated(std::numbers::pi);
    case 3:
        return gfx::AffineTransform::identity().rotated(std::numbers::pi / 2);
    case 4:
        return gfx::AffineTransform::identity().rotated(-std::numbers::pi / 2);
    default:
        return gfx::AffineTransform::identity();
    }
}

gfx::Path transformPathAboutCenter(const gfx::Path& path, double scale, double angle, double x,
                                   double y) {
    const gfx::Rect box = path.boundingBox();
    // A path whose bounding box is null, such as an empty path, comes back unchanged.
    if (box.isNull()) return path;
    const gfx::AffineTransform transform = gfx::AffineTransform::translation(x, y)
                                               .rotated(angle)
                                               .scaled(scale, scale)
                                               .translated(-box.midX(), -box.midY());
    return path.transformed(transform);
}

float sineEase(float t) {
    // π·t is formed with the double π and only then rounded to a float.
    const auto angle = static_cast<float>(std::numbers::pi * t);
    const auto shifted = static_cast<float>(angle - std::numbers::pi / 2);
    // For example, t = 0 gives sin(-π/2) = -1 and so 0, t = 0.5 gives 0.5, and t = 1 gives 1.
    return (std::sin(shifted) + 1.0f) / 2.0f;
}
