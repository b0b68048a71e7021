/*
 * Builds the node lists for the pen's whole shapes from the drag's start and end points.
 * shapeNodes picks the corner or anchor points for each shape type, and the circle and ellipse
 * then get smooth handles from applyFourNodeHandles, which works on any four-node list. Every node
 * is made from a document point with a third coordinate of 0.
 */
#include "canvas/PenShapes.h"

#include <cmath>

namespace PenShapes {

namespace {

std::shared_ptr<WDBezierNode> node(gfx::Point p) {
    return WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(p.x), float(p.y), 0));
}

gfx::Point rotated(gfx::Point d, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

float lengthOf(gfx::Point d) {
    const float length = std::sqrt(float(d.x) * float(d.x) + float(d.y) * float(d.y));
    // A NaN length is read as 0, so a square or circle built from it collapses onto a single
    // point.
    return std::isnan(length) ? 0.0f : length;
}

gfx::Point midpoint(gfx::Point a, gfx::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

} // namespace

Nodes shapeNodes(int type, gfx::Point b, gfx::Point e, gfx::Point c1, gfx::Point c2) {
    const gfx::Point d = e - b;
    Nodes nodes;
    switch (type) {
    case Rectangle:
        nodes = {node(b), node(c1), node(e), node(c2)};
        break;
    case Square: {
        const gfx::Point m = midpoint(b, e);
        const double half = lengthOf(d) / 2.0;
        gfx::Point w;
        // w is the unit vector across the diagonal b→e. For d = (2, 2), w = (−0.707, 0.707) and
        // half = 1.414, so the corners are m ± (−1, 1): the two missing corners of the square
        // whose diagonal is b–e.
        if (d.x != 0 && d.y != 0) {
            w.y = std::sqrt(1 / (d.y * d.y / (d.x * d.x) + 1));
            w.x = -d.y * w.y / d.x;
        } else if (d.y == 0) {
            w = {0, 1};
        } else {
            w = {1, 0};
        }
        nodes = {node(b), node({m.x + w.x * half, m.y + w.y * half}), node(e),
                 node({m.x - w.x * half, m.y - w.y * half})};
        break;
    }
    case Circle: {
        const double r = lengthOf(d);
        nodes = {node({b.x - r, b.y}), node({b.x, b.y - r}), node({b.x + r, b.y}),
                 node({b.x, b.y + r})};
        applyFourNodeHandles(nodes);
        break;
    }
    case Ellipse:
        nodes = {node(midpoint(b, c2)), node(midpoint(b, c1)), node(midpoint(e, c1)),
                 node(midpoint(e, c2))};
        applyFourNodeHandles(nodes);
        break;
    case Triangle:
        nodes = {node(e)};
        // E is one vertex and B is the centre; the other two vertices are d turned by −120° and
        // −240°, which gives an equilateral triangle.
        for (int k = 2; k <= 4; k += 2)
            nodes.push_back(node(b + rotated(d, -k * M_PI / 3)));
        break;
    case Hexagon:
        nodes = {node(e)};
        // Five more vertices at 60° steps around B, after E; with y up, negative angles turn
        // clockwise.
        for (int k = 1; k <= 5; ++k)
            nodes.push_back(node(b + rotated(d, -k * M_PI / 3)));
        break;
    case Line:
        nodes = {node(b), node(e)};
        break;
    default:
        // An unknown type gives an empty list.
        break;
    }
    return nodes;
}

bool isTooSmall(gfx::Point viewB, gfx::Point viewE, double screenScale) {
    return std::abs(viewE.x - viewB.x) * screenScale < 5 ||
           std::abs(viewE.y - viewB.y) * screenScale < 5;
}

void applyFourNodeHandles(Nodes& nodes) {
    // Any other node count leaves the nodes as they are.
    if (nodes.size() != 4) return;
    std::vector<WD3DPoint> anchors;
    for (const auto& n : nodes)
        anchors.push_back(*n->anchorPoint());
    for (size_t i = 0; i < 4; ++i) {
        const WD3DPoint& previous = anchors[(i + 3) % 4];
        const WD3DPoint& next = anchors[(i + 1) % 4];
        const auto u = next.subtract(previous)->normalize();
        // For the circle the neighbours are 2r apart, so each handle is 0.55r long. The in and out
        // handles lie on both sides of the anchor, along the direction from the previous anchor to
        // the next.
        const float h = 0.275f * next.distance2d(previous);
        nodes[i]->setInPoint(anchors[i].subtract(*u->multiplyByScalar(h)));
        nodes[i]->setOutPoint(anchors[i].add(*u->multiplyByScalar(h)));
    }
}

} // namespace PenShapes
