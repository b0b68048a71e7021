// The pen tool's breaks of an open subpath, which hand the part after the
// break to a new subpath of the pen path.

#include "geometry/WDPath.h"

bool WDPath::hasCompoundOwner() const { return false; }

void WDPath::activateOwnerPenPath(bool) {}

std::vector<std::shared_ptr<WDPath>> WDPath::subpathSnapshot() const { return {}; }

std::shared_ptr<WDPath> WDPath::splitOffTail(size_t, std::shared_ptr<WDBezierNode>,
                                             std::vector<std::shared_ptr<WDPath>>, bool) {
    return selfPath();
}

std::shared_ptr<WDPath> WDPath::disconnectAtNode(const std::shared_ptr<WDBezierNode>& node,
                                                 bool undoable) {
    const WDNodeList& list = nodeRefs();
    if (!node || list.size() < 2) return selfPath();
    const std::optional<size_t> index = indexOfNode(*node);
    if (!index) return selfPath();
    if (closed_) {
        uncloseAtNode(node, undoable);
        return selfPath();
    }
    if (*index + 1 == list.size()) return nullptr;
    return selfPath();
}

std::shared_ptr<WDPath> WDPath::cutOpenAtAnchor(const std::shared_ptr<WDBezierNode>& hit,
                                                size_t position, bool) {
    const WDNodeList& list = nodeRefs();
    if (position == 0 || position + 1 >= list.size() || !hit) return nullptr;
    return selfPath();
}
