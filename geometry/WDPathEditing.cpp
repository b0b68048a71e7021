// The operations that change a path's nodes: adding and removing them,
// opening, reordering, the pen tool's disconnect and scissors, moving and
// transforming, pressures and node selection.

#include "document/WDPathFragment.h"
#include "geometry/WDPath.h"
#include "geometry/WDPickResult.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>

namespace {

bool isValidInsertIndex(int64_t index, size_t count, const char* operation) {
    // Indexes 0 through count are accepted, and count means append. Example: with 3 nodes, 3 is
    // accepted, while 4 or −1 is logged and refused.
    if (index >= 0 && static_cast<uint64_t>(index) <= count) return true;
    sys::logf("error: %s at index %lld of %zu nodes ignored", operation,
              static_cast<long long>(index), count);
    return false;
}

// The list turned so that the node at `first` comes first.
std::shared_ptr<WDNodeList> rotated(const WDNodeList& list, size_t first) {
    // Element k is list[(first + k) % n]. Example: n=4 and first=2 give 2, 3, 0, 1. An empty list
    // never reaches the modulo.
    auto result = std::make_shared<WDNodeList>();
    result->reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k)
        result->push_back(list[(first + k) % list.size()]);
    return result;
}

} // namespace

// This first tries the cache, then falls back to a new empty list, so the reference it returns is
// always valid. Callers that change the list must call invalidatePath themselves.
WDNodeList& WDPath::editableNodes() {
    if (!nodes_) loadFromCache();
    if (!nodes_) nodes_ = std::make_shared<WDNodeList>();
    return *nodes_;
}

void WDPath::registerUndo(sys::UndoManager* manager, std::function<void(WDPath&)> action) {
    // With no manager, nothing is recorded. The closure keeps the pointer returned by selfPath()
    // and runs the action on that path.
    if (!manager) return;
    manager->registerUndo(this, [self = selfPath(), action = std::move(action)] { action(*self); });
}

std::optional<size_t> WDPath::indexOfNode(const WDBezierNode& node) {
    const WDNodeList& list = nodeRefs();
    // Nodes are matched with isEqual rather than by pointer, and the first match wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isEqual(node)) return i;
    return std::nullopt;
}

// --- Node list ---------------------------------------------------------------

void WDPath::addNode(std::shared_ptr<WDBezierNode> node) {
    if (!node) return;
    editableNodes().push_back(std::move(node));
    invalidatePath();
}

void WDPath::addNodeUndoable(std::shared_ptr<WDBezierNode> node, bool undoable) {
    if (!node) return;
    addNode(node);
    // The undo removes this same node pointer with undoable set to true, so that removal records a
    // matching re-add in turn.
    registerUndo(penUndoManagerFor(undoable),
                 [node](WDPath& path) { path.removeNodeUndoable(node, true); });
}

void WDPath::addNodeAtIndex(std::shared_ptr<WDBezierNode> node, int64_t index) {
    if (!node) return;
    WDNodeList& list = editableNodes();
    if (!isValidInsertIndex(index, list.size(), "add node")) return;
    list.insert(list.begin() + index, std::move(node));
    invalidatePath();
}

void WDPath::addNodeAtIndexUndoable(std::shared_ptr<WDBezierNode> node, int64_t index,
                                    bool undoable) {
    // The index is checked before the add, so a refused index records no undo; addNodeAtIndex
    // checks it again.
    if (!node || !isValidInsertIndex(index, nodeRefs().size(), "add node")) return;
    addNodeAtIndex(node, index);
    registerUndo(penUndoManagerFor(undoable),
                 [node](WDPath& path) { path.removeNodeUndoable(node, true); });
}

void WDPath::addNodes(const WDNodeList& nodes) {
    WDNodeList& list = editableNodes();
    // There is no check for an empty list here; even an empty insert invalidates the path.
    list.insert(list.end(), nodes.begin(), nodes.end());
    invalidatePath();
}

void WDPath::addNodesUndoable(const WDNodeList& nodes, bool undoable) {
    if (nodes.empty()) return;
    addNodes(nodes);
    registerUndo(penUndoManagerFor(undoable),
                 [nodes](WDPath& path) { path.removeNodesUndoable(nodes, true); });
}

void WDPath::addNodesAtIndex(const WDNodeList& nodes, int64_t index) {
    WDNodeList& list = editableNodes();
    if (!isValidInsertIndex(index, list.size(), "add nodes")) return;
    list.insert(list.begin() + index, nodes.begin(), nodes.end());
    invalidatePath();
}

