/*
 * Tracks what one pen-path gesture touches or creates and turns it into undoable edits when the
 * gesture ends. The setANewing setters add a new node, subpath or pen path without undo. done()
 * adds a new pen path or subpath again with undo, or, when neither is pending, compares the
 * touched path with the snapshot taken in setTouchingPath and registers the difference. cancel()
 * removes what was created. Bending reshapes an edge from the snapshot, so every drag update
 * starts from the state before the gesture.
 */
#include "canvas/WDPenPathGestureState.h"

#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PenEdgeBend.h"
#include "canvas/WDCanvas.h"
#include "document/WDPathFragment.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "geometry/WDPickResult.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>

namespace {

constexpr uint32_t kNodesAndEdges = 3;

// Makes a 3D point from a planar one, keeping the pressure of the point it replaces.
std::shared_ptr<WD3DPoint> pointWithPressure(gfx::Point p, float pressure) {
    return std::make_shared<WD3DPoint>(float(p.x), float(p.y), pressure);
}

gfx::Point planar(const WD3DPoint& p) { return {p.x(), p.y()}; }

} // namespace

std::shared_ptr<WDPainting> WDPenPathGestureState::painting() const {
    const auto canvas = canvas_.lock();
    return canvas ? canvas->painting() : nullptr;
}

std::shared_ptr<WDCompoundPath> WDPenPathGestureState::activePenPath() const {
    const auto owner = painting();
    return owner ? owner->activePenPath() : nullptr;
}

void WDPenPathGestureState::clear() {
    bendingStartPoint_ = {};
    bendingLeftNode_ = bendingRightNode_ = nullptr;
    // The touched flag is cleared while the path can still be reached through the weak reference.
    if (const auto touching = touchingPath_.lock()) touching->setTouched(false);
    canvas_.reset();
    activePath_.reset();
    touchingPath_.reset();
    touchingNode_ = nullptr;
    touchingNodeWasSelected_ = false;
    aNewingNode_ = nullptr;
    aNewingPath_ = nullptr;
    aNewingCompoundPath_ = nullptr;
    hitType_ = HitNone;
    pathOldState_ = nullptr;
}

void WDPenPathGestureState::end() {
    done();
    clear();
}

void WDPenPathGestureState::setTouchingPath(const std::shared_ptr<WDPath>& path) {
    const auto previous = touchingPath_.lock();
    // Setting the same path again keeps its snapshot, so the edits so far are still compared with
    // the state before they began.
    if (path == previous) return;
    touchingNode_ = nullptr;
    hitType_ = HitNone;
    if (previous) {
        previous->setTouched(false);
        // The edit of the path the finger leaves is its own step.
        done();
    }
    touchingPath_ = path;
    // done() compares the path with this snapshot, and undo restores it.
    pathOldState_ = path ? path->reuseCopy() : nullptr;
}

void WDPenPathGestureState::setTouchingNode(const std::shared_ptr<WDBezierNode>& node) {
    if (node == touchingNode_) return;
    touchingNode_ = node;
    // Records whether the node was already selected when it was touched.
    touchingNodeWasSelected_ = node && node->selected();
    const auto touching = touchingPath_.lock();
    if (node && touching) {
        const auto& nodes = *touching->nodes();
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            sys::log("warning: touching node is not belong of touching path");
    }
    if (!node || !node->selected()) hitType_ = HitNone;
}

void WDPenPathGestureState::setANewingNode(const std::shared_ptr<WDBezierNode>& node) {
    aNewingNode_ = node;
    const auto penPath = activePenPath();
    // Added without undo; done() does not add it again the way it does new paths, and cancel()
    // takes it out.
    if (node && penPath && penPath->editingPath())
        penPath->editingPath()->addNodeUndoable(node, false);
}

void WDPenPathGestureState::setANewingPath(const std::shared_ptr<WDPath>& path) {
    aNewingPath_ = path;
    // The subpath goes in without undo; done() takes it out and adds it back with undo.
    if (const auto penPath = activePenPath(); path && penPath)
        penPath->addSubpathUndoable(path, false);
}

