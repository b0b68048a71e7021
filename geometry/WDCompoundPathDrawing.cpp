// The read-only services of a pen path: picking across its subpaths,
// drawing them for the pen overlay, fill masks and their bounds, and the
// conversion of a platform path.

#include "geometry/FillMask.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPickResult.h"
#include "platform/gfx/Context.h"

namespace {

// Outline ink for subpaths that are not selected; selected ones draw in black, and a filled draw
// uses the caller's colour for every subpath.
constexpr gfx::Color kLightGrey = gfx::Color::grey(2.0 / 3.0);

// Gives the empty pick result when the list is empty or no subpath hits, so callers always get an
// object to test. Example: hits at distance 4 on the top subpath and 4 below it keep the top one,
// while a hit at 3 further down replaces it.
std::shared_ptr<WDPickResult> nearestHit(const WDPathList& paths, gfx::Point point, float viewScale,
                                         uint32_t snapFlags) {
    std::shared_ptr<WDPickResult> kept;
    // From the top down; a later hit must be strictly nearer, so on a tie
    // the higher subpath wins.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        auto hit = (*it)->hitResultForPoint(point, viewScale, snapFlags);
        if (hit->type() == WDPickNothing) continue;
        if (!kept || hit->distance() < kept->distance()) kept = std::move(hit);
    }
    return kept ? kept : WDPickResult::pickResult();
}

// Clears the out handle of the last node, which after conversion still holds its own element's
// first control point; a path without nodes is left as it is.
void dropOutHandle(WDPath& path) {
    if (auto last = path.nodes()->empty() ? nullptr : path.nodes()->back()) last->dropOutHandle();
}

} // namespace

// Cheap rejection comes first. The tolerance is 35 divided by the view scale, 17.5 at scale 2, so
// the slack stays the same on screen.
std::shared_ptr<WDPickResult> WDCompoundPath::hitResultForPoint(gfx::Point point, float viewScale,
                                                                uint32_t snapFlags) {
    if (!toleranceSquareMeets(point, 35.0f / viewScale, controlBounds()))
        return WDPickResult::pickResult();
    return nearestHit(*subpaths_, point, viewScale, snapFlags);
}

std::shared_ptr<WDPickResult> WDCompoundPath::hitResultForSelectPathAtPoint(gfx::Point point,
                                                                            float viewScale,
                                                                            uint32_t snapFlags) {
    if (!toleranceSquareMeets(point, 35.0f / viewScale, controlBounds()))
        return WDPickResult::pickResult();
    // The gate above still uses the bounds of every subpath, but only selected subpaths compete;
    // with none selected the result is empty.
    WDPathList selected;
    for (const auto& path : *subpaths_)
        if (path->selected()) selected.push_back(path);
    return nearestHit(selected, point, viewScale, snapFlags);
}

// Unlike hit testing, the first snap from the top wins even when a lower subpath would snap
// nearer.
std::shared_ptr<WDPickResult> WDCompoundPath::snappedPoint(gfx::Point point, float viewScale,
                                                           uint32_t snapFlags) {
    for (auto it = subpaths_->rbegin(); it != subpaths_->rend(); ++it) {
        auto snap = (*it)->snappedPoint(point, viewScale, snapFlags);
        if (snap->type() != WDPickNothing) return snap;
    }
    return WDPickResult::pickResult();
}

void WDCompoundPath::drawInContext(gfx::Context& context, const gfx::Color& color, bool fill,
                                   const gfx::AffineTransform& transform, bool showSelect) {
    // Iterates over a copy of the list, so a change to the list during drawing does not upset the
    // loop.
    const WDPathList paths = *subpaths_;
    for (const auto& path : paths) {
        int32_t mode = 0;
        // Mode 1 marks the editing path and 2 another selected subpath; without showSelect every
        // subpath draws with mode 0.
        if (showSelect) mode = path == editingPath_ ? 1 : path->selected() ? 2 : 0;
        const gfx::Color& ink = fill ? color : path->selected() ? gfx::Color::black() : kLightGrey;
        path->drawInContext(context, ink, fill, transform, mode);
    }
}

std::optional<sys::Data>
WDCompoundPath::fillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform) {
    // Example: with two closed unselected subpaths and one selected open subpath, some subpath is
    // selected but no selected one is closed, so no mask is made.
    const bool anySelected = hasAnyPathsSelected();
    WDPathList taking;
    for (const auto& path : *subpaths_)
        if (path->closed() && (!anySelected || path->selected())) taking.push_back(path);
    if (taking.empty()) return std::nullopt;
    return fillMaskWithSize(size, [&](gfx::Context& context) {
        for (const auto& path : taking)
            path->drawInContext(context, gfx::Color::white(), true, transform, 0);
    });
}

