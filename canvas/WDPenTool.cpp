/*
 * Handles the pen tool's touch events and turns them into edits of the painting's pen paths. At
 * touch-down the point is hit-tested against the editing subpath first and then the whole pen
 * path, and the gesture state is filled with the touching path, node, hit type and any object
 * created. Moves either drag an anchor, a handle or a bending edge, or feed the freehand curve or
 * shape preview. At touch end a click runs the pen type's tap action, a drag settles handle
 * reflection, and the gesture state's end records the step. The pen type is re-read from the
 * active state at each event, so the same gesture state carries the three phases.
 */
#include "canvas/WDPenTool.h"

#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDPenCanvas.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "geometry/WDPickResult.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"

#include <cmath>

namespace {

using Hit = WDPenPathGestureState::HitType;
// The same selection mask is passed to every hit test, disconnect and cut in this file, so they
// all agree on what can be picked.
constexpr uint32_t kNodesAndEdges = 3;

// Read from the shared active state rather than from penType_, so a mode change made between
// events takes effect at the next event.
int32_t currentPenType() { return WDActiveState::sharedInstance().pathPenType(); }

// Callers that move an existing point pass its z as the pressure, so the node's third coordinate
// survives the drag.
std::shared_ptr<WD3DPoint> penPoint(gfx::Point p, float pressure = 0) {
    return std::make_shared<WD3DPoint>(float(p.x), float(p.y), pressure);
}

// The gesture state holds the canvas only weakly, so it needs the shared owner rather than the
// plain reference.
std::shared_ptr<WDCanvas> sharedCanvas(WDCanvas& canvas) {
    return std::static_pointer_cast<WDCanvas>(canvas.shared_from_this());
}

// Null when the canvas has no painting, as well as when the painting has no active pen path.
std::shared_ptr<WDCompoundPath> activePenPath(WDCanvas& canvas) {
    return canvas.painting() ? canvas.painting()->activePenPath() : nullptr;
}

// A null node is never an end node; only the first or last node counts, which gates joining,
// closing and extending.
bool isEndNode(WDPath& path, const std::shared_ptr<WDBezierNode>& node) {
    return node && (node == path.firstNode() || node == path.lastNode());
}

// Drags a handle (code 1 in, 3 out); near the anchor it collapses, near the
// mirror image of the other handle it snaps to it exactly.
void dragHandle(WDBezierNode& node, int32_t code, gfx::Point location, double viewScale) {
    const bool in = code == WDHandleIn;
    gfx::Point target = location;
    // Collapsing onto the anchor wins over both snaps, and nodes that are already mirrored skip
    // the snapping entirely.
    if (node.isNearToAnchor(location, viewScale)) {
        target = {node.anchorPoint()->x(), node.anchorPoint()->y()};
    } else if (node.reflectionMode() != WDReflectionMirrored) {
        const bool nearMirror = in ? node.isNearAtTheMirrorPointOfOutPoint(location, viewScale)
                                   : node.isNearAtTheMirrorPointOfInPoint(location, viewScale);
        const bool nearReverse = in ? node.isNearAtTheReversePointOfOutPoint(location)
                                    : node.isNearAtTheReversePointOfInPoint(location);
        if (nearMirror) {
            // drag clears this flag before every move, so it only reflects whether the latest
            // sample snapped.
            node.setTestHandlerMirror(true);
            target = in ? node.theMirrorPointOfOutPoint() : node.theMirrorPointOfInPoint();
        } else if (node.reflectionMode() != WDReflectionReversed && nearReverse) {
            target = in ? node.theReversePointOfOutPointNearAt(location)
                        : node.theReversePointOfInPointNearAt(location);
        }
    }
    node.changeControlHandle(code, target);
}

} // namespace

std::map<std::string, int32_t> WDPenTool::penTypeIconsAndKeys() {
    return {{"pen_edit", 0},           {"pen_add_anchor", 1},
            {"pen_delete_anchor", 2},  {"pen_disconnect_anchor", 3},
            {"pen_connect_anchor", 4}, {"pen_handless", 5},
            {"pen_bend_edge", 6},      {"pen_cut_edge", 7},
            {"pen_freehand", 8},       {"path_rectangle", 9},
            {"path_square", 10},       {"path_circle", 11},
            {"path_ellipse", 12},      {"path_triangle", 13},
            {"path_hexagon", 14},      {"path_line", 15}};
}

