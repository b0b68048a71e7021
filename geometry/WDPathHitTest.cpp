// What of a path lies under a touch, and where a point snaps to.

#include "base/GeometryUtilities.h"
#include "geometry/BezierSegmentPoints.h"
#include "geometry/WDPath.h"
#include "geometry/WDPickResult.h"

#include <cmath>
#include <limits>

namespace {

// A node hit is tried when either node flag is set, and an edge hit when either edge flag is set;
// WDSnapNodesAndEdges turns on both.
constexpr uint32_t kNodeFlags = WDSnapNodes | WDSnapNodesAndEdges;
constexpr uint32_t kEdgeFlags = WDSnapEdges | WDSnapNodesAndEdges;

// The tolerance shrinks as the view scale grows, so a touch spans about the same on screen: at
// scale 2 it is 17.5 units, at scale 0.5 it is 70.
float toleranceAt(float viewScale) { return 35.0f / viewScale; }

} // namespace

// Closed intervals: a straight path or a single node has control bounds of
// no height or width, and must still be hit where the square reaches it.
bool toleranceSquareMeets(gfx::Point point, float tolerance, const gfx::Rect& bounds) {
    // A null rectangle never meets, so a path without control bounds is never hit.
    if (bounds.isNull()) return false;
    const gfx::Rect square = rectCenteredAtPoint(point, tolerance, tolerance);
    // Standardized so that a rectangle with negative width or height still gives min below max in
    // the overlap test.
    const gfx::Rect box = bounds.standardized();
    return std::max(square.minX(), box.minX()) <= std::min(square.maxX(), box.maxX()) &&
           std::max(square.minY(), box.minY()) <= std::min(square.maxY(), box.maxY());
}

namespace {

// Differences in double, rounded to single precision; not a number counts
// as 0.
float distanceBetween(gfx::Point a, gfx::Point b) {
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    return std::isnan(distance) ? 0.0f : distance;
}

BezierSegmentPoints segmentBetween(const WDBezierNode& a, const WDBezierNode& b) {
    return {a.anchorPoint()->CGPoint(), a.outPoint()->CGPoint(), b.inPoint()->CGPoint(),
            b.anchorPoint()->CGPoint()};
}

} // namespace

bool WDPath::hitEdge(gfx::Point point, float tolerance, WDPickResult& result) {
    const WDNodeList& list = nodeRefs();
    const size_t count = list.size();
    // Callers return before this point on an empty list. An open path of n nodes has n-1 segments,
    // and a closed one adds the segment from the last node back to the first.
    const size_t segments = closed_ ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
        const BezierSegmentPoints segment = segmentBetween(*list[i], *list[(i + 1) % count]);
        gfx::Point nearest;
        float t = 0;
        // The first segment within tolerance wins, not the nearest one, so on overlapping segments
        // the lower index keeps the hit.
        if (!bezierSegmentHitTest(segment, &nearest, &t, point, tolerance)) continue;
        BezierSegmentPoints left, right;
        // Splitting at the hit t gives the snapped point and the handles that the two halves would
        // need if a node were inserted there.
        const gfx::Point middle = bezierSegmentSplitAtT(segment, &left, &right, t);
        result.setElement(selfPath());
        result.setType(WDPickEdge);
        result.setSnappedPoint(middle);
        result.setSplitInPoint(left.inHandle);
        result.setSplitOutPoint(right.outHandle);
        result.setSplitSegmentOutPoint(left.outHandle);
        result.setSplitSegmentInPoint(right.inHandle);
        // The position is the index of the segment's starting node; for the closing segment that
        // is the last node.
        result.setNodePosition(i);
        result.setDistance(distanceBetween(point, nearest));
        result.setT(t);
        return true;
    }
    return false;
}