void WDPath::addNodesAtIndexUndoable(const WDNodeList& nodes, int64_t index, bool undoable) {
    if (nodes.empty() || !isValidInsertIndex(index, nodeRefs().size(), "add nodes")) return;
    addNodesAtIndex(nodes, index);
    registerUndo(penUndoManagerFor(undoable),
                 [nodes](WDPath& path) { path.removeNodesUndoable(nodes, true); });
}

void WDPath::removeNode(const WDBezierNode& node) {
    WDNodeList& list = editableNodes();
    // Every node equal to the given one is removed, so duplicates go out together.
    std::erase_if(list, [&node](const auto& held) { return held->isEqual(node); });
    invalidatePath();
}

void WDPath::removeNodeUndoable(const std::shared_ptr<WDBezierNode>& given, bool undoable) {
    // A copy: the argument may be an element of the list removed below.
    const std::shared_ptr<WDBezierNode> node = given;
    if (!node) return;
    // A node that is not found leaves the path unchanged and records nothing; the index saved here
    // lets the undo put the node back at its old position.
    const std::optional<size_t> index = indexOfNode(*node);
    if (!index) return;
    removeNode(*node);
    registerUndo(penUndoManagerFor(undoable),
                 [node, at = static_cast<int64_t>(*index)](WDPath& path) {
                     path.addNodeAtIndexUndoable(node, at, true);
                 });
}

void WDPath::removeNodes(const WDNodeList& nodes) {
    WDNodeList& list = editableNodes();
    std::erase_if(list, [&nodes](const auto& held) {
        return std::any_of(nodes.begin(), nodes.end(),
                           [&held](const auto& node) { return held->isEqual(*node); });
    });
    invalidatePath();
}

void WDPath::removeNodesUndoable(const WDNodeList& nodes, bool undoable) {
    if (nodes.empty()) return;
    // Only the first given node's index is saved; the undo puts all given nodes back together at
    // that index, in the given order. If the first node is absent, nothing is removed even when
    // the others are present.
    const std::optional<size_t> index = indexOfNode(*nodes.front());
    if (!index) return;
    removeNodes(nodes);
    registerUndo(penUndoManagerFor(undoable),
                 [nodes, at = static_cast<int64_t>(*index)](WDPath& path) {
                     path.addNodesAtIndexUndoable(nodes, at, true);
                 });
}

void WDPath::removeLastNode() {
    WDNodeList& list = editableNodes();
    if (list.empty()) return;
    list.pop_back();
    invalidatePath();
}

void WDPath::removeLastNodeWithUndoable(bool undoable) {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return;
    auto last = list.back();
    removeLastNode();
    // The undo appends the removed node again.
    registerUndo(penUndoManagerFor(undoable),
                 [last](WDPath& path) { path.addNodeUndoable(last, true); });
}

void WDPath::replaceFirstNodeWithNode(std::shared_ptr<WDBezierNode> node) {
    // The first node is swapped without recording an undo; an empty list or a null node leaves the
    // path unchanged.
    WDNodeList& list = editableNodes();
    if (list.empty() || !node) return;
    list.front() = std::move(node);
    invalidatePath();
}

void WDPath::replaceLastNodeWithNode(std::shared_ptr<WDBezierNode> node) {
    WDNodeList& list = editableNodes();
    if (list.empty() || !node) return;
    list.back() = std::move(node);
    invalidatePath();
}

// --- Opening and reordering ------------------------------------------------------

void WDPath::uncloseAtIndex(int64_t index, bool undoable) {
    const WDNodeList& list = nodeRefs();
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return;
    // The node after index comes first and the node at index comes last. Example: 5 nodes with
    // index 2 give 3, 4, 0, 1, 2. The result is applied as new fragment data with both closed and
    // goForward false.
    const auto opened = rotated(list, (static_cast<size_t>(index) + 1) % list.size());
    sys::Dictionary data = fragmentDataWithNodes(*opened);
    data.set("closed", false);
    data.set("goForward", false);
    setFragment(WDPathFragment::pathFragmentWithData(std::move(data), false), undoable);
    recordAnyChange();
}

void WDPath::uncloseAtNode(const std::shared_ptr<WDBezierNode>& node, bool undoable) {
    if (!node) return;
    if (const std::optional<size_t> index = indexOfNode(*node))
        uncloseAtIndex(static_cast<int64_t>(*index), undoable);
}

