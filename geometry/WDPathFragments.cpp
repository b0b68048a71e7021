// A path's editable state as a snapshot dictionary, and applying one.

#include "document/WDPathFragment.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

#include <filesystem>

namespace {

// Wraps each node pointer, in order, as one element of a sys::Array; the nodes themselves are not
// copied here.
sys::Array arrayOfNodes(const WDNodeList& nodes) {
    sys::Array array;
    array.reserve(nodes.size());
    for (const auto& node : nodes)
        array.emplace_back(node);
    return array;
}

// The nodes of a snapshot's "nodes" list, or none when it has no list.
std::shared_ptr<WDNodeList> nodesOfSnapshot(const sys::Dictionary& data) {
    const sys::Value* stored = data.find("nodes");
    if (!stored || !stored->array()) return nullptr;
    // An empty list is still returned when "nodes" is an array whose elements are not nodes;
    // values that are not WDBezierNode objects are skipped.
    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(stored->array()->size());
    for (const sys::Value& value : *stored->array())
        if (auto node = value.objectAs<WDBezierNode>()) nodes->push_back(std::move(node));
    return nodes;
}

} // namespace

sys::Dictionary WDPath::fragmentData() {
    // Copies the live nodes first, so the snapshot holds nodes of its own that later edits of the
    // path do not move.
    return fragmentDataWithNodes(*copyOfNodeList(nodeRefs()));
}

sys::Dictionary WDPath::fragmentDataWithNodes(const WDNodeList& nodes) {
    // The base class's keys are set first; the four keys below are added after them, so a base key
    // with the same name is overwritten.
    sys::Dictionary data = WDAbstractPath::fragmentData();
    data.set("uuid", uuid_);
    data.set("nodes", arrayOfNodes(nodes));
    data.set("closed", closed_);
    data.set("goForward", goForward_);
    return data;
}

std::shared_ptr<WDPathFragment> WDPath::fragmentWithNodes(const WDNodeList& nodes) {
    return WDPathFragment::pathFragmentWithData(fragmentDataWithNodes(nodes));
}

void WDPath::setWithFragmentData(const sys::Dictionary* data) {
    if (!data) return;
    WDAbstractPath::setWithFragmentData(data);
    // A uuid mismatch is only logged; the snapshot is still applied in full.
    if (data->get("uuid").int64Value() != uuid_) sys::log("Warning: path uuid not match!");
    // Copies: later edits move nodes in place, and must not reach back into
    // a snapshot that may be applied again.
    const auto stored = nodesOfSnapshot(*data);
    nodes_ = stored ? copyOfNodeList(*stored) : std::make_shared<WDNodeList>();
    if (cachedFilename_) {
        // The frozen list is replaced, so its file has no reader left.
        std::error_code ignored;
        std::filesystem::remove(*cachedFilename_, ignored);
        cachedFilename_.reset();
    }
    // A missing or non-boolean "closed", "goForward" or "selected" reads as false.
    closed_ = data->get("closed").boolValue().value_or(false);
    goForward_ = data->get("goForward").boolValue().value_or(false);
    setSelected(data->get("selected").boolValue().value_or(false));
    invalidatePath();
}

// Only uuid, the closed flag and the nodes are compared; goForward and selection are ignored. A
// snapshot without a node list matches a path with no nodes.
bool WDPath::isEqualToFragmentData(const sys::Dictionary* data) {
    if (!data) return false;
    if (data->get("uuid").int64Value() != uuid_) return false;
    if (data->get("closed").boolValue().value_or(false) != closed_) return false;
    const auto stored = nodesOfSnapshot(*data);
    const WDNodeList empty;
    return nodeListsAreEqual(&nodeRefs(), stored ? stored.get() : &empty);
}

void WDPath::setFragmentQuiet(const std::shared_ptr<WDPathFragment>& fragment) {
    WDAbstractPath::setFragmentQuiet(fragment);
    invalidatePath();
}

// Returns true only when the fragment differed and was applied. Undo restores the state from
// before the change by applying that earlier fragment the same way, so the undo can itself be
// undone.
bool WDPath::setFragment(const std::shared_ptr<WDPathFragment>& fragment, bool undoable) {
    if (!fragment) return false;
    bool changed = false;
    if (!isEqualToFragment(fragment.get())) {
        if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
            auto before = this->fragment();
            registerUndo(manager, [before](WDPath& path) { path.setFragment(before, true); });
        }
        setFragmentQuiet(fragment);
        changed = true;
    }
    // A subpath's owner is updated and notified even when nothing changed.
    const auto owner = superPath();
    if (owner) {
        owner->updatePath(selfPath());
        activateOwnerPenPath(undoable);
        postNotification("WDCompoundSubPathChangedNotification",
                         sys::Dictionary{{"compoundPath", sys::Value(owner)},
                                         {"path", sys::Value(selfPath())},
                                         {"changedType", 3}});
    }
    return changed;
}