std::vector<int32_t> WDPenTool::availablePenTypes() {
    // Bend edge (6) is left out of the chooser, though the touch code below still handles it.
    return {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15};
}

std::string WDPenTool::iconForPenType(int32_t type) {
    static const char* const kNames[] = {
        "pen_edit",           "pen_add_anchor", "pen_delete_anchor", "pen_disconnect_anchor",
        "pen_connect_anchor", "pen_handless",   "pen_bend_edge",     "pen_cut_edge",
        "path_freehand",      "path_rectangle", "path_square",       "path_circle",
        "path_ellipse",       "path_triangle",  "path_hexagon",      "path_line"};
    // The range check guards the array index; 0, negatives and anything above 15 give "pen_edit",
    // while for example 9 gives kNames[9], "path_rectangle".
    if (type < 1 || type > 15) return "pen_edit";
    return kNames[type];
}

std::string WDPenTool::pathEditingTip() {
    return sys::localized("Editing a path. To paint again, tap the path in Layers > Paths.");
}

// --- Touch began ------------------------------------------------------------------

void WDPenTool::resetTouch(gfx::Point location) {
    beginPoint_ = location;
    moving_ = false;
    touchMovedCount_ = 0;
    angleBias_ = distanceBias_ = 0;
    freehandPath_ = nullptr;
    longPressed_ = false;
    // A touch counts as a click until touchMoved passes its distance threshold.
    isClick_ = true;
}

void WDPenTool::beginGesture(WDCanvas& canvas, const std::shared_ptr<WDPath>& active) {
    auto& state = *pathGestureState_;
    // begin clears the previous gesture, so the canvas and active path must be set after it, not
    // before.
    state.begin();
    state.setCanvas(sharedCanvas(canvas));
    state.setActivePath(active);
}

void WDPenTool::touchBegan(WDCanvas& canvas, gfx::Point location) {
    sys::logDebug("pen touchBegin...");
    WDTool::touchBegan(canvas, location);
    resetTouch(location);
    const auto penPath = activePenPath(canvas);
    // Null both when there is no pen path and when no subpath is being edited; this decides the
    // three branches below.
    const auto editing = penPath ? penPath->editingPath() : nullptr;
    beginGesture(canvas, editing);
    const int32_t type = currentPenType();
    const float viewScale = canvas.scale();

    std::shared_ptr<WDPickResult> pick;
    // The editing subpath is tested first so its nodes win over overlapping subpaths; the whole
    // pen path is tested only when that pick found no element.
    if (editing) pick = editing->hitResultForPoint(location, viewScale, kNodesAndEdges);
    if ((!pick || !pick->element()) && penPath)
        pick = penPath->hitResultForPoint(location, viewScale, kNodesAndEdges);
    // After this the pick is never null, so the code below dereferences it freely.
    if (!pick) pick = WDPickResult::pickResult();
    const auto element = std::dynamic_pointer_cast<WDPath>(pick->element());

    // With nothing being edited, a hit subpath only becomes the touching path (a tap activates it
    // in finishTouch), and pen type 0 starts a new subpath only when no subpaths exist yet.
    if (!editing) {
        // Freehand starts whether or not a subpath was hit.
        if (type == 8) startFreehand(location);
        if (element) {
            pathGestureState_->setTouchingPath(element);
            element->setTouched(true);
            canvas.invalidatePenCanvas();
            return;
        }
        if (type == 0 && (!penPath || !penPath->hasSubpaths())) {
            startNewSubpath(canvas, location);
            canvas.invalidatePenCanvas();
        }
        return;
    }
    if (element == editing) {
        touchBeganOnEditingPath(*editing, *pick, type, location);
        canvas.invalidatePenCanvas();
        return;
    }
    touchBeganElsewhere(canvas, editing, element, *pick);
}