void WDPenPathGestureState::setANewingCompoundPath(const std::shared_ptr<WDCompoundPath>& path) {
    aNewingCompoundPath_ = path;
    if (const auto owner = painting(); path && owner) owner->addPenPath(path, false);
}

void WDPenPathGestureState::done() {
    const auto owner = painting();
    if (aNewingCompoundPath_) {
        const auto created = std::move(aNewingCompoundPath_);
        // The member is cleared before the re-add, so a later done() or cancel() finds nothing
        // pending.
        aNewingCompoundPath_ = nullptr;
        if (owner) {
            // Taking the pen path out deactivates it; its new subpath stays
            // the one being edited.
            const auto editing = created->editingPath();
            owner->removePenPath(created, false);
            owner->addPenPath(created, true);
            if (editing && created->containSubpath(editing)) created->setEditingPath(editing);
        }
    } else if (aNewingPath_) {
        const auto created = std::move(aNewingPath_);
        aNewingPath_ = nullptr;
        if (const auto penPath = activePenPath()) {
            auto& list = *penPath->subpathList();
            // Erasing the list entry directly, without undo, before addSubpathUndoable avoids a
            // duplicate entry and makes the new subpath a single undo step.
            list.erase(std::remove(list.begin(), list.end(), created), list.end());
            penPath->addSubpathUndoable(created, true);
        }
    } else if (const auto touching = touchingPath_.lock()) {
        // An unchanged path records nothing and skips the painting's change record.
        if (!recordTouchingPathEdit(touching)) return;
    } else {
        return;
    }
    if (owner) recordAnyChange(owner);
}

bool WDPenPathGestureState::recordTouchingPathEdit(const std::shared_ptr<WDPath>& touching) {
    // A node added during this gesture is now part of this edit, so cancel() no longer removes it.
    aNewingNode_ = nullptr;
    if (!pathOldState_) sys::log("error: missing old state!");
    // A path equal to its snapshot was not edited, so no undo step and no notification follow.
    if (pathOldState_ && touching->isEqualToPath(*pathOldState_)) return false;
    if (touching->hasNodes()) {
        const auto penOwner = touching->painting();
        sys::UndoManager* manager = penOwner ? penOwner->penUndoManager() : nullptr;
        if (manager && pathOldState_) {
            const auto before = pathOldState_->fragment();
            // Undo restores the snapshot's fragment; touching is held strongly by the lambda, so
            // the path lives as long as the undo entry.
            manager->registerUndo(touching.get(),
                                  [touching, before] { touching->setFragment(before, true); });
        }
        // A fresh snapshot makes the next edit of the same path its own undo step.
        pathOldState_ = touching->reuseCopy();
        if (penOwner && !penOwner->isSuppressingNotifications()) {
            penOwner->postPenPathNotification(
                "WDCompoundSubPathChangedNotification",
                sys::Dictionary{{"compoundPath", sys::Value(touching->superPath())},
                                {"path", sys::Value(touching)},
                                {"changedType", 3}});
        }
    } else {
        // A subpath whose nodes all went leaves its pen path, and an undo
        // brings it back as it was.
        if (pathOldState_) touching->setNodes(pathOldState_->copyPath()->nodes());
        // When the super path is not a compound path the cast gives null and the subpath stays.
        if (const auto compound = std::dynamic_pointer_cast<WDCompoundPath>(touching->superPath()))
            compound->removeSubpath(touching);
    }
    return true;
}

void WDPenPathGestureState::cancel() {
    // Only the first pending object in this order is taken out, then all three are dropped.
    if (aNewingCompoundPath_) {
        if (const auto owner = painting()) owner->removePenPath(aNewingCompoundPath_, false);
    } else if (aNewingPath_) {
        if (const auto penPath = activePenPath())
            penPath->removeSubpathUndoable(aNewingPath_, false);
    } else if (aNewingNode_) {
        const auto penPath = activePenPath();
        if (penPath && penPath->editingPath())
            penPath->editingPath()->removeNodeUndoable(aNewingNode_, false);
        // The touched node is forgotten as well, since it may be the node just removed.
        touchingNode_ = nullptr;
    }
    aNewingNode_ = nullptr;
    aNewingPath_ = nullptr;
    aNewingCompoundPath_ = nullptr;
}

