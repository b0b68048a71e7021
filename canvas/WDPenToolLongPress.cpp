// WDPenTool: the canvas's long press (only while the pen tool is active)
// and its one-finger double tap.

#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "geometry/WDPickResult.h"
#include "platform/sys/Log.h"

#include <cmath>

namespace {

using Hit = WDPenPathGestureState::HitType;
constexpr uint32_t kNodesAndEdges = 3;

// Reads the pen type from the shared active state on every call, so doubleTap sees a pen change
// made after the gesture began.
int32_t currentPenType() { return WDActiveState::sharedInstance().pathPenType(); }

// Null when the canvas has no painting, so callers check the result before using it.
std::shared_ptr<WDCompoundPath> activePenPath(WDCanvas& canvas) {
    return canvas.painting() ? canvas.painting()->activePenPath() : nullptr;
}

std::shared_ptr<WD3DPoint> withPressureOf(gfx::Point p, const WD3DPoint& pressure) {
    return std::make_shared<WD3DPoint>(float(p.x), float(p.y), pressure.z());
}

bool isEndNode(WDPath& path, const std::shared_ptr<WDBezierNode>& node) {
    return node && (node == path.firstNode() || node == path.lastNode());
}

} // namespace

// A long press has three outcomes. On a subpath other than the one being edited, it toggles that
// subpath's selection. On the editing subpath, it deletes, re-handles or inserts nodes. On empty
// canvas, it starts a new subpath, a freehand curve or a shape, depending on the pen type.
void WDPenTool::longPressBegin(WDCanvas& canvas, gfx::Point location) {
    moving_ = false;
    beginPoint_ = location;
    longPressed_ = true;
    isClick_ = false;
    auto& state = *pathGestureState_;
    const auto penPath = activePenPath(canvas);
    const auto editing = penPath ? penPath->editingPath() : nullptr;
    const auto touching = state.touchingPath();
    const int32_t type = currentPenType();

    // Only the selection and long-press marks change here. The touching node is cleared, so
    // longPressEnd settles no node's reflection.
    if (touching && touching != editing) {
        touching->setTouched(false);
        const bool selected = !touching->selected();
        touching->setSelected(selected);
        touching->setLongPress(selected);
        state.setTouchingNode(nullptr);
        canvas.invalidatePenCanvas();
        return;
    }
    if (touching) {
        if (editing->goForward() && state.aNewingNode()) {
            // The touch-down extended the path by mistake: take it back.
            editing->setGoForward(false);
            editing->selectAllNodes();
            state.cancel();
            state.clear();
        } else {
            const auto pick = editing->hitResultForPoint(location, canvas.scale(), kNodesAndEdges);
            const auto node = pick->node();
            const int32_t picked = pick->type();
            if (node &&
                (picked == WDPickAnchor || picked == WDPickInHandle || picked == WDPickOutHandle)) {
                state.setTouchingNode(node);
                // Long pressing an unselected node deletes it. The touching node is cleared again,
                // so longPressEnd does not update the removed node.
                if (!node->selected()) {
                    editing->removeNode(*node);
                    node->setSelected(false);
                    state.setTouchingNode(nullptr);
                } else if (picked != WDPickAnchor) {
                    if (type != 5) {
                        node->setReflectionMode(WDReflectionIndependent);
                        state.setHitType(picked == WDPickOutHandle ? Hit::HitOutHandle
                                                                   : Hit::HitInHandle);
                    }
                } else if (node->hasInPoint() == node->hasOutPoint()) {
                    // The drag that follows pulls out a mirrored pair.
                    node->dropHandles();
                    state.setHitType(Hit::HitOutHandle);
                    node->setReflectionMode(WDReflectionMirrored);
                } else {
                    // An anchor with exactly one handle gets the missing one from the drag; for
                    // example, a node with only an out point gets its in handle.
                    state.setHitType(node->hasOutPoint() ? Hit::HitInHandle : Hit::HitOutHandle);
                }
            } else if (picked == WDPickEdge) {
                if (type != 7) insertNodeOnEdge(*editing, *pick);
            } else if (editing->goForward()) {
                editing->setGoForward(false);
                state.cancel();
                state.clear();
            } else {
                penPath->setEditingPath(nullptr);
                sys::log("errror, touch out of no go forward");
            }
        }
        canvas.invalidatePenCanvas();
        return;
    }
    if (type >= 1 && type <= 7) return;
    // Types 8 and above leave editing and begin a gesture with no path. Only type 8 seeds a
    // freehand curve; shapes later read beginPoint_, which was set above.
    if (type >= 8) {
        if (penPath) penPath->setEditingPath(nullptr);
        resetTouch(location);
        beginGesture(canvas, nullptr);
        if (type == 8) startFreehand(location);
        return;
    }
    // Types 0 and below start a new subpath, first beginning a gesture only when the state holds
    // no canvas yet.
    if (!state.canvas()) beginGesture(canvas, nullptr);
    startNewSubpath(canvas, location);
    canvas.invalidatePenCanvas();
}