void WDPenTool::startNewSubpath(WDCanvas& canvas, gfx::Point location) {
    auto& state = *pathGestureState_;
    auto node =
        WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(location.x), float(location.y), 0));
    node->setSelected(true);
    auto path = WDPath::pathWithNode(node);
    path->setSelected(true);
    path->setGoForward(true);
    // With an existing pen path the new subpath is added to it; otherwise it is wrapped in a new
    // compound path.
    if (activePenPath(canvas)) {
        state.setANewingPath(path);
    } else {
        state.setANewingCompoundPath(WDCompoundPath::compoundPathWithSubPath(path));
    }
    // Making the new path active is what lets drag accept it, since drag acts only when the
    // touching path is the active one; the out-handle hit makes the drag pull out the first curve.
    state.setActivePath(path);
    state.setTouchingPath(path);
    state.setTouchingNode(node);
    state.setHitType(Hit::HitOutHandle);
}

void WDPenTool::touchBeganOnEditingPath(WDPath& editing, const WDPickResult& pick, int32_t type,
                                        gfx::Point location) {
    auto& state = *pathGestureState_;
    state.setTouchingPath(std::static_pointer_cast<WDPath>(editing.shared_from_this()));
    const auto node = pick.node();
    state.setTouchingNode(node);
    switch (pick.type()) {
    case WDPickInHandle:
    case WDPickOutHandle: {
        // Handles can only be grabbed on a selected node; otherwise no hit type is set here.
        if (!node || !node->selected()) break;
        const bool in = pick.type() == WDPickInHandle;
        state.setHitType(in ? Hit::HitInHandle : Hit::HitOutHandle);
        // Handless type removes the touched handle at once and sets no hit, so the rest of the
        // drag does nothing.
        if (type == 5) {
            if (in) {
                node->dropInHandle();
            } else {
                node->dropOutHandle();
            }
            state.setHitType(Hit::HitNone);
            editing.invalidatePath();
        }
        break;
    }
    case WDPickAnchor: {
        state.setHitType(Hit::HitAnchor);
        if (!node) break;
        // Connect type on an open end switches back to pen type 0. Going forward and touching the
        // first node closes the path; not going forward and touching the first node reverses the
        // nodes, so for A-B-C touched at A the order becomes C-B-A and extension continues from A.
        if (type == 4 && !editing.isClosed() && isEndNode(editing, node)) {
            WDActiveState::sharedInstance().setPathPenType(0);
            if (editing.goForward() && node == editing.firstNode()) {
                editing.setClosed(true);
            } else if (!editing.goForward()) {
                if (node == editing.firstNode()) editing.reverseNodes();
                editing.setGoForward(true);
            }
            node->setSelected(true);
            state.setHitType(Hit::HitOutHandle);
        } else if (type == 5) {
            node->dropHandles();
            node->setSelected(true);
            state.setHitType(Hit::HitOutHandle);
            editing.invalidatePath();
        } else if (type == 0 && editing.goForward() && isEndNode(editing, node)) {
            if (node == editing.firstNode()) {
                editing.setClosed(true);
                editing.setGoForward(false);
            } else {
                editing.setGoForward(false);
                node->setSelected(false);
            }
            state.setTouchingNode(nullptr);
            state.setHitType(Hit::HitNone);
            editing.selectAllNodes();
            // end runs here at touch-down, so closing or stopping is recorded as its own step.
            state.end();
        }
        break;
    }
    case WDPickEdge:
        // Add-anchor splits the edge now, bend remembers where the edge was grabbed, and every
        // other type only marks the edge hit for the tap actions.
        if (type == 1) {
            insertNodeOnEdge(editing, pick);
        } else if (type == 6) {
            state.setBendingStartPoint(location);
            state.setHitType(Hit::HitEdge);
        } else {
            state.setHitType(Hit::HitEdge);
        }
        editing.setTouched(true);
        break;
    default:
        break;
    }
}

