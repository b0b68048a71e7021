#pragma once

// A vector path of subpaths made of lines and quadratic and cubic Bézier
// curves. Arcs, ellipses and rounded rectangles are stored as cubic curves.

#include "platform/gfx/Geometry.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace gfx {

enum class PathElementType {
    MoveToPoint,
    AddLineToPoint,
    AddQuadCurveToPoint,
    AddCurveToPoint,
    CloseSubpath,
};

// One step of a path: its type and the points it uses (none for a close,
// one for a move or line, control then end for a quadratic, two controls
// then end for a cubic).
struct PathElement {
    PathElementType type = PathElementType::MoveToPoint;
    std::array<Point, 3> points{};

    [[nodiscard]] int pointCount() const;
    friend bool operator==(const PathElement&, const PathElement&) = default;
};

enum class FillRule {
    NonZero,
    EvenOdd,
};

// Corners of a rectangle, named as a view sees them: "top" is the minimum y.
enum RectCorner : unsigned {
    TopLeft = 1,
    TopRight = 2,
    BottomLeft = 4,
    BottomRight = 8,
    AllCorners = 15,
};

class Path {
public:
    Path() = default;
    static Path rect(const Rect& rect);
    static Path ellipse(const Rect& rect);

    void moveTo(Point p);
    // Without a current point, these start a subpath at their first point.
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    // An arc of the circle round `center`, from `startAngle` to `endAngle`
    // (radians, counter-clockwise from the x axis in a y-up space). With
    // `clockwise` the angle decreases. A line joins the current point to
    // the arc's start; without one the arc starts a subpath.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // A line from the current point towards `tangent1`, then an arc of
    // `radius` tangent to the lines current → tangent1 and tangent1 → end.
    // With no usable corner (radius 0, collinear points) a line to tangent1.
    void addArcToPoint(Point tangent1, Point end, double radius);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    // Corners not in `corners` stay square. The radius is limited to half the
    // shorter side.
    void addRoundedRect(const Rect& rect, double radius, unsigned corners = AllCorners);
    void addPath(const Path& other);
    void closeSubpath();

    [[nodiscard]] bool isEmpty() const { return elements_.empty(); }
    [[nodiscard]] const std::vector<PathElement>& elements() const { return elements_; }
    void apply(const std::function<void(const PathElement&)>& visit) const;
    [[nodiscard]] std::optional<Point> currentPoint() const { return current_; }

    // Inside by the fill rule; every subpath counts as closed. Curves are
    // flattened to short lines first.
    [[nodiscard]] bool contains(Point p, FillRule rule = FillRule::NonZero) const;
    // The box of all points, control points included; null when empty.
    [[nodiscard]] Rect boundingBox() const;
    // The box of the curves themselves; null when empty.
    [[nodiscard]] Rect tightBoundingBox() const;
    [[nodiscard]] Path transformed(const AffineTransform& t) const;

    // Polylines of the subpaths, each curve split into `segmentsPerCurve`
    // lines.
    [[nodiscard]] std::vector<std::vector<Point>> flattened(int segmentsPerCurve = 32) const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    void ensureStart(Point p);
    void appendArcSegments(Point center, double radius, double startAngle, double sweep);

    std::vector<PathElement> elements_;
    std::optional<Point> current_;
    std::optional<Point> subpathStart_;
};

} // namespace gfx
