/*
 * Converts between generic path elements and stored Bezier elements, and measures and samples one
 * element. Each element only keeps its end point and control points, so the length and sampling
 * functions take the current point c, where the element starts, and the subpath start s, which a
 * close returns to. Curves are evaluated in Bernstein form by the two local helpers.
 */
#include "geometry/BezierElement.h"

namespace {

gfx::Point cubicPoint(gfx::Point p0, gfx::Point p1, gfx::Point p2, gfx::Point p3, double t) {
    const double mt = 1 - t;
    return p0 * (mt * mt * mt) + p1 * (3 * t * mt * mt) + p2 * (3 * t * t * mt) + p3 * (t * t * t);
}

gfx::Point quadPoint(gfx::Point p0, gfx::Point p1, gfx::Point p2, double t) {
    const double mt = 1 - t;
    return p0 * (mt * mt) + p1 * (2 * t * mt) + p2 * (t * t);
}

// Length of the polyline through 7 samples, t = 0, 1/6 … 1. It is exact for a straight segment and
// short of the true length for a bent one. For example, a cubic from (0, 0) to (6, 0) with
// controls (2, 0) and (4, 0) has x = 6t, giving six chords of 1 and a total of 6.
template <typename Curve> float sampledLength(const Curve& curve) {
    double length = 0;
    gfx::Point previous = curve(0.0);
    for (int k = 1; k <= 6; ++k) {
        const gfx::Point next = curve(k / 6.0);
        length += previous.distanceTo(next);
        previous = next;
    }
    return static_cast<float>(length);
}

} // namespace

std::shared_ptr<BezierElement> BezierElement::elementWithPathElement(const gfx::PathElement& e) {
    auto element = std::make_shared<BezierElement>();
    // Points are stored by role: the last point of the generic element is always the end point,
    // and the earlier ones are controls in order.
    element->elementType_ = static_cast<int32_t>(e.type);
    switch (e.type) {
    case gfx::PathElementType::MoveToPoint:
    case gfx::PathElementType::AddLineToPoint:
        element->point_ = e.points[0];
        break;
    case gfx::PathElementType::AddQuadCurveToPoint:
        element->point_ = e.points[1];
        element->controlPoint1_ = e.points[0];
        break;
    case gfx::PathElementType::AddCurveToPoint:
        element->point_ = e.points[2];
        element->controlPoint1_ = e.points[0];
        element->controlPoint2_ = e.points[1];
        break;
    case gfx::PathElementType::CloseSubpath:
        break;
    }
    return element;
}

void BezierElement::addToPath(gfx::Path& path) const {
    switch (elementType_) {
    case BezierElementMoveTo:
        path.moveTo(point_);
        break;
    case BezierElementLineTo:
        path.lineTo(point_);
        break;
    case BezierElementQuadCurveTo:
        path.quadCurveTo(controlPoint1_, point_);
        break;
    case BezierElementCurveTo:
        path.curveTo(controlPoint1_, controlPoint2_, point_);
        break;
    case BezierElementClose:
        path.closeSubpath();
        break;
    default:
        break;
    }
}

// Null elements are skipped, so the list only ever holds elements that were built.
void elementsApplier(BezierElementList& list, const gfx::PathElement* element) {
    if (!element) return;
    list.push_back(BezierElement::elementWithPathElement(*element));
}

float sampledCubicLength(gfx::Point start, gfx::Point control1, gfx::Point control2,
                         gfx::Point end) {
    return sampledLength([&](double t) { return cubicPoint(start, control1, control2, end, t); });
}

float sampledQuadLength(gfx::Point start, gfx::Point control, gfx::Point end) {
    return sampledLength([&](double t) { return quadPoint(start, control, end, t); });
}

// The length is measured from c. A move-to adds 0 through the default case, and a close measures
// the straight jump back to s.
double bezierElementLength(const BezierElement& e, gfx::Point c, gfx::Point s) {
    switch (e.elementType()) {
    case BezierElementLineTo:
        return e.point().distanceTo(c);
    case BezierElementQuadCurveTo:
        return sampledQuadLength(c, e.controlPoint1(), e.point());
    case BezierElementCurveTo:
        return sampledCubicLength(c, e.controlPoint1(), e.controlPoint2(), e.point());
    case BezierElementClose:
        return s.distanceTo(c);
    default:
        return 0;
    }
}

gfx::Point bezierElementPointAtT(const BezierElement& e, gfx::Point* direction, gfx::Point c,
                                 gfx::Point s, double t) {
    const auto write = [direction](gfx::Point d) {
        if (direction) *direction = d;
    };
    switch (e.elementType()) {
    case BezierElementMoveTo:
        write(kNoPoint);
        return c;
    case BezierElementLineTo:
        write(e.point() - c);
        return c + (e.point() - c) * t;
    case BezierElementClose:
        write(s - c);
        return c + (s - c) * t;
    case BezierElementQuadCurveTo: {
        const gfx::Point p = quadPoint(c, e.controlPoint1(), e.point(), t);
        write(p - quadPoint(c, e.controlPoint1(), e.point(), 0.9 * t));
        return p;
    }
    case BezierElementCurveTo: {
        const gfx::Point p = cubicPoint(c, e.controlPoint1(), e.controlPoint2(), e.point(), t);
        write(p - cubicPoint(c, e.controlPoint1(), e.controlPoint2(), e.point(), 0.9 * t));
        return p;
    }
    default:
        return kNoPoint;
    }
}
