/*
 * Fits a piecewise cubic curve to the points and turns its segments into nodes, one per segment
 * start plus one for the final end, so n segments give n + 1 nodes.
 */
#include "geometry/FitBezierCurve.h"

#include "geometry/PiecewiseBezierCurve.h"

std::shared_ptr<WDNodeList> FitBezierCurve::fitWithCGPoints(const std::vector<gfx::Point>& points,
                                                            double errorThreshold) {
    auto nodes = std::make_shared<WDNodeList>();
    // With fewer than three points no fit is made: each point becomes a node with only an anchor,
    // and no points give an empty list.
    if (points.size() < 3) {
        for (const gfx::Point& p : points)
            nodes->push_back(WDBezierNode::bezierNodeWithCGAnchorPoint(p));
        return nodes;
    }

    using Curve2 = PiecewiseBezierCurve<2>;
    std::vector<Curve2::Point> samples;
    samples.reserve(points.size());
    for (const gfx::Point& p : points)
        samples.emplace_back(p.x, p.y);
    Curve2 curve;
    curve.fit(samples, errorThreshold < 0 ? 0 : errorThreshold);

    const auto point = [](const Curve2::Point& p) { return gfx::Point{p.x(), p.y()}; };
    const auto& segments = curve.segments();
    nodes->reserve(segments.size() + 1);
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        // Each node's in handle is the previous segment's third control point, so both handles at
        // a joint come from the fit; the first node's in handle lies on its anchor.
        const gfx::Point in = point(i == 0 ? segment.coeff(0) : segments[i - 1].coeff(2));
        nodes->push_back(WDBezierNode::bezierNodeWithCGInPoint(in, point(segment.coeff(0)),
                                                               point(segment.coeff(1))));
    }
    const auto& last = segments.back();
    // The last node ends the final segment, with its out handle on its anchor.
    nodes->push_back(WDBezierNode::bezierNodeWithCGInPoint(
        point(last.coeff(2)), point(last.coeff(3)), point(last.coeff(3))));
    return nodes;
}