void WDPenTool::insertNodeOnEdge(WDPath& editing, const WDPickResult& pick) {
    auto& state = *pathGestureState_;
    auto node = WDBezierNode::bezierNodeWithInPoint(*penPoint(pick.splitInPoint()),
                                                    *penPoint(pick.snappedPoint()),
                                                    *penPoint(pick.splitOutPoint()));
    // The new node's reflection mode is derived from the geometry of its split handles.
    node->setReflectionMode(node->isHandleMirror()    ? WDReflectionMirrored
                            : node->isHandleReverse() ? WDReflectionReversed
                                                      : WDReflectionIndependent);
    // The pick's node position is the index of the edge's start node. An edge from node 2 to node
    // 3 gives 2: nodes 2 and 3 get their shortened handles, and the new node goes in at index 3.
    const auto position = int64_t(pick.nodePosition());
    const auto first = editing.nodeAtIndex(position);
    const auto next = editing.nodeAtIndex(position + 1);
    if (first) {
        first->setOutPoint(penPoint(pick.splitSegmentOutPoint(), first->outPoint()->z()));
        // The neighbours' handles now hold split halves and no longer match their partners, so
        // their modes become independent.
        first->setReflectionMode(WDReflectionIndependent);
    }
    if (next) {
        next->setInPoint(penPoint(pick.splitSegmentInPoint(), next->inPoint()->z()));
        next->setReflectionMode(WDReflectionIndependent);
    }
    // Deselecting first leaves the new node as the only selected one.
    editing.deselectAllNodes();
    node->setSelected(true);
    editing.addNodeAtIndex(node, position + 1);
    state.setTouchingNode(node);
    state.setHitType(Hit::HitOutHandle);
}

void WDPenTool::touchBeganElsewhere(WDCanvas& canvas, const std::shared_ptr<WDPath>& editing,
                                    const std::shared_ptr<WDPath>& element,
                                    const WDPickResult& pick) {
    auto& state = *pathGestureState_;
    const auto penPath = activePenPath(canvas);
    // While an open subpath is being extended forward, a touch elsewhere either joins another open
    // subpath's end or adds a new node.
    if (!editing->isClosed() && editing->goForward()) {
        if (penPath) {
            const auto join =
                penPath->hitResultForSelectPathAtPoint(beginPoint_, canvas.scale(), kNodesAndEdges);
            const auto other = std::dynamic_pointer_cast<WDPath>(join->element());
            const auto node = join->node();
            if (other && other != editing && !other->isClosed() && join->type() == WDPickAnchor &&
                isEndNode(*other, node)) {
                // The last flag tells connectPath whether the other path was touched at its first
                // node; the gesture is cleared because the join is already complete.
                penPath->connectPath(editing, other, node == other->firstNode(), true);
                state.clear();
                canvas.invalidatePenCanvas();
                return;
            }
        }
        state.setTouchingPath(editing);
        editing->deselectAllNodes();
        // The new node is only staged in the gesture state so that done can register it; the
        // out-handle hit lets the drag shape the new curve.
        auto node = WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(float(beginPoint_.x), float(beginPoint_.y), 0));
        node->setSelected(true);
        state.setANewingNode(node);
        state.setTouchingNode(node);
        state.setHitType(Hit::HitOutHandle);
        canvas.invalidatePenCanvas();
        return;
    }
    // When not extending, no node is touched; a touched other subpath is only marked, and a tap
    // activates it in finishTouch.
    state.setTouchingNode(nullptr);
    if (element) {
        if (pick.type() == WDPickEdge) sys::log("error: hit path not match active");
        state.setTouchingPath(element);
        element->setTouched(true);
        canvas.invalidatePenCanvas();
    }
}

// --- Touch moved ------------------------------------------------------------------

void WDPenTool::touchMoved(WDCanvas& canvas, gfx::Point location) {
    auto& state = *pathGestureState_;
    // Until the first real move, motion under 4 view units is ignored unless the node was already
    // selected. A 3-unit jitter returns here and keeps isClick_ true; a NaN distance counts as 0.
    if (!moving_ && !state.touchingNodeWasSelected()) {
        float distance = canvas.lengthOfDocumentToViewFromPoint(beginPoint_, location);
        if (std::isnan(distance)) distance = 0;
        if (distance < 4) return;
    }
    WDTool::touchMoved(canvas, location);
    moving_ = true;
    isClick_ = false;
    const int32_t type = currentPenType();
    // Editing types, or any type while a pen path and an active path exist, drag; 8 samples the
    // freehand curve; 9 to 15 preview a shape.
    if ((activePenPath(canvas) && state.activePath()) || type <= 7) {
        drag(canvas, location, type);
    } else if (type == 8) {
        sampleFreehand(canvas, location);
    } else {
        previewShape(canvas, location);
    }
}