void WDPath::reverseNodes() {
    // This reverses the list in place and flips each node's handles so that in and out keep
    // following the path; lists shorter than 2 are left as they are.
    WDNodeList& list = editableNodes();
    if (list.size() < 2) return;
    std::reverse(list.begin(), list.end());
    for (const auto& node : list)
        node->flipHandles();
}

std::shared_ptr<WDNodeList> WDPath::reversedNodes() {
    const WDNodeList& list = nodeRefs();
    // The result is a new list of flipped copies, and the path itself is unchanged; lists shorter
    // than 2 return nodes() as they are.
    if (list.size() < 2) return nodes();
    auto reversed = std::make_shared<WDNodeList>();
    reversed->reserve(list.size());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        reversed->push_back((*it)->flippedNode());
    return reversed;
}

void WDPath::reverseNodes(bool undoable) {
    if (nodeRefs().size() < 2) return;
    // The whole fragment is captured before the change, and the undo restores it.
    if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
        auto before = fragment();
        registerUndo(manager, [before](WDPath& path) { path.setFragment(before, true); });
    }
    setNodes(reversedNodes());
}

void WDPath::reorderToLastNode(const std::shared_ptr<WDBezierNode>& node, bool undoable) {
    if (!node) return;
    const std::optional<size_t> index = indexOfNode(*node);
    if (!index) return;
    const WDNodeList original = nodeRefs();
    nodes_ = copyOfNodeList(original);
    // The given node ends up last. Example: A, B, C, D with B at index 1 rotate from 2 to give C,
    // D, A, B.
    const auto turned = rotated(original, (*index + 1) % original.size());
    setFragment(WDPathFragment::pathFragmentWithData(fragmentDataWithNodes(*turned), false),
                undoable);
}

void WDPath::reorderToFirstNode(const std::shared_ptr<WDBezierNode>& node, bool undoable) {
    if (!node) return;
    const std::optional<size_t> index = indexOfNode(*node);
    if (!index) return;
    const WDNodeList original = nodeRefs();
    nodes_ = copyOfNodeList(original);
    // The given node ends up first. Example: A, B, C, D with C give C, D, A, B.
    const auto turned = rotated(original, *index);
    setFragment(WDPathFragment::pathFragmentWithData(fragmentDataWithNodes(*turned), false),
                undoable);
}

// --- Disconnect and scissors ------------------------------------------------------

std::shared_ptr<WDPath> WDPath::disconnectWithPoint(gfx::Point point, float viewScale, uint32_t,
                                                    bool undoable) {
    const WDNodeList& list = nodeRefs();
    // With fewer than two nodes the path is returned unchanged. An edge hit is turned into the
    // node at its nodePosition, and an out-of-range position also returns the path unchanged.
    if (list.size() < 2) return selfPath();
    const auto hit = hitResultForPoint(point, viewScale, WDSnapNodes | WDSnapEdges);
    std::shared_ptr<WDBezierNode> node = hit->node();
    if (hit->type() == WDPickEdge) {
        if (hit->nodePosition() >= list.size()) return selfPath();
        node = list[hit->nodePosition()];
    }
    return disconnectAtNode(node, undoable);
}

std::shared_ptr<WDPath> WDPath::cutAtPoint(gfx::Point point, float viewScale, uint32_t,
                                           bool undoable) {
    if (nodeRefs().size() < 2) return selfPath();
    const auto hit = hitResultForPoint(point, viewScale, WDSnapNodes | WDSnapEdges);
    // Anchor hits are cut in different ways for closed and open paths, edge hits go to cutAtEdge,
    // and any other hit leaves the path as it is.
    if (hit->type() == WDPickAnchor) {
        const auto node = hit->node();
        if (!node) return selfPath();
        if (closed_) return cutClosedAtAnchor(node, undoable);
        return cutOpenAtAnchor(node, hit->nodePosition(), undoable);
    }
    if (hit->type() == WDPickEdge) return cutAtEdge(*hit, undoable);
    return selfPath();
}

void WDPath::applyOpenedList(std::shared_ptr<WDNodeList> before, std::shared_ptr<WDNodeList> opened,
                             bool undoable) {
    // nodes_ is set back to the pre-cut list and closed_ to true before setFragment, and the new
    // data carries closed=false; goForward_ is cleared only after the fragment is set.
    sys::Dictionary data = fragmentDataWithNodes(*opened);
    data.set("closed", false);
    nodes_ = std::move(before);
    closed_ = true;
    invalidatePath();
    setFragment(WDPathFragment::pathFragmentWithData(std::move(data), false), undoable);
    goForward_ = false;
    recordAnyChange();
}