std::optional<sys::Data>
WDCompoundPath::editingFillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform) {
    // A missing or open editing path yields no mask; a closed one builds its own.
    if (!editingPath_ || !editingPath_->closed()) return std::nullopt;
    return editingPath_->fillingImageWithSize(size, transform);
}

std::optional<sys::Data>
WDCompoundPath::anyFillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform) {
    // An open editing path blocks the fallback entirely; the selected or closed subpaths fill only
    // when there is no editing path, or a closed one gives no mask.
    if (editingPath_ && !editingPath_->closed()) return std::nullopt;
    if (auto mask = editingFillingImageWithSize(size, transform)) return mask;
    return fillingImageWithSize(size, transform);
}

gfx::Rect WDCompoundPath::fillingBounds() {
    // Starting from the zero rect pulls in the origin: one closed subpath at (10, 10, 5, 5) gives
    // (0, 0, 15, 15). Every closed subpath counts, selected or not.
    gfx::Rect united{0, 0, 0, 0};
    for (const auto& path : *subpaths_)
        if (path->closed()) united = united.unionWith(path->bounds());
    return united;
}

gfx::Rect WDCompoundPath::editFillingBounds() {
    if (editingPath_ && editingPath_->closed()) return editingPath_->bounds();
    return {0, 0, 0, 0};
}

gfx::Rect WDCompoundPath::anyFillingBounds() {
    if (editingPath_ && !editingPath_->closed()) return {0, 0, 0, 0};
    const gfx::Rect editing = editFillingBounds();
    // A closed editing path whose bounds equal the zero rect falls through to the whole list.
    if (editing != gfx::Rect{0, 0, 0, 0}) return editing;
    return fillingBounds();
}

std::shared_ptr<WDCompoundPath>
WDCompoundPath::compoundPathWithCGMutablePath(const gfx::Path& source) {
    auto compound = create();
    // Elements that arrive while no figure is open, such as after a close with no new move, are
    // dropped.
    const auto append = [&compound](std::shared_ptr<WDBezierNode> node) {
        const auto& editing = compound->editingPath_;
        if (!editing) return;
        // The node before takes the element's first control point (or its
        // end point) as its out handle.
        if (!editing->nodes()->empty())
            editing->nodes()->back()->setOutPoint(std::make_shared<WD3DPoint>(*node->outPoint()));
        editing->addNode(std::move(node));
    };
    for (const gfx::PathElement& element : source.elements()) {
        switch (element.type) {
        case gfx::PathElementType::MoveToPoint: {
            if (compound->editingPath_) dropOutHandle(*compound->editingPath_);
            // addSubpath makes the new subpath the editing path, so the elements that follow
            // extend it.
            auto path = WDPath::pathWithNodes(std::make_shared<WDNodeList>(
                WDNodeList{WDBezierNode::bezierNodeWithCGAnchorPoint(element.points[0])}));
            compound->addSubpath(path);
            break;
        }
        case gfx::PathElementType::AddLineToPoint:
            append(WDBezierNode::bezierNodeWithCGInPoint(element.points[0], element.points[0],
                                                         element.points[0]));
            break;
        case gfx::PathElementType::AddQuadCurveToPoint:
            append(WDBezierNode::bezierNodeWithCGInPoint(element.points[0], element.points[1],
                                                         element.points[1]));
            break;
        case gfx::PathElementType::AddCurveToPoint:
            // The second control point becomes the new node's in handle and the end point its
            // anchor; the first control point rides in its out point until append hands it to the
            // node before.
            append(WDBezierNode::bezierNodeWithCGInPoint(element.points[1], element.points[2],
                                                         element.points[0]));
            break;
        case gfx::PathElementType::CloseSubpath:
            if (compound->editingPath_) {
                dropOutHandle(*compound->editingPath_);
                compound->editingPath_->setClosed(true);
                compound->setEditingPath(nullptr);
            }
            break;
        }
    }
    // An unclosed last figure also loses its trailing out handle, and the result has no editing
    // path.
    if (compound->editingPath_) {
        dropOutHandle(*compound->editingPath_);
        compound->setEditingPath(nullptr);
    }
    return compound;
}
