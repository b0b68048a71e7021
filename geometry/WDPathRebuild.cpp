// Rebuilding a path's nodes from its own geometry.

#include "geometry/WDBezierSegment.h"
#include "geometry/WDPath.h"

// Each segment is halved at t 0.5, which doubles the nodes. Here ends counts segment endpoints, so
// an open path with one node stops at once. For example, an open path with 3 nodes has 2 segments,
// which give 4 halves, 4 nodes and 1 end node, 5 in all.
void WDPath::addAnchors() {
    const WDNodeList& list = nodeRefs();
    const size_t count = list.size();
    const size_t ends = count + (closed_ ? 1 : 0);
    if (count == 0 || ends < 2) return;

    std::vector<WDBezierSegment> halves;
    halves.reserve(2 * (ends - 1));
    for (size_t i = 0; i + 1 < ends; ++i) {
        const auto segment = WDBezierSegment::segmentWithStart(*list[i], *list[(i + 1) % count]);
        WDBezierSegment left, right;
        segment->splitAtT(0.5f, &left, &right);
        halves.push_back(std::move(left));
        halves.push_back(std::move(right));
    }

    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(halves.size() + 1);
    for (size_t i = 0; i < halves.size(); ++i) {
        // Each node's in handle comes from the half before it. The first node takes the wrapping
        // half's handle when closed, and otherwise keeps the original first in point.
        const WD3DPoint& in = i > 0     ? *halves[i - 1].inHandle()
                              : closed_ ? *halves.back().inHandle()
                                        : *list.front()->inPoint();
        nodes->push_back(
            WDBezierNode::bezierNodeWithInPoint(in, *halves[i].start(), *halves[i].outHandle()));
    }
    // An open path needs its end node, which keeps the original last out point.
    if (!closed_)
        nodes->push_back(WDBezierNode::bezierNodeWithInPoint(
            *halves.back().inHandle(), *halves.back().end(), *list.back()->outPoint()));
    setNodes(std::move(nodes));
}

// Each flattened point becomes a node built from its anchor point.
void WDPath::flatten() {
    auto nodes = std::make_shared<WDNodeList>();
    for (const auto& point : flattenedPoints())
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(*point));
    setNodes(std::move(nodes));
}