std::shared_ptr<WDPath> WDPath::cutClosedAtAnchor(const std::shared_ptr<WDBezierNode>& hit,
                                                  bool undoable) {
    const WDNodeList& list = nodeRefs();
    const std::optional<size_t> index = indexOfNode(*hit);
    if (!index) return selfPath();
    auto before = copyOfNodeList(list);
    // The new first node copies the hit anchor, with its in handle on the anchor and its out
    // handle from the hit node; the hit node loses its out handle and closes the list. Example: 4
    // nodes with a hit at index 1 give start, 2, 3, 0, 1, which is 5 nodes.
    auto start = WDBezierNode::bezierNodeWithInPoint(*hit->anchorPoint(), *hit->anchorPoint(),
                                                     *hit->outPoint());
    hit->dropOutHandle();
    auto opened = std::make_shared<WDNodeList>();
    opened->reserve(list.size() + 1);
    opened->push_back(std::move(start));
    for (size_t k = 1; k <= list.size(); ++k)
        opened->push_back(list[(*index + k) % list.size()]);
    applyOpenedList(std::move(before), std::move(opened), undoable);
    return selfPath();
}

std::shared_ptr<WDPath> WDPath::cutAtEdge(const WDPickResult& hit, bool undoable) {
    const WDNodeList& list = nodeRefs();
    // p is the position from the edge hit and q the node after it, wrapping to 0 on a closed path.
    // An open path with no compound owner is not cut.
    const size_t p = hit.nodePosition();
    if (p >= list.size()) return selfPath();
    if (!closed_ && !hasCompoundOwner()) return selfPath();
    const size_t q = (p + 1) % list.size();
    std::vector<std::shared_ptr<WDPath>> subpathsBefore;
    if (!closed_) subpathsBefore = subpathSnapshot();

    auto before = copyOfNodeList(list);
    // Two nodes are placed at the snapped point, one ending and one starting the split, and the
    // handles of nodes p and q are reset to the split segment. Example: a closed path of 4 nodes
    // with p=3 becomes 0, 1, 2, 3, end, start, and then rotating from 5 gives start, 0, 1, 2, 3,
    // end.
    auto end = WDBezierNode::bezierNodeWithCGInPoint(hit.splitInPoint(), hit.snappedPoint(),
                                                     hit.snappedPoint());
    end->setReflectionMode(WDReflectionIndependent);
    auto start = WDBezierNode::bezierNodeWithCGInPoint(hit.snappedPoint(), hit.snappedPoint(),
                                                       hit.splitOutPoint());
    start->setReflectionMode(WDReflectionIndependent);
    list[p]->changeControlHandleToPointReflectionMode(WDHandleOut, hit.splitSegmentOutPoint(),
                                                      WDReflectionIndependent);
    list[q]->changeControlHandleToPointReflectionMode(WDHandleIn, hit.splitSegmentInPoint(),
                                                      WDReflectionIndependent);
    WDNodeList& editable = editableNodes();
    editable.insert(editable.begin() + static_cast<std::ptrdiff_t>(p) + 1, end);
    editable.insert(editable.begin() + static_cast<std::ptrdiff_t>(p) + 2, start);
    invalidatePath();

    if (closed_) {
        applyOpenedList(std::move(before), rotated(editable, p + 2), undoable);
        return selfPath();
    }
    // An open path keeps nodes up to the new end node, and the part from the new start node on is
    // passed to splitOffTail.
    return splitOffTail(p + 2, nullptr, std::move(subpathsBefore), undoable);
}

// --- Moving and transforming --------------------------------------------------------

void WDPath::moveWithVector(gfx::Point delta, bool onlySelected) {
    const WD3DPoint vector(static_cast<float>(delta.x), static_cast<float>(delta.y), 0);
    // The selection filter applies only when some node is selected; otherwise every node moves
    // even if onlySelected is true. z is 0, so pressures stay the same.
    const bool selectedOnly = onlySelected && hasAnyNodesSelected();
    for (const auto& node : nodeRefs())
        if (!selectedOnly || node->selected()) node->offset(vector);
    invalidatePath();
}

void WDPath::moveWithVectorOnlySelectedUndoable(gfx::Point delta, bool onlySelected,
                                                bool undoable) {
    sys::UndoManager* manager = penUndoManagerFor(undoable);
    // Without a manager this just moves the nodes; with one, the fragment is captured first so the
    // undo can restore it.
    if (!manager) {
        moveWithVector(delta, onlySelected);
        return;
    }
    auto before = fragment();
    moveWithVector(delta, onlySelected);
    registerUndo(manager, [before](WDPath& path) { path.setFragment(before, true); });
}