void WDPenPathGestureState::setBendingStartPoint(gfx::Point point) {
    bendingStartPoint_ = point;
    bendingLeftNode_ = bendingRightNode_ = nullptr;
    const auto canvas = canvas_.lock();
    // Bending reads the snapshot, not the live path, so each update bends the original edge by the
    // whole drag from the start point.
    if (!pathOldState_ || !canvas) return;
    const auto pick = pathOldState_->hitResultForPoint(point, canvas->scale(), kNodesAndEdges);
    // Only pick types 5 and 2 start a bend; any other hit leaves the bending nodes null, and
    // updateBendingAtPoint then does nothing.
    if (pick->type() != 5 && pick->type() != 2) return;
    const auto count = int64_t(pathOldState_->nodes()->size());
    if (count == 0) return;
    // Indices wrap around: on a 4-node path, a pick at position 3 bends nodes 3 and 0.
    bendingLeftIndex_ = int64_t(pick->nodePosition()) % count;
    bendingRightIndex_ = (bendingLeftIndex_ + 1) % count;
    bendingLeftNode_ = pathOldState_->nodeAtIndex(bendingLeftIndex_);
    bendingRightNode_ = pathOldState_->nodeAtIndex(bendingRightIndex_);
    bendingT_ = float(pick->t());
}

bool WDPenPathGestureState::updateBendingAtPoint(gfx::Point point) {
    if (!bendingLeftNode_ || !bendingRightNode_) return false;
    const auto touching = touchingPath_.lock();
    if (!touching) return false;
    const auto count = int64_t(touching->nodes()->size());
    // Nodes may have been removed since the snapshot, so stale indices give up instead of reading
    // past the end.
    if (bendingLeftIndex_ >= count || bendingRightIndex_ >= count) return false;
    const auto left = touching->nodeAtIndex(bendingLeftIndex_);
    const auto right = touching->nodeAtIndex(bendingRightIndex_);
    const PenEdgeBend edge{
        planar(*bendingLeftNode_->anchorPoint()), planar(*bendingLeftNode_->outPoint()),
        planar(*bendingRightNode_->inPoint()), planar(*bendingRightNode_->anchorPoint())};
    // The new geometry depends on where along the edge it was picked, on the drag offset and on
    // which end nodes are selected.
    const auto bent =
        edge.bent(bendingT_, point - bendingStartPoint_, left->selected(), right->selected());
    left->moveTo(pointWithPressure(bent.leftAnchor, bendingLeftNode_->anchorPoint()->z()));
    left->setOutPoint(pointWithPressure(bent.leftOut, bendingLeftNode_->outPoint()->z()));
    right->moveTo(pointWithPressure(bent.rightAnchor, bendingRightNode_->anchorPoint()->z()));
    right->setInPoint(pointWithPressure(bent.rightIn, bendingRightNode_->inPoint()->z()));
    return true;
}

bool WDPenPathGestureState::hasChanged() const {
    const auto touching = touchingPath_.lock();
    return pathOldState_ && touching && pathOldState_->isEqual(*touching);
}

void WDPenPathGestureState::resetNodes() {
    const auto touching = touchingPath_.lock();
    if (!touching || !pathOldState_) return;
    std::optional<size_t> index;
    // The index is taken before the nodes are replaced by copies, then used to point touchingNode_
    // at the copy in the same place; if the restored path is shorter, the old pointer stays.
    if (touchingNode_) index = touching->indexOfNode(*touchingNode_);
    touching->setNodes(pathOldState_->copyPath()->nodes());
    touching->setClosed(pathOldState_->closed());
    if (index && *index < touching->nodes()->size()) touchingNode_ = (*touching->nodes())[*index];
}
