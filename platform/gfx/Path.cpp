/*
 * Builds vector paths as a list of elements (move, line, quadratic curve, cubic curve, close) and
 * answers questions about them. Each Path keeps its elements with a current point and a subpath
 * start; drawing calls update both, so later lines and arcs join where the last one ended. Arcs,
 * ellipses and rounded corners are all stored as cubic pieces of at most a quarter turn. flattened
 * samples the curves into polylines, which contains tests with winding numbers; boundingBox takes
 * every stored point, while tightBoundingBox takes only the curves' endpoints and extrema.
 */
#include "platform/gfx/Path.h"

#include <cmath>
#include <numbers>

namespace gfx {

namespace {

constexpr double kPi = std::numbers::pi;
// Control-point distance of a cubic quarter circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

// Angles are in radians and increase from +x toward +y.
Point pointOnCircle(Point center, double radius, double angle) {
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// Calls `visit` with the current point before each element and the element.
template <typename Visit> void walk(const std::vector<PathElement>& elements, Visit visit) {
    Point current, start;
    for (const PathElement& e : elements) {
        visit(current, e);
        // The visitor is called before `current` moves, so it sees the point the element starts
        // from; a close moves it back to the subpath's start.
        switch (e.type) {
        case PathElementType::MoveToPoint:
            current = start = e.points[0];
            break;
        case PathElementType::AddLineToPoint:
            current = e.points[0];
            break;
        case PathElementType::AddQuadCurveToPoint:
            current = e.points[1];
            break;
        case PathElementType::AddCurveToPoint:
            current = e.points[2];
            break;
        case PathElementType::CloseSubpath:
            current = start;
            break;
        }
    }
}

Point quadAt(Point p0, Point c, Point p1, double t) {
    const double u = 1 - t;
    return p0 * (u * u) + c * (2 * u * t) + p1 * (t * t);
}

Point cubicAt(Point p0, Point c1, Point c2, Point p3, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Roots in (0, 1) of a t^2 + b t + c.
std::vector<double> unitRoots(double a, double b, double c) {
    std::vector<double> roots;
    auto keep = [&](double t) {
        if (t > 0 && t < 1) roots.push_back(t);
    };
    constexpr double eps = 1e-12;
    if (std::abs(a) < eps) {
        if (std::abs(b) > eps) keep(-c / b);
        return roots;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return roots;
    const double s = std::sqrt(disc);
    keep((-b + s) / (2 * a));
    keep((-b - s) / (2 * a));
    return roots;
}

// Starts inverted, so the first point sets all four edges; if nothing was added, rect() gives
// Rect::null().
struct Bounds {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    [[nodiscard]] Rect rect() const {
        if (x0 > x1) return Rect::null();
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace

// How many entries of `points` the element's type uses; the remaining entries are ignored by the
// bounds and transform code.
int PathElement::pointCount() const {
    switch (type) {
    case PathElementType::MoveToPoint:
    case PathElementType::AddLineToPoint:
        return 1;
    case PathElementType::AddQuadCurveToPoint:
        return 2;
    case PathElementType::AddCurveToPoint:
        return 3;
    case PathElementType::CloseSubpath:
        return 0;
    }
    return 0;
}

Path Path::rect(const Rect& rect) {
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::ellipse(const Rect& rect) {
    Path path;
    path.addEllipseInRect(rect);
    return path;
}

void Path::moveTo(Point p) {
    elements_.push_back({PathElementType::MoveToPoint, {p, {}, {}}});
    current_ = subpathStart_ = p;
}

// On an empty path, a line or curve first starts a subpath at its first point: the line's end, or
// the curve's first control point.
void Path::ensureStart(Point p) {
    if (!current_) moveTo(p);
}

void Path::lineTo(Point p) {
    ensureStart(p);
    elements_.push_back({PathElementType::AddLineToPoint, {p, {}, {}}});
    current_ = p;
}

void Path::quadCurveTo(Point control, Point end) {
    ensureStart(control);
    elements_.push_back({PathElementType::AddQuadCurveToPoint, {control, end, {}}});
    current_ = end;
}

void Path::curveTo(Point control1, Point control2, Point end) {
    ensureStart(control1);
    elements_.push_back({PathElementType::AddCurveToPoint, {control1, control2, end}});
    current_ = end;
}

// Does nothing without a current point. Afterwards the current point is the subpath's start, so a
// following lineTo continues from there.
void Path::closeSubpath() {
    if (!current_) return;
    elements_.push_back({PathElementType::CloseSubpath, {}});
    current_ = subpathStart_;
}

void Path::appendArcSegments(Point center, double radius, double startAngle, double sweep) {
    if (sweep == 0) return;
    // Splits the sweep into pieces of at most a quarter turn; the small epsilon keeps an exact
    // quarter turn at one piece despite rounding. Example: a sweep of 3π/2 gives 3 pieces of π/2.
    const int count = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / count;
    // For a quarter-turn step, 4/3·tan(π/8) ≈ 0.5523, the same value as kKappa. A negative step
    // makes k negative, which flips the handles for a clockwise sweep.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startAngle;
    for (int i = 0; i < count; ++i) {
        // The last piece ends exactly at startAngle + sweep, so summing steps does not drift from
        // the requested end.
        const double a1 = (i == count - 1) ? startAngle + sweep : a0 + step;
        const Point p0 = pointOnCircle(center, radius, a0);
        const Point p3 = pointOnCircle(center, radius, a1);
        // (-sin a, cos a) is the circle's tangent direction at angle a: c1 points forward from p0,
        // and c2 points backward from p3.
        const Point c1 = p0 + Point{-std::sin(a0), std::cos(a0)} * (k * radius);
        const Point c2 = p3 - Point{-std::sin(a1), std::cos(a1)} * (k * radius);
        curveTo(c1, c2, p3);
        a0 = a1;
    }
}

// "clockwise" here means a negative sweep, toward decreasing angles. The sweep is capped at one
// full turn either way.
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    constexpr double twoPi = 2 * kPi;
    double sweep = endAngle - startAngle;
    if (!clockwise) {
        // Example: from 0 to -π/2 counterclockwise gives fmod(-π/2, 2π) + 2π = 3π/2.
        if (sweep < 0) sweep = std::fmod(sweep, twoPi) + twoPi;
        sweep = std::min(sweep, twoPi);
    } else {
        // Example: from 0 to π/2 clockwise gives π/2 - 2π = -3π/2.
        if (sweep > 0) sweep = std::fmod(sweep, twoPi) - twoPi;
        sweep = std::max(sweep, -twoPi);
    }
    const Point start = pointOnCircle(center, radius, startAngle);
    // An existing subpath is joined to the arc's start by a line; otherwise the arc begins a new
    // subpath there.
    if (current_) {
        if (*current_ != start) lineTo(start);
    } else {
        moveTo(start);
    }
    appendArcSegments(center, radius, startAngle, sweep);
}

// Rounds the corner at tangent1 between the line from the current point to it and the line from it
// to `end`. With no current point, it only moves to tangent1.
void Path::addArcToPoint(Point tangent1, Point end, double radius) {
    if (!current_) {
        moveTo(tangent1);
        return;
    }
    const Point d1 = *current_ - tangent1;
    const Point d2 = end - tangent1;
    const double len1 = d1.length(), len2 = d2.length();
    if (radius <= 0 || len1 == 0 || len2 == 0) {
        lineTo(tangent1);
        return;
    }
    const Point u1 = d1 / len1, u2 = d2 / len2;
    const double cross = u1.x * u2.y - u1.y * u2.x;
    // Parallel directions have no corner to round, so a plain line to tangent1 is drawn.
    if (std::abs(cross) < 1e-12) {
        lineTo(tangent1);
        return;
    }
    const double cosine = std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0);
    const double corner = std::acos(cosine);
    // `corner` is the angle between the two directions leaving tangent1. The tangent points lie
    // r/tan(corner/2) from it, and the centre lies r/sin(corner/2) along the bisector. Example: a
    // right angle gives reach r and a centre at distance r√2.
    const double reach = radius / std::tan(corner / 2);
    const Point from = tangent1 + u1 * reach;
    const Point to = tangent1 + u2 * reach;
    Point bisector = u1 + u2;
    bisector = bisector / bisector.length();
    const Point center = tangent1 + bisector * (radius / std::sin(corner / 2));
    if (*current_ != from) lineTo(from);
    const double a0 = std::atan2(from.y - center.y, from.x - center.x);
    const double a1 = std::atan2(to.y - center.y, to.x - center.x);
    double sweep = a1 - a0;
    // Keeping the sweep in (-π, π] makes the arc take the short way round, which is the side
    // inside the corner.
    while (sweep > kPi)
        sweep -= 2 * kPi;
    while (sweep <= -kPi)
        sweep += 2 * kPi;
    appendArcSegments(center, radius, a0, sweep);
}

void Path::addRect(const Rect& rect) {
    // Standardizing first lets a rect with negative width or height give the same four corners, in
    // the order min-x/min-y, max-x/min-y, max-x/max-y, min-x/max-y.
    const Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void Path::addEllipseInRect(const Rect& rect) {
    const Rect r = rect.standardized();
    const double cx = r.midX(), cy = r.midY();
    const double rx = r.width() / 2, ry = r.height() / 2;
    const double kx = kKappa * rx, ky = kKappa * ry;
    // Four quarter-ellipse cubics, starting at the rightmost point and heading toward +y first.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& rect, double radius, unsigned corners) {
    const Rect r = rect.standardized();
    // The radius is clamped to half the shorter side so opposite corners cannot overlap. Corners
    // not set in the `corners` mask get radius 0, so their lines meet at the sharp corner.
    const double limit = std::min(r.width(), r.height()) / 2;
    const double rad = std::clamp(radius, 0.0, limit);
    auto cornerRadius = [&](unsigned corner) { return (corners & corner) ? rad : 0.0; };
    const double tl = cornerRadius(TopLeft), tr = cornerRadius(TopRight);
    const double bl = cornerRadius(BottomLeft), br = cornerRadius(BottomRight);
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();

    moveTo({x0 + tl, y0});
    lineTo({x1 - tr, y0});
    // Each corner arc is a quarter turn that starts where the previous line ended; the top-right
    // arc starts at -π/2, the top of its circle.
    if (tr > 0) appendArcSegments({x1 - tr, y0 + tr}, tr, -kPi / 2, kPi / 2);
    lineTo({x1, y1 - br});
    if (br > 0) appendArcSegments({x1 - br, y1 - br}, br, 0, kPi / 2);
    lineTo({x0 + bl, y1});
    if (bl > 0) appendArcSegments({x0 + bl, y1 - bl}, bl, kPi / 2, kPi / 2);
    lineTo({x0, y0 + tl});
    if (tl > 0) appendArcSegments({x0 + tl, y0 + tl}, tl, kPi, kPi / 2);
    closeSubpath();
}

// Elements are appended as they are. The current point is taken from `other` only if it has one,
// so appending an empty path keeps this path's current point.
void Path::addPath(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    if (other.current_) {
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
    }
}

void Path::apply(const std::function<void(const PathElement&)>& visit) const {
    for (const PathElement& e : elements_)
        visit(e);
}

// Each curve becomes n straight pieces at evenly spaced t. A move always starts a new polyline;
// after a close, the next element starts one from the subpath's start. The closing point itself is
// not appended.
std::vector<std::vector<Point>> Path::flattened(int segmentsPerCurve) const {
    const int n = std::max(1, segmentsPerCurve);
    std::vector<std::vector<Point>> polylines;
    bool open = false;
    auto ensureOpen = [&](Point from) {
        if (!open) {
            polylines.push_back({from});
            open = true;
        }
    };
    walk(elements_, [&](Point from, const PathElement& e) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
            polylines.push_back({e.points[0]});
            open = true;
            break;
        case PathElementType::AddLineToPoint:
            ensureOpen(from);
            polylines.back().push_back(e.points[0]);
            break;
        case PathElementType::AddQuadCurveToPoint:
            ensureOpen(from);
            for (int i = 1; i <= n; ++i)
                polylines.back().push_back(quadAt(from, e.points[0], e.points[1], double(i) / n));
            break;
        case PathElementType::AddCurveToPoint:
            ensureOpen(from);
            for (int i = 1; i <= n; ++i)
                polylines.back().push_back(
                    cubicAt(from, e.points[0], e.points[1], e.points[2], double(i) / n));
            break;
        case PathElementType::CloseSubpath:
            open = false;
            break;
        }
    });
    return polylines;
}

bool Path::contains(Point p, FillRule rule) const {
    int winding = 0;
    // Every polyline is treated as closed by wrapping from its last point to its first, including
    // open subpaths. Single-point polylines made by bare moves are skipped.
    for (const std::vector<Point>& poly : flattened(64)) {
        const size_t count = poly.size();
        if (count < 2) continue;
        for (size_t i = 0; i < count; ++i) {
            const Point a = poly[i];
            const Point b = poly[(i + 1) % count];
            // `side` is positive when p lies left of a→b. Upward edges crossing p's height with p
            // on the left add one; downward edges with p on the right subtract one.
            const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y) {
                if (b.y > p.y && side > 0) ++winding;
            } else if (b.y <= p.y && side < 0) {
                --winding;
            }
        }
    }
    // For even-odd, the low bit also works on negative windings: -1 & 1 is 1.
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// Control points are included, so this box can extend beyond the drawn curve.
Rect Path::boundingBox() const {
    Bounds bounds;
    for (const PathElement& e : elements_)
        for (int i = 0; i < e.pointCount(); ++i)
            bounds.add(e.points[i]);
    return bounds.rect();
}

Rect Path::tightBoundingBox() const {
    Bounds bounds;
    walk(elements_, [&](Point from, const PathElement& e) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
        case PathElementType::AddLineToPoint:
            bounds.add(e.points[0]);
            break;
        case PathElementType::AddQuadCurveToPoint: {
            const Point c = e.points[0], to = e.points[1];
            bounds.add(from);
            bounds.add(to);
            // The derivative is linear: one extremum per axis at most.
            for (double t : unitRoots(0, 2 * (from.x - 2 * c.x + to.x), 2 * (c.x - from.x)))
                bounds.add(quadAt(from, c, to, t));
            for (double t : unitRoots(0, 2 * (from.y - 2 * c.y + to.y), 2 * (c.y - from.y)))
                bounds.add(quadAt(from, c, to, t));
            break;
        }
        case PathElementType::AddCurveToPoint: {
            const Point c1 = e.points[0], c2 = e.points[1], to = e.points[2];
            bounds.add(from);
            bounds.add(to);
            auto extrema = [&](double p0, double p1, double p2, double p3) {
                // This is the cubic's derivative divided by 3, which keeps its roots: up to two
                // extrema per axis.
                return unitRoots(-p0 + 3 * p1 - 3 * p2 + p3, 2 * (p0 - 2 * p1 + p2), p1 - p0);
            };
            for (double t : extrema(from.x, c1.x, c2.x, to.x))
                bounds.add(cubicAt(from, c1, c2, to, t));
            for (double t : extrema(from.y, c1.y, c2.y, to.y))
                bounds.add(cubicAt(from, c1, c2, to, t));
            break;
        }
        case PathElementType::CloseSubpath:
            break;
        }
    });
    return bounds.rect();
}

// The current point and subpath start are transformed as well, so drawing continued on the result
// joins the transformed elements.
Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    for (PathElement& e : out.elements_)
        for (int i = 0; i < e.pointCount(); ++i)
            e.points[i] = t.apply(e.points[i]);
    if (out.current_) out.current_ = t.apply(*out.current_);
    if (out.subpathStart_) out.subpathStart_ = t.apply(*out.subpathStart_);
    return out;
}

} // namespace gfx