std::shared_ptr<WDPickResult> WDPath::hitResultForPoint(gfx::Point point, float viewScale,
                                                        uint32_t snapFlags) {
    auto result = WDPickResult::pickResult();
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return result;
    const float tolerance = toleranceAt(viewScale);
    if (!toleranceSquareMeets(point, tolerance, controlBounds())) return result;

    // Selected nodes are tested first, with their handles as well as their anchors, so a handle
    // can be grabbed only on a selected node. Every anchor is then tested again, and a nearer
    // unselected anchor can still win.
    if (snapFlags & kNodeFlags) {
        float best = std::numeric_limits<float>::max();
        std::shared_ptr<WDBezierNode> hitNode;
        int32_t hitType = WDPickNothing;
        // A later candidate must be strictly nearer, so on a tie the one
        // tested first keeps the hit.
        const auto consider = [&](const std::shared_ptr<WDBezierNode>& node, gfx::Point at,
                                  int32_t type) {
            const float distance = distanceBetween(point, at);
            // A candidate must be within tolerance as well as nearer than the best so far.
            if (distance < std::min(tolerance, best)) {
                best = distance;
                hitNode = node;
                hitType = type;
            }
        };
        for (const auto& node : list) {
            if (!node->selected()) continue;
            consider(node, node->anchorPoint()->CGPoint(), WDPickAnchor);
            consider(node, node->outPoint()->CGPoint(), WDPickOutHandle);
            consider(node, node->inPoint()->CGPoint(), WDPickInHandle);
        }
        for (const auto& node : list)
            consider(node, node->anchorPoint()->CGPoint(), WDPickAnchor);
        if (hitType != WDPickNothing) {
            result->setElement(selfPath());
            result->setNode(hitNode);
            result->setType(hitType);
            // The position falls back to 0 if the node is not found in the list.
            result->setNodePosition(indexOfNode(*hitNode).value_or(0));
            result->setDistance(best);
            return result;
        }
    }

    // Edges are tried only when no node was hit, and hitEdge fills this same result.
    if ((snapFlags & kEdgeFlags) && hitEdge(point, tolerance, *result)) return result;

    // Fill is hit only on a closed path when the point lies inside the outline under the nonzero
    // rule. It is checked last, so nodes and edges take precedence.
    if ((snapFlags & WDSnapFill) && isClosed()) {
        const auto outline = pathRef();
        if (outline && outline->contains(point, gfx::FillRule::NonZero)) {
            result->setElement(selfPath());
            result->setType(WDPickFill);
        }
    }
    return result;
}

std::shared_ptr<WDPickResult> WDPath::snappedPoint(gfx::Point point, float viewScale,
                                                   uint32_t snapFlags) {
    auto result = WDPickResult::pickResult();
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return result;
    const float tolerance = toleranceAt(viewScale);
    if (!toleranceSquareMeets(point, tolerance, controlBounds())) return result;

    if (snapFlags & kNodeFlags) {
        // The first anchor within tolerance is taken, not the nearest, and the snapped point is
        // the anchor itself.
        for (size_t i = 0; i < list.size(); ++i) {
            const gfx::Point anchor = list[i]->anchorPoint()->CGPoint();
            if (distanceBetween(point, anchor) < tolerance) {
                result->setElement(selfPath());
                result->setNode(list[i]);
                result->setType(WDPickAnchor);
                result->setNodePosition(i);
                result->setSnappedPoint(anchor);
                return result;
            }
        }
    }
    // When no anchor is close enough, the edge hit's split point becomes the snapped point; with
    // no edge hit the result stays empty.
    if (snapFlags & kEdgeFlags) hitEdge(point, tolerance, *result);
    return result;
}

void WDPath::pick(const std::shared_ptr<WDPickResult>& result) {
    // A plain pick replaces every earlier pick with this one, or clears them all when given null.
    pickEdges_.clear();
    if (result) pickEdges_.push_back(result);
}

// Toggles a pick: an entry with the same type and node position is removed, otherwise the result
// is added. Only the first match is removed.
void WDPath::longPick(const std::shared_ptr<WDPickResult>& result) {
    if (!result) return;
    for (auto it = pickEdges_.begin(); it != pickEdges_.end(); ++it) {
        if ((*it)->type() == result->type() && (*it)->nodePosition() == result->nodePosition()) {
            pickEdges_.erase(it);
            return;
        }
    }
    pickEdges_.push_back(result);
}
