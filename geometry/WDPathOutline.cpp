// The read-only geometry of a path: outline, bounding rectangles, centres
// and the flattened polyline. Only x and y of the nodes take part.

#include "geometry/NodeSegments.h"
#include "geometry/WDBezierSegment.h"
#include "geometry/WDPath.h"

#include <algorithm>

namespace {

// The box of the anchors and handles of the given nodes, in single
// precision, starting from the first anchor given.
struct ControlBox {
    // The box is held in float whatever the precision of the points; x0/y0 are the minimum corner
    // and x1/y1 the maximum.
    float x0, y0, x1, y1;

    // Seeding from a real point instead of extreme values means the box is never inverted: a lone
    // point gives width and height 0.
    explicit ControlBox(gfx::Point start)
        : x0(static_cast<float>(start.x)), y0(static_cast<float>(start.y)), x1(x0), y1(y0) {}

    void include(gfx::Point p) {
        const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Handles count as well as the anchor, so this is a control-point box that can be larger than
    // the curve; for example, an anchor at (0,0) with out handle (5,5) stretches it to x1 = y1 =
    // 5.
    void include(const WDBezierNode& node) {
        include(node.anchorPoint()->CGPoint());
        include(node.inPoint()->CGPoint());
        include(node.outPoint()->CGPoint());
    }
    // Width and height are taken in double from the float corners; for example, x0 1 and x1 4 give
    // width 3.
    [[nodiscard]] gfx::Rect rect() const {
        return {x0, y0, static_cast<double>(x1) - x0, static_cast<double>(y1) - y0};
    }
};

// A null box from the path is turned into a default-constructed rect, so callers see one empty
// value.
gfx::Rect tightBounds(const gfx::Path& path) {
    const gfx::Rect box = path.tightBoundingBox();
    return box.isNull() ? gfx::Rect{} : box;
}

// Sums are kept in float and divided by the count of nodes taken; for example, anchors (0,0),
// (4,0) and (4,2) give (8/3, 2/3). When no node is taken, as with selectedOnly and nothing
// selected, the result is a default point rather than a division by zero.
gfx::Point meanOfAnchors(const WDNodeList& nodes, bool selectedOnly) {
    float sumX = 0, sumY = 0;
    int count = 0;
    for (const auto& node : nodes) {
        if (selectedOnly && !node->selected()) continue;
        sumX += node->anchorPoint()->x();
        sumY += node->anchorPoint()->y();
        ++count;
    }
    if (count == 0) return {};
    return {sumX / count, sumY / count};
}

} // namespace

// The outline is built once and kept in outline_, and later calls hand back that same shared
// object. There is one appendSegment per neighbouring pair, plus a last-to-first segment and a
// closed subpath when closed_ is set.
std::shared_ptr<const gfx::Path> WDPath::pathRef() {
    const WDNodeList& list = nodeRefs();
    // The size test comes before the cache, so a path with under two nodes yields null even if
    // outline_ is set.
    if (list.size() < 2) return nullptr;
    if (outline_) return outline_;
    auto outline = std::make_shared<gfx::Path>();
    outline->moveTo(list.front()->anchorPoint()->CGPoint());
    for (size_t i = 1; i < list.size(); ++i)
        appendSegment(*outline, *list[i - 1], *list[i]);
    if (closed_) {
        appendSegment(*outline, *list.back(), *list.front());
        outline->closeSubpath();
    }
    outline_ = std::move(outline);
    return outline_;
}

// Always closes, whatever closed_ says, and builds a fresh path each call without touching
// outline_.
std::optional<gfx::Path> WDPath::closedPathRef() {
    const WDNodeList& list = nodeRefs();
    if (list.size() < 2) return std::nullopt;
    gfx::Path outline;
    outline.moveTo(list.front()->anchorPoint()->CGPoint());
    for (size_t i = 1; i < list.size(); ++i)
        appendSegment(outline, *list[i - 1], *list[i]);
    appendSegment(outline, *list.back(), *list.front());
    outline.closeSubpath();
    return outline;
}

// The result is cached behind boundsDirty_. Two or more nodes give the tight box of the outline,
// one node gives the control box of its anchor and handles, and no nodes give an empty rect.
gfx::Rect WDPath::bounds() {
    if (!boundsDirty_) return bounds_;
    const WDNodeList& list = nodeRefs();
    if (auto outline = pathRef()) {
        bounds_ = tightBounds(*outline);
    } else if (list.size() == 1) {
        ControlBox box(list.front()->anchorPoint()->CGPoint());
        box.include(*list.front());
        bounds_ = box.rect();
    } else {
        bounds_ = {};
    }
    boundsDirty_ = false;
    return bounds_;
}

gfx::Rect WDPath::controlBounds() {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return {};
    // Every node is included below, so seeding from the last anchor does not change the result.
    ControlBox box(list.back()->anchorPoint()->CGPoint());
    for (const auto& node : list)
        box.include(*node);
    return box.rect();
}

// The box is started at the first selected node only. With nothing selected, this falls back to
// the control bounds of the whole path.
gfx::Rect WDPath::selectedControlBounds() {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return {};
    std::optional<ControlBox> box;
    for (const auto& node : list) {
        if (!node->selected()) continue;
        if (!box) box.emplace(node->anchorPoint()->CGPoint());
        box->include(*node);
    }
    return box ? box->rect() : controlBounds();
}

// Nothing or everything selected gives bounds(). One selected node gives a 2×2 square, so anchor
// (10,10) gives (9,9,2,2). Otherwise the bounds come from an outline through the selected nodes in
// list order.
gfx::Rect WDPath::selectedBounds() {
    const WDNodeList& list = nodeRefs();
    WDNodeList picked;
    for (const auto& node : list)
        if (node->selected()) picked.push_back(node);
    if (picked.empty() || picked.size() == list.size()) return bounds();
    if (picked.size() == 1) {
        const gfx::Point anchor = picked.front()->anchorPoint()->CGPoint();
        return {anchor.x - 1, anchor.y - 1, 2, 2};
    }
    gfx::Path outline;
    outline.moveTo(picked.front()->anchorPoint()->CGPoint());
    for (size_t i = 1; i < picked.size(); ++i)
        appendSegment(outline, *picked[i - 1], *picked[i]);
    // The closing curve uses the last picked out handle and the first picked in handle, whether or
    // not the path itself is closed.
    outline.curveTo(picked.back()->outPoint()->CGPoint(), picked.front()->inPoint()->CGPoint(),
                    picked.front()->anchorPoint()->CGPoint());
    outline.closeSubpath();
    return tightBounds(outline);
}

// An all-corner path is centred on its mean anchor, and any other path on its bounds. The two
// differ: anchors (0,0), (6,0) and (0,3) give mean (2,1) but bounds centre (3,1.5).
gfx::Point WDPath::center() {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return {};
    if (isAllCorners()) return meanOfAnchors(list, false);
    return bounds().center();
}

gfx::Point WDPath::selectedCenter() {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return {};
    // When the test below passes with nothing selected, it has checked every node, and the mean
    // then runs over all anchors.
    if (!isAllSelectedCorners()) return selectedBounds().center();
    const bool anySelected =
        std::any_of(list.begin(), list.end(), [](const auto& node) { return node->selected(); });
    return meanOfAnchors(list, anySelected);
}

bool WDPath::isAllCorners() {
    const WDNodeList& list = nodeRefs();
    return std::all_of(list.begin(), list.end(), [](const auto& node) { return node->isCorner(); });
}

bool WDPath::isAllSelectedCorners() {
    const WDNodeList& list = nodeRefs();
    const bool anySelected =
        std::any_of(list.begin(), list.end(), [](const auto& node) { return node->selected(); });
    // With no selection, every node must be a corner.
    if (!anySelected) return isAllCorners();
    return std::all_of(list.begin(), list.end(),
                       [](const auto& node) { return !node->selected() || node->isCorner(); });
}

std::vector<std::shared_ptr<WD3DPoint>> WDPath::flattenedPoints() {
    const WDNodeList& list = nodeRefs();
    std::vector<std::shared_ptr<WD3DPoint>> points;
    // A single node yields its own anchor object, not a copy.
    if (list.size() == 1) {
        points.push_back(list.front()->anchorPoint());
        return points;
    }
    // Open paths have n−1 segments and closed ones n, and the modulo wraps the last segment to
    // node 0; for example, closed with 3 nodes gives 0→1, 1→2, 2→0.
    const size_t segments = list.empty() ? 0 : (closed_ ? list.size() : list.size() - 1);
    for (size_t i = 0; i < segments; ++i) {
        const auto segment =
            WDBezierSegment::segmentWithStart(*list[i], *list[(i + 1) % list.size()]);
        // Each segment appends into the same vector; the test shows that a segment adds only its
        // end to a list that already has points.
        segment->flattenIntoArray(points);
    }
    return points;
}

// Only the anchor decides membership; handles are ignored and list order is kept.
WDNodeList WDPath::nodesInRect(const gfx::Rect& rect) {
    WDNodeList inside;
    for (const auto& node : nodeRefs())
        if (rect.contains(node->anchorPoint()->CGPoint())) inside.push_back(node);
    return inside;
}