void WDPath::transformOnlySelected(const gfx::AffineTransform& t, bool onlySelected) {
    // As with moving, onlySelected has no effect when no node is selected.
    const bool selectedOnly = onlySelected && hasAnyNodesSelected();
    for (const auto& node : nodeRefs())
        if (!selectedOnly || node->selected()) node->applyTransform(t);
    invalidatePath();
}

void WDPath::transformOnlySelectedUndoable(const gfx::AffineTransform& t, bool onlySelected,
                                           bool undoable) {
    sys::UndoManager* manager = penUndoManagerFor(undoable);
    if (!manager) {
        transformOnlySelected(t, onlySelected);
        return;
    }
    auto before = fragment();
    transformOnlySelected(t, onlySelected);
    registerUndo(manager, [before](WDPath& path) { path.setFragment(before, true); });
}

void WDPath::setPressFrom(float from, float to) {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return;
    // Added up step by step in single precision, so the last node gets
    // from + (n − 1)/n·(to − from), not `to`.
    const float step = (to - from) / static_cast<float>(list.size());
    float pressure = from;
    for (const auto& node : list) {
        node->anchorPoint()->setZ(pressure);
        pressure += step;
    }
}

// --- Selection --------------------------------------------------------------------

void WDPath::selectAllNodes() {
    for (const auto& node : nodeRefs())
        node->setSelected(true);
}

void WDPath::deselectAllNodes() {
    for (const auto& node : nodeRefs())
        node->setSelected(false);
}

WDNodeList WDPath::selectedNodes() {
    WDNodeList picked;
    for (const auto& node : nodeRefs())
        if (node->selected()) picked.push_back(node);
    return picked;
}

bool WDPath::hasAnyNodesSelected() {
    const WDNodeList& list = nodeRefs();
    return std::any_of(list.begin(), list.end(), [](const auto& node) { return node->selected(); });
}

bool WDPath::hasAllNodesSelected() {
    const WDNodeList& list = nodeRefs();
    return std::all_of(list.begin(), list.end(), [](const auto& node) { return node->selected(); });
}

WDNodeList WDPath::unselectNodes() {
    const WDNodeList& list = nodeRefs();
    size_t start = 0;
    // A closed path starts after the last selected node, so a run of unselected nodes that wraps
    // past the end comes out in one piece. Example: a closed A, B*, C, D gives C, D, A; an open
    // path keeps list order.
    if (closed_) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->selected()) start = i + 1;
    }
    WDNodeList result;
    for (size_t k = 0; k < list.size(); ++k) {
        const auto& node = list[(start + k) % list.size()];
        if (!node->selected()) result.push_back(node);
    }
    return result;
}

std::shared_ptr<WDPath> WDPath::selectedPath() {
    const WDNodeList& list = nodeRefs();
    auto copies = std::make_shared<WDNodeList>();
    // The copies keep only selected nodes. A copy that begins a run after an unselected node gets
    // its in handle collapsed onto its anchor, and the last copy before an unselected node gets
    // its out handle collapsed. Since previousSelected starts true, open becomes true as soon as
    // any unselected node is seen.
    bool previousSelected = true;
    bool open = false;
    for (const auto& node : list) {
        if (node->selected()) {
            auto copy = node->copyNode();
            if (!previousSelected)
                copy->setInPoint(WD3DPoint::pointWithX(
                    copy->anchorPoint()->x(), copy->anchorPoint()->y(), copy->anchorPoint()->z()));
            copies->push_back(std::move(copy));
        } else if (previousSelected) {
            if (!copies->empty()) {
                const auto& last = copies->back();
                last->setOutPoint(WD3DPoint::pointWithX(
                    last->anchorPoint()->x(), last->anchorPoint()->y(), last->anchorPoint()->z()));
            }
            open = true;
        }
        previousSelected = node->selected();
    }
    // With no node selected there is no path to return.
    if (copies->empty()) return nullptr;
    if (!previousSelected) {
        const auto& first = copies->front();
        first->setInPoint(WD3DPoint::pointWithX(
            first->anchorPoint()->x(), first->anchorPoint()->y(), first->anchorPoint()->z()));
    }
    auto path = pathWithNodes(std::move(copies));
    // The copy is closed only if the source is closed and every node was selected; it also takes
    // the source's brush, brush ID and colour.
    path->closed_ = !open && path->nodes_->size() == list.size() && closed_;
    path->brush_ = brush();
    path->brushID_ = brushID_;
    path->color_ = color_;
    return path;
}