void WDPenTool::drag(WDCanvas& canvas, gfx::Point location, int32_t type) {
    auto& state = *pathGestureState_;
    const auto touching = state.touchingPath();
    const int32_t hit = state.hitType();
    // Only a hit on the active subpath can be dragged.
    if (!touching || hit == Hit::HitNone || touching != state.activePath()) return;
    const auto node = state.touchingNode();
    // Except for bend and cut, dragging needs a selected node.
    if (type != 6 && type != 7 && (!node || !node->selected())) return;
    // Delete, disconnect and cut act on an anchor by tapping, so dragging must not move it.
    if (hit == Hit::HitAnchor && (type == 2 || type == 3 || type == 7)) return;
    if (hit != Hit::HitEdge && !node) return;
    // Whatever the move does to the node's reflection mode, the mode saved here is put back after
    // it.
    const int32_t mode = node ? node->reflectionMode() : WDReflectionMirrored;
    if (node) node->setTestHandlerMirror(false);
    bool changed = true;
    switch (hit) {
    case Hit::HitAnchor:
        node->moveTo(penPoint(location, node->anchorPoint()->z()));
        break;
    case Hit::HitInHandle:
        dragHandle(*node, WDHandleIn, location, canvas.scale());
        break;
    case Hit::HitOutHandle:
        dragHandle(*node, WDHandleOut, location, canvas.scale());
        break;
    default:
        // On an edge only bend reshapes anything; other types leave the path as it is and skip the
        // invalidation.
        changed = type == 6 && state.updateBendingAtPoint(location);
        break;
    }
    if (changed) touching->invalidatePath();
    if (node) node->setReflectionMode(mode);
    canvas.invalidatePenCanvas();
}

// --- Touch ended and cancelled ------------------------------------------------

void WDPenTool::touchEnd(WDCanvas& canvas, gfx::Point location) {
    // The overlay's pen points are cleared on every touch end, whichever branch follows.
    if (auto overlay = canvas.penCanvas()) overlay->setPenPoints({});
    const int32_t type = currentPenType();
    auto& state = *pathGestureState_;
    const auto penPath = activePenPath(canvas);
    // A dragged creation type with no editing subpath finishes the curve or shape instead of
    // ending a gesture.
    if (moving_ && (!penPath || !penPath->editingPath()) && type >= 8 && type <= 15) {
        finishCreation(canvas, location, type);
        return;
    }
    // Dragging an anchor in delete or disconnect type is dropped: the gesture's created objects
    // are taken back and nothing is recorded.
    if (moving_ && state.hitType() == Hit::HitAnchor && (type == 2 || type == 3)) {
        state.cancel();
        state.clear();
        return;
    }
    finishTouch(canvas, location, type);
}

void WDPenTool::finishTouch(WDCanvas& canvas, gfx::Point location, int32_t type) {
    auto& state = *pathGestureState_;
    const auto touching = state.touchingPath();
    if (touching) touching->setTouched(false);
    const auto penPath = activePenPath(canvas);
    // A click on the active subpath runs the tap action; a click elsewhere activates the touched
    // subpath, or deactivates the editing one when nothing was hit.
    if (isClick_ && touching == state.activePath()) {
        tap(canvas, location, type);
    } else if (isClick_) {
        if (touching && penPath) {
            penPath->activateSubpath(touching);
        } else if (!touching && penPath && penPath->editingPath()) {
            penPath->deactivateSubpath(penPath->editingPath());
        }
    } else {
        const auto node = state.touchingNode();
        const int32_t hit = state.hitType();
        // After a handle drag a node that is not already mirrored takes a lasting mode from its
        // handles: mirrored if they mirror, otherwise reversed if they are reversed.
        if ((hit == Hit::HitInHandle || hit == Hit::HitOutHandle) && node &&
            node->reflectionMode() != WDReflectionMirrored) {
            if (node->isHandleMirror()) {
                node->setReflectionMode(WDReflectionMirrored);
            } else if (node->isHandleReverse()) {
                node->setReflectionMode(WDReflectionReversed);
            }
        }
        const bool anySelected = penPath && penPath->hasAnyPathsSelected();
        const auto controller = canvas.controller();
        if (!touching && !anySelected && (type == 0 || type >= 8)) {
            if (controller) controller->showTip(sys::localized("Long press to create new path"));
        } else if (moving_ && !longPressed_ && (!touching || state.hitType() == Hit::HitNone)) {
            // A drag that left neither paint nor a node: whoever made it
            // meant to paint, and the canvas belongs to the path.
            if (controller) controller->showTip(pathEditingTip());
        }
    }
    freehandPath_ = nullptr;
    moving_ = false;
    // Every branch of finishTouch reaches end, so each touch closes its gesture here.
    state.end();
    canvas.invalidatePenCanvas();
}