// moving_ turns true once the finger is more than 4 points from beginPoint_ (an offset of (3, 4)
// is 5 away) and stays true until something resets it.
void WDPenTool::longPressMove(WDCanvas& canvas, gfx::Point location) {
    const float dx = float(location.x - beginPoint_.x), dy = float(location.y - beginPoint_.y);
    if (std::sqrt(dx * dx + dy * dy) > 4) moving_ = true;
    touchMoved(canvas, location);
}

// The touched node's reflection mode, changed at the press, is settled before touchEnd runs;
// longPressed_ is still true during touchEnd.
void WDPenTool::longPressEnd(WDCanvas& canvas, gfx::Point location) {
    if (const auto& node = pathGestureState_->touchingNode()) node->updateReflectMode();
    touchEnd(canvas, location);
    longPressed_ = false;
}

// Clears the press flags and any freehand curve, then picks over every subpath of the active pen
// path; without a pen path nothing else happens.
void WDPenTool::doubleTap(WDCanvas& canvas, gfx::Point location) {
    isClick_ = moving_ = longPressed_ = false;
    freehandPath_ = nullptr;
    const auto penPath = activePenPath(canvas);
    if (!penPath) return;
    auto& state = *pathGestureState_;
    beginGesture(canvas, nullptr);
    const auto pick = penPath->hitResultForPoint(location, canvas.scale(), kNodesAndEdges);
    const auto element = std::dynamic_pointer_cast<WDPath>(pick->element());
    const auto editing = penPath->editingPath();

    if (element && element != editing) {
        element->setSelected(!element->selected());
        canvas.invalidatePenCanvas();
        return;
    }
    // On empty space, every subpath except the editing one is deselected. The count is taken
    // before any change, so editing ends only when exactly one subpath was selected beforehand;
    // with two selected, editing goes on.
    if (!element) {
        int selectedCount = 0;
        for (const auto& path : penPath->subpaths())
            selectedCount += path->selected();
        if (editing) editing->setSelected(true);
        for (const auto& path : penPath->subpaths())
            if (path != editing && path->selected()) path->setSelected(false);
        if (selectedCount == 1) penPath->setEditingPath(nullptr);
        canvas.invalidatePenCanvas();
        return;
    }
    if (!editing->selected()) return;
    const auto node = pick->node();
    if (pick->type() == WDPickEdge) {
        if (editing->hasAllNodesSelected()) {
            editing->deselectAllNodes();
        } else {
            editing->selectAllNodes();
        }
        canvas.invalidatePenCanvas();
        return;
    }
    if (!node) {
        penPath->setEditingPath(nullptr);
        return;
    }
    state.setTouchingPath(editing);
    if (node->selected()) {
        // On a selected anchor, both handles are dropped. On a handle of a node not yet mirrored,
        // the opposite handle is set to the mirror image of the tapped one, keeping its own z, and
        // the node becomes mirrored.
        if (pick->type() == WDPickAnchor) {
            node->dropHandles();
            editing->invalidatePath();
        } else if (node->reflectionMode() != WDReflectionMirrored) {
            node->setReflectionMode(WDReflectionIndependent);
            if (pick->type() == WDPickInHandle) {
                node->setOutPoint(
                    withPressureOf(node->theMirrorPointOfInPoint(), *node->outPoint()));
            } else {
                node->setInPoint(
                    withPressureOf(node->theMirrorPointOfOutPoint(), *node->inPoint()));
            }
            node->setReflectionMode(WDReflectionMirrored);
            editing->invalidatePath();
        }
    } else if (editing->isClosed()) {
        if (currentPenType() != 4) editing->disconnectAtNode(node, true);
        state.clear();
    } else if (isEndNode(*editing, node)) {
        editing->setGoForward(!editing->goForward());
        if (editing->goForward() && node == editing->firstNode()) editing->reverseNodes(true);
        if (const auto last = editing->lastNode()) last->setSelected(true);
    }
    canvas.invalidatePenCanvas();
    state.end();
}
