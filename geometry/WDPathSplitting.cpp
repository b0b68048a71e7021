// The pen tool's breaks of an open subpath, which hand the part after the
// break to a new subpath of the pen path.

#include "document/WDPathFragment.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPenPathOwner.h"

namespace {

// Null when the super path is not a WDCompoundPath.
std::shared_ptr<WDCompoundPath> compoundOf(const WDPath& path) {
    return std::dynamic_pointer_cast<WDCompoundPath>(path.superPath());
}

sys::Array arrayOfNodes(const WDNodeList& nodes) {
    sys::Array array;
    array.reserve(nodes.size());
    for (const auto& node : nodes)
        array.emplace_back(node);
    return array;
}

} // namespace

bool WDPath::hasCompoundOwner() const { return compoundOf(*this) != nullptr; }

// Does nothing unless undoable and both the compound and the painting exist.
void WDPath::activateOwnerPenPath(bool undoable) {
    if (!undoable) return;
    const auto compound = compoundOf(*this);
    const auto owner = painting();
    if (compound && owner) owner->setActivePenPath(compound);
}

// Empty when there is no compound. The caller takes it as the before-state, before any node
// changes.
std::vector<std::shared_ptr<WDPath>> WDPath::subpathSnapshot() const {
    std::vector<std::shared_ptr<WDPath>> copies;
    if (const auto compound = compoundOf(*this))
        for (const auto& path : compound->subpaths())
            copies.push_back(path->reuseCopy());
    return copies;
}

// Nodes are popped from the back down to index from, so the tail holds them reversed, each through
// flippedNode, with extraEnd last. For example, A B C D with from 2 gives D', C', then extraEnd'.
// Without a compound, self is returned and nothing changes.
std::shared_ptr<WDPath> WDPath::splitOffTail(size_t from, std::shared_ptr<WDBezierNode> extraEnd,
                                             std::vector<std::shared_ptr<WDPath>> subpathsBefore,
                                             bool undoable) {
    const auto compound = compoundOf(*this);
    if (!compound) return selfPath();
    WDNodeList& list = editableNodes();
    auto tail = std::make_shared<WDNodeList>();
    while (list.size() > from) {
        tail->push_back(list.back()->flippedNode());
        list.pop_back();
    }
    if (extraEnd) tail->push_back(extraEnd->flippedNode());
    invalidatePath();

    auto piece = pathWithNodes(std::move(tail));
    auto current = std::make_shared<WDPathList>(compound->subpaths());
    current->push_back(piece);
    // The pen path holds the state before the break again while the new
    // list goes in, so the one undo step returns to it.
    compound->setSubpathsQuiet(std::make_shared<WDPathList>(std::move(subpathsBefore)));
    compound->setSubpathsUndoable(std::move(current), undoable);
    recordAnyChange();
    return piece;
}

// A closed path is unclosed at the node instead. The last node yields null, since nothing follows
// it. Otherwise copies of nodes 0…index stay here and the rest form a new path; for example, 5
// nodes at index 1 give head 0,1 and rest 2,3,4.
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
    const auto compound = compoundOf(*this);
    if (!compound) return selfPath();

    auto head = std::make_shared<WDNodeList>();
    auto rest = std::make_shared<WDNodeList>();
    for (size_t i = 0; i < list.size(); ++i)
        (i <= *index ? head : rest)->push_back(list[i]->copyNode());
    auto piece = pathWithNodes(std::move(rest));
    piece->setSelected(true);

    sys::Dictionary data = compound->fragmentData();
    sys::Array paths = *data.get("paths").array();
    // Only the entry whose uuid matches this path is rewritten, to the head nodes, open and
    // selected; then the piece's own data is appended, so one setFragment call carries both
    // changes.
    for (sys::Value& entry : paths) {
        sys::Dictionary* fields = entry.dictionary();
        if (!fields || fields->get("uuid").int64Value() != uuid_) continue;
        fields->set("nodes", arrayOfNodes(*head));
        fields->set("closed", false);
        fields->set("selected", true);
        fields->set("goForward", false);
        break;
    }
    paths.emplace_back(piece->fragmentData());
    data.set("paths", std::move(paths));
    data.set("activeIndex", -1);
    compound->setFragment(WDPathFragment::pathFragmentWithData(std::move(data), false), undoable);

    // The piece is looked up by uuid after the fragment is set, and the result can be null.
    const auto found = compound->pathOfUuid(piece->uuid());
    if (found) found->setSelected(true);
    setSelected(true);
    recordAnyChange();
    return found;
}

std::shared_ptr<WDPath> WDPath::cutOpenAtAnchor(const std::shared_ptr<WDBezierNode>& hit,
                                                size_t position, bool undoable) {
    const WDNodeList& list = nodeRefs();
    // The cut needs a node on each side; for example, with 4 nodes only positions 1 and 2 pass.
    if (!hit || position == 0 || position + 1 >= list.size()) return nullptr;
    if (!hasCompoundOwner()) return selfPath();
    // The snapshot is taken before the out handle is dropped or nodes move, so undo returns to the
    // unbroken state.
    auto before = subpathSnapshot();
    // The new end node takes the hit anchor as both in point and anchor and keeps its out point,
    // while the hit node loses its out handle.
    auto end = WDBezierNode::bezierNodeWithInPoint(*hit->anchorPoint(), *hit->anchorPoint(),
                                                   *hit->outPoint());
    hit->dropOutHandle();
    return splitOffTail(position + 1, std::move(end), std::move(before), undoable);
}