void WDPenTool::tap(WDCanvas& canvas, gfx::Point location, int32_t type) {
    auto& state = *pathGestureState_;
    const auto touching = state.touchingPath();
    const auto penPath = activePenPath(canvas);
    if (!touching) {
        // A tap on nothing deselects the other subpaths, but only when none is being edited.
        if (penPath && !penPath->editingPath()) penPath->deselectSunPathsWithoutActive();
        return;
    }
    const int32_t hit = state.hitType();
    const auto node = state.touchingNode();
    if (!node) {
        // Without a touched node only edge taps act: disconnect splits the path at the point, and
        // cut splits off a piece.
        if (hit != Hit::HitEdge) return;
        if (type == 3) {
            touching->disconnectWithPoint(location, canvas.scale(), kNodesAndEdges, true);
            state.clear();
        } else if (type == 7) {
            cut(canvas, *touching, location);
        }
        return;
    }
    const bool onAnchor = hit == Hit::HitAnchor;
    if (type == 2 && onAnchor) {
        touching->removeNode(*node);
    } else if (type == 3 && onAnchor) {
        touching->disconnectAtNode(node, true);
        state.clear();
    } else if (type == 4 && onAnchor) {
        if (!touching->isClosed() && isEndNode(*touching, node)) {
            node->setSelected(true);
            touching->setGoForward(true);
        } else {
            // The node's selection is toggled against what the gesture state remembers, not
            // against its current flag.
            node->setSelected(!state.touchingNodeWasSelected());
        }
    } else if (type == 5) {
        // Handles were dropped at touch-down.
    } else if (type == 7) {
        cut(canvas, *touching, location);
    } else if (onAnchor) {
        node->setSelected(!state.touchingNodeWasSelected());
    }
}

void WDPenTool::cut(WDCanvas& canvas, WDPath& touching, gfx::Point location) {
    // The cut may yield a separate piece; if the pen path holds it, that piece becomes the editing
    // subpath with both its ends selected, and the pen type goes back to 0.
    const auto piece = touching.cutAtPoint(location, canvas.scale(), kNodesAndEdges, true);
    touching.setSelected(true);
    if (piece) {
        if (const auto penPath = activePenPath(canvas); penPath && penPath->containSubpath(piece))
            penPath->setEditingPath(piece);
        if (const auto first = piece->firstNode()) first->setSelected(true);
        if (const auto last = piece->lastNode()) last->setSelected(true);
        WDActiveState::sharedInstance().setPathPenType(0);
    }
    pathGestureState_->clear();
}

void WDPenTool::touchCancel(WDCanvas& canvas, gfx::Point) {
    // A cancelled touch is never treated as a tap.
    isClick_ = false;
    auto& state = *pathGestureState_;
    if (const auto touching = state.touchingPath()) touching->setTouched(false);
    // The long press takes the touch over (its start cancels the touch
    // just before the press is told): the gesture goes on as the press,
    // which may take back what the touch-down made, or keep it.
    if (!longPressed_ && !canvas.longPressTookTouch()) {
        state.cancel();
        state.clear();
    }
    // The freehand curve and the overlay points are dropped even when the long press keeps the
    // gesture.
    freehandPath_ = nullptr;
    moving_ = false;
    if (auto overlay = canvas.penCanvas()) overlay->setPenPoints({});
    canvas.invalidatePenCanvas();
}
