/*
 * Geometry for the drawing code, kept in doubles. A Rect stores a signed size, and every edge
 * accessor goes through standardized(), so a negative width or height reads as the same area
 * flipped. The null rectangle, with an infinite origin, marks "no area": intersection returns it
 * for disjoint inputs, union skips it, and most other operations pass it through unchanged. An
 * AffineTransform maps points; concat applies this transform first and its argument second, and
 * translated, scaled and rotated put their step before this transform.
 */
#pragma once

// Points, sizes, rectangles and affine transforms in doubles, with the
// rectangle and transform functions the drawing code relies on.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }
    constexpr Point operator/(double s) const { return {x / s, y / s}; }
    constexpr Point operator-() const { return {-x, -y}; }
    Point& operator+=(Point o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(Point o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // std::hypot avoids the overflow and underflow that squaring very large or very small
    // coordinates would cause.
    [[nodiscard]] double length() const { return std::hypot(x, y); }
    [[nodiscard]] double distanceTo(Point o) const { return (*this - o).length(); }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    // The null rectangle: what an intersection of disjoint rectangles gives.
    static constexpr Rect null() {
        // isNull tests only for an infinite coordinate, so any rectangle whose origin has an
        // infinite x or y counts as null, whatever its size.
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, 0, 0};
    }
    static constexpr Rect zero() { return {}; }
    // The corners may come in any order: a = (3, 5) and b = (1, 2) give (1, 2, 2, 3).
    static Rect fromPoints(Point a, Point b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    [[nodiscard]] bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // A negative size is not empty; only a zero width or height, or the null rectangle, is.
    [[nodiscard]] bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }
    // Only the exact all-zero rectangle matches: a zero-sized rectangle at (1, 1) is empty but not
    // zero.
    [[nodiscard]] bool isZero() const { return *this == Rect{}; }

    // Always with a non-negative width and height.
    [[nodiscard]] Rect standardized() const {
        // The null rectangle is returned unchanged so that a size is never added to its infinite
        // origin.
        if (isNull()) return *this;
        Rect r = *this;
        // Example: (10, 0, -4, 3) becomes (6, 0, 4, 3), covering the same span from 6 to 10.
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }

    // Each min and max accessor standardizes a fresh copy, so it gives the same edge whatever the
    // signs of the stored size.
    [[nodiscard]] double minX() const {
        auto r = standardized();
        return r.origin.x;
    }
    [[nodiscard]] double minY() const {
        auto r = standardized();
        return r.origin.y;
    }
    [[nodiscard]] double maxX() const {
        auto r = standardized();
        return r.origin.x + r.size.width;
    }
    [[nodiscard]] double maxY() const {
        auto r = standardized();
        return r.origin.y + r.size.height;
    }
    [[nodiscard]] double midX() const { return (minX() + maxX()) / 2; }
    [[nodiscard]] double midY() const { return (minY() + maxY()) / 2; }
    // Matches standardized(): the magnitude, whatever the sign of the stored size.
    [[nodiscard]] double width() const { return std::abs(size.width); }
    [[nodiscard]] double height() const { return std::abs(size.height); }
    [[nodiscard]] Point center() const { return {midX(), midY()}; }

    // Half-open: the max edges are outside, as platform hit tests expect.
    [[nodiscard]] bool contains(Point p) const {
        if (isNull()) return false;
        // With Rect(0, 0, 10, 10), the point (0, 0) is inside and (10, 5) is outside.
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    [[nodiscard]] bool contains(const Rect& r) const {
        if (isNull() || r.isNull()) return false;
        // Edges compared directly: a union recomputes widths, which rounding
        // can change (0.1 + 0.2 - 0.1 is not 0.2).
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // Rectangles that only touch along an edge give null here and so do not intersect; a
    // zero-width rectangle never intersects anything.
    [[nodiscard]] bool intersects(const Rect& r) const { return !intersection(r).isNull(); }

    // The smallest rectangle holding both; a null rectangle is ignored.
    [[nodiscard]] Rect unionWith(const Rect& r) const {
        // The other rectangle comes back standardized; if both are null, the result stays null.
        if (isNull()) return r.standardized();
        if (r.isNull()) return standardized();
        const double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        const double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // As unionWith, but the zero rectangle counts as "nothing yet" too.
    [[nodiscard]] Rect unionIgnoringZero(const Rect& r) const {
        // Zero is tested first; a null rectangle falls through to unionWith, which skips it.
        if (isZero()) return r.standardized();
        if (r.isZero()) return standardized();
        return unionWith(r);
    }
    // The null rectangle when the two do not overlap; rectangles that only
    // share an edge do not.
    [[nodiscard]] Rect intersection(const Rect& r) const {
        if (isNull() || r.isNull()) return null();
        const double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        const double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        // Example: (0, 0, 10, 10) and (10, 0, 5, 5) give x0 = x1 = 10, so the result is null.
        if (x1 <= x0 || y1 <= y0) return null();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // A negative inset grows the rectangle. On (0, 0, 10, 10), insetBy(6, 0) leaves a width of -2
    // and gives null, while insetBy(5, 0) keeps a width of 0, which is empty but not null.
    [[nodiscard]] Rect insetBy(double dx, double dy) const {
        if (isNull()) return *this;
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) return null();
        return r;
    }
    // The stored size keeps its sign here, unlike insetBy, which standardizes first.
    [[nodiscard]] Rect offsetBy(double dx, double dy) const {
        if (isNull()) return *this;
        Rect r = *this;
        r.origin.x += dx;
        r.origin.y += dy;
        return r;
    }
    // The smallest rectangle with integral coordinates that holds this one.
    [[nodiscard]] Rect integral() const {
        if (isNull()) return *this;
        // Example: (0.5, 1.2, 2, 1) floors to x0 = 0, y0 = 1 and ceils to x1 = 3, y1 = 3, giving
        // (0, 1, 3, 2).
        const double x0 = std::floor(minX()), y0 = std::floor(minY());
        const double x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// A 2D affine transform mapping (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    // Fields are in the order that brace initialization uses, so {sx, 0, 0, sy, 0, 0} sets a and
    // d; the defaults make the identity.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        // (1, 0) maps to (cos, sin): a rotation by pi / 2 takes (1, 0) to (0, 1).
        return {cs, sn, -sn, cs, 0, 0};
    }

    [[nodiscard]] bool isIdentity() const { return *this == identity(); }

    // This transform followed by `next`.
    [[nodiscard]] AffineTransform concat(const AffineTransform& next) const {
        // The result maps p to next.apply(apply(p)): translation(1, 0).concat(scale(2, 2)) takes
        // (0, 0) to (2, 0).
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    // A translation, scale or rotation applied before this transform.
    [[nodiscard]] AffineTransform translated(double x, double y) const {
        // The new step acts on the point first: scale(2, 2).translated(1, 0) takes (0, 0) to (2,
        // 0).
        return translation(x, y).concat(*this);
    }
    [[nodiscard]] AffineTransform scaled(double sx, double sy) const {
        return scale(sx, sy).concat(*this);
    }
    [[nodiscard]] AffineTransform rotated(double radians) const {
        return rotation(radians).concat(*this);
    }

    [[nodiscard]] std::optional<AffineTransform> inverted() const {
        const double det = a * d - b * c;
        // A singular transform, such as scale(0, 1), or a determinant that is infinite or NaN has
        // no inverse.
        if (det == 0 || !std::isfinite(det)) return std::nullopt;
        // The translation of the inverse undoes the linear part as well: translation(3, 4) inverts
        // to tx = -3, ty = -4.
        return AffineTransform{
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    [[nodiscard]] Point apply(Point p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Sizes are vectors: the translation does not apply.
    [[nodiscard]] Size apply(Size s) const {
        // The components stay signed: scale(-1, 1) gives a negative width, and a rotation mixes
        // width and height instead of bounding them.
        return {a * s.width + c * s.height, b * s.width + d * s.height};
    }
    // The bounding box of the transformed rectangle.
    [[nodiscard]] Rect apply(const Rect& r) const {
        // A null rectangle is returned unchanged, since its infinite corners cannot be mapped.
        if (r.isNull()) return r;
        const Rect s = r.standardized();
        const Point corners[4] = {
            apply(Point{s.minX(), s.minY()}), apply(Point{s.maxX(), s.minY()}),
            apply(Point{s.minX(), s.maxY()}), apply(Point{s.maxX(), s.maxY()})};
        // All four corners are needed because a rotation or skew can put any corner at an extreme;
        // a square turned 45 degrees gets a larger box.
        double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Point& p : corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace gfx
