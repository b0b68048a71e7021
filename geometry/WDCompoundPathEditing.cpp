// The operations that change a pen path: its subpath list, the editing
// path, deleting the selection, joining subpaths, moves and transforms.

#include "document/WDPathFragment.h"
#include "geometry/WDCompoundPath.h"
#include "platform/sys/Log.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>

namespace {

// Position of that very object, the first one when it appears twice; an object with equal contents
// does not match.
std::optional<size_t> positionIn(const WDPathList& list, const std::shared_ptr<WDPath>& path) {
    const auto found = std::find(list.begin(), list.end(), path);
    if (found == list.end()) return std::nullopt;
    return static_cast<size_t>(found - list.begin());
}

} // namespace

// --- The subpath list --------------------------------------------------------------

void WDCompoundPath::addSubpath(std::shared_ptr<WDPath> path) {
    addSubpathUndoable(std::move(path), true);
}

// Null is ignored. The path goes to the top and becomes the selected editing path; undo removes it
// again.
void WDCompoundPath::addSubpathUndoable(std::shared_ptr<WDPath> path, bool undoable) {
    if (!path) return;
    adopt(path);
    subpaths_->push_back(path);
    invalidatePath();
    setEditingPath(path);
    registerUndo(penUndoManagerFor(undoable),
                 [path](WDCompoundPath& compound) { compound.removeSubpath(path); });
    postChanged(SubpathListChanged);
}

// An index equal to the count would be a valid insert point but still takes the logged append
// branch, as does a negative one. Example: with 3 subpaths, index 3 and index −1 both log and
// append.
void WDCompoundPath::addSubpathAtIndex(std::shared_ptr<WDPath> path, int64_t index) {
    if (!path) return;
    adopt(path);
    const size_t count = subpaths_->size();
    if (index >= 0 && static_cast<uint64_t>(index) < count) {
        subpaths_->insert(subpaths_->begin() + index, path);
    } else {
        sys::logf("add pen subpath out of index=%lu, cur-count=%lu",
                  static_cast<unsigned long>(index), static_cast<unsigned long>(count));
        subpaths_->push_back(path);
    }
    invalidatePath();
    registerUndo(penUndoManagerFor(true),
                 [path](WDCompoundPath& compound) { compound.removeSubpath(path); });
    postChanged(SubpathListChanged);
    setEditingPath(path);
}

void WDCompoundPath::removeSubpath(const std::shared_ptr<WDPath>& path) {
    removeSubpathUndoable(path, true);
}

void WDCompoundPath::removeSubpathUndoable(const std::shared_ptr<WDPath>& given, bool undoable) {
    // A copy: the argument may be an element of the list or the editing
    // path itself, both of which change below.
    const std::shared_ptr<WDPath> path = given;
    // An absent path does nothing and posts nothing; only the first occurrence is removed.
    const std::optional<size_t> index = positionIn(*subpaths_, path);
    if (!index) return;
    subpaths_->erase(subpaths_->begin() + static_cast<std::ptrdiff_t>(*index));
    invalidatePath();
    path->setSelected(false);
    if (path == editingPath_) {
        path->deselectAllNodes();
        editingPath_.reset();
    }
    // Freezing happens only when an undo is recorded, and that undo keeps the removed path; undo
    // reinserts it at its former index.
    if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
        path->freezen();
        registerUndo(manager, [path, at = static_cast<int64_t>(*index)](WDCompoundPath& compound) {
            compound.addSubpathAtIndex(path, at);
        });
    }
    postChanged(SubpathListChanged);
}

// Unlike addSubpath, this neither changes the editing path nor selects anything; nulls are skipped
// but stay in the list the undo removes.
void WDCompoundPath::addSubpaths(const WDPathList& paths) {
    for (const auto& path : paths) {
        if (!path) continue;
        adopt(path);
        subpaths_->push_back(path);
    }
    invalidatePath();
    registerUndo(penUndoManagerFor(true),
                 [paths](WDCompoundPath& compound) { compound.removeSubpaths(paths); });
    postChanged(SubpathListChanged);
}

// Removes every occurrence of each given path and freezes all of them, present or not; undo
// re-adds the whole given list.
void WDCompoundPath::removeSubpaths(const WDPathList& paths) {
    std::erase_if(*subpaths_, [&paths](const auto& path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    });
    if (editingPath_ && std::find(paths.begin(), paths.end(), editingPath_) != paths.end()) {
        editingPath_->deselectAllNodes();
        editingPath_.reset();
    }
    invalidatePath();
    for (const auto& path : paths)
        if (path) path->freezen();
    registerUndo(penUndoManagerFor(true),
                 [paths](WDCompoundPath& compound) { compound.addSubpaths(paths); });
    postChanged(SubpathListChanged);
}

void WDCompoundPath::setSubpaths(std::shared_ptr<WDPathList> paths) {
    setSubpathsUndoable(std::move(paths), true);
}

void WDCompoundPath::setSubpathsUndoable(std::shared_ptr<WDPathList> paths, bool undoable) {
    // Null means an empty list; passing the current list object changes nothing and records no
    // undo.
    if (!paths) paths = std::make_shared<WDPathList>();
    if (paths == subpaths_) return;
    // The editing path survives only when the new list holds it; activeIndex_ is not touched here.
    if (editingPath_ && !positionIn(*paths, editingPath_)) editingPath_.reset();
    if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
        // The old subpaths are frozen apart from the editing path, which stays in use; undo
        // restores the old list object itself, not a copy.
        for (const auto& path : *subpaths_)
            if (path != editingPath_) path->freezen();
        registerUndo(manager, [former = subpaths_](WDCompoundPath& compound) {
            compound.setSubpaths(former);
        });
    }
    for (const auto& path : *paths)
        adopt(path);
    subpaths_ = std::move(paths);
    invalidatePath();
    postChanged(SubpathListChanged);
}

void WDCompoundPath::setSubpathsQuiet(std::shared_ptr<WDPathList> paths) {
    if (!paths) paths = std::make_shared<WDPathList>();
    // Still drops an editing path the new list lacks and adopts every new subpath.
    if (editingPath_ && !positionIn(*paths, editingPath_)) editingPath_.reset();
    for (const auto& path : *paths)
        adopt(path);
    subpaths_ = std::move(paths);
}

void WDCompoundPath::clear() {
    // An editing path with nodes is removed alone; otherwise every subpath goes, even with an
    // empty editing path. Example: an empty editing path and two others leave an empty list.
    if (editingPath_ && editingPath_->hasNodes()) {
        removeSubpath(editingPath_);
        return;
    }
    setSubpaths(std::make_shared<WDPathList>());
}

void WDCompoundPath::merge(const std::shared_ptr<WDCompoundPath>& other) {
    if (!other) return;
    // Copies the other list first, so merging a pen path with itself doubles its subpaths from a
    // stable copy; afterwards both pen paths share the same subpath objects.
    const WDPathList added = other->subpaths();
    subpaths_->insert(subpaths_->end(), added.begin(), added.end());
    invalidatePath();
    registerUndo(penUndoManagerFor(true),
                 [added](WDCompoundPath& compound) { compound.removeSubpaths(added); });
    postChanged(SubpathListChanged);
}

// --- The editing path and selection ------------------------------------------------

void WDCompoundPath::setEditingPath(const std::shared_ptr<WDPath>& given) {
    // A copy: the argument may be an element of the list or the editing
    // path itself, both of which change below.
    const std::shared_ptr<WDPath> path = given;
    // Setting the current editing path again, null included, only resyncs selection so that it
    // alone is selected, and posts activation only if some subpath was selected before.
    if (path == editingPath_) {
        const bool anySelected = hasAnyPathsSelected();
        for (const auto& subpath : *subpaths_)
            subpath->setSelected(subpath == editingPath_);
        if (anySelected) postActivation();
        return;
    }
    // A path outside the list is refused with a log line, and nothing changes.
    if (path && !containSubpath(path)) {
        sys::log("error: setEditingPath not path of subpaths");
        return;
    }
    // Clears the old editing path and every selection flag before the new one is chosen.
    deselectAllSubPaths();
    if (path) {
        // Moves the path to the top so it draws last and picks first; every occurrence is erased,
        // so a duplicate collapses to one. Example: activating index 1 of 4 moves it to index 3,
        // and activeIndex_ becomes 3.
        std::erase(*subpaths_, path);
        subpaths_->push_back(path);
        invalidatePath();
        editingPath_ = path;
        path->setSelected(true);
        adopt(path);
        activeIndex_ = static_cast<int64_t>(subpaths_->size()) - 1;
    } else {
        activeIndex_ = -1;
    }
    postActivation();
}

void WDCompoundPath::activateSubpath(const std::shared_ptr<WDPath>& given) {
    // A copy: the argument may be an element of the list or the editing
    // path itself, both of which change below.
    const std::shared_ptr<WDPath> path = given;
    // Null, the current editing path and paths outside the list are ignored.
    if (!path || path == editingPath_ || !containSubpath(path)) return;
    path->setSelected(true);
    setEditingPath(path);
}

void WDCompoundPath::activateSubpathAtIndex(int64_t index) {
    // The index counts positions before setEditingPath moves the path to the top; an index out of
    // range does nothing.
    if (index < 0 || static_cast<uint64_t>(index) >= subpaths_->size()) return;
    setEditingPath((*subpaths_)[static_cast<size_t>(index)]);
    if (editingPath_) editingPath_->setSelected(true);
}

void WDCompoundPath::deactivateSubpath(const std::shared_ptr<WDPath>& given) {
    // A copy: the argument may be an element of the list or the editing
    // path itself, both of which change below.
    const std::shared_ptr<WDPath> path = given;
    // Clears the selection of any listed subpath; only for the editing path does editing also end.
    if (!containSubpath(path)) return;
    path->setSelected(false);
    if (path == editingPath_) setEditingPath(nullptr);
}

void WDCompoundPath::deactivate() {
    // Selection flags are cleared first, so with no editing path setEditingPath(nullptr) finds
    // nothing selected and posts no activation.
    for (const auto& path : *subpaths_)
        path->setSelected(false);
    if (editingPath_) editingPath_->deselectAllNodes();
    setEditingPath(nullptr);
}

void WDCompoundPath::deselectAllSubPaths() {
    // Leaves activeIndex_ as it is and posts nothing.
    if (editingPath_) {
        editingPath_->deselectAllNodes();
        editingPath_.reset();
    }
    for (const auto& path : *subpaths_)
        path->setSelected(false);
}

bool WDCompoundPath::deselectSunPathsWithoutActive() {
    bool any = false;
    for (const auto& path : *subpaths_) {
        if (path == editingPath_ || !path->selected()) continue;
        path->setSelected(false);
        any = true;
    }
    return any;
}

// --- Whole-path edits ----------------------------------------------------------------

bool WDCompoundPath::deleteSelected(bool undoable) {
    // Snapshot entries of the surviving subpaths, in list order, applied together as one fragment.
    sys::Array remaining;
    bool changed = false;
    bool metSelected = false;
    bool droppedEditing = false;
    const auto drop = [&](const std::shared_ptr<WDPath>& path) {
        if (path == editingPath_) droppedEditing = true;
        changed = true;
    };
    const auto keep = [&remaining](WDPath& path, const WDNodeList& nodes, bool closed) {
        sys::Dictionary data = path.fragmentDataWithNodes(nodes);
        data.set("closed", closed);
        remaining.emplace_back(std::move(data));
    };
    // Per subpath: empty ones drop and unselected ones stay. A selected one drops when all its
    // nodes are selected, keeps its unselected nodes as an open subpath when some are, and when
    // none are it stays whole only if it is the editing path.
    for (const auto& path : *subpaths_) {
        const WDNodeList nodes = *path->nodes();
        if (nodes.empty()) {
            drop(path);
            continue;
        }
        if (!path->selected()) {
            keep(*path, nodes, path->closed());
            continue;
        }
        metSelected = true;
        if (path->hasAllNodesSelected()) {
            drop(path);
        } else if (path->hasAnyNodesSelected()) {
            const WDNodeList rest = path->unselectNodes();
            if (path == editingPath_) path->selectAllNodes();
            if (rest.empty())
                drop(path);
            else
                keep(*path, rest, false);
            changed = true;
        } else if (path == editingPath_) {
            path->selectAllNodes();
            keep(*path, nodes, path->closed());
        } else {
            drop(path);
        }
    }

    bool applied = false;
    if (changed) {
        sys::Dictionary data = WDAbstractPath::fragmentData();
        data.set("paths", std::move(remaining));
        // A dropped editing path leaves no active index; otherwise the old index is kept.
        data.set("activeIndex", droppedEditing ? -1 : activeIndex_);
        // The undo snapshot is taken inside, from the state before.
        applied =
            setFragment(WDPathFragment::pathFragmentWithData(std::move(data), false), undoable);
        if (droppedEditing) {
            editingPath_.reset();
            activeIndex_ = -1;
        }
    }
    if (editingPath_) editingPath_->selectAllNodes();
    // With no subpath selected, only empty subpaths are removed, and every subpath becomes
    // selected instead.
    if (!metSelected)
        for (const auto& path : *subpaths_)
            path->setSelected(true);
    postChanged(ReplacedFromSnapshot);
    // True only when undoable and the fragment applied.
    return undoable && applied;
}

void WDCompoundPath::connectPath(const std::shared_ptr<WDPath>& p, const std::shared_ptr<WDPath>& q,
                                 bool atFirst, bool undoable) {
    // Both must be members of the list and must differ.
    if (!containSubpath(p) || !containSubpath(q) || p == q) return;
    // Works on a snapshot: q's entry leaves, and p's entry gets the joined nodes and moves to the
    // top as the selected active subpath.
    sys::Dictionary data = fragmentData();
    sys::Array paths = *data.get("paths").array();
    const auto entryOf = [&paths](int64_t uuid) {
        return std::find_if(paths.begin(), paths.end(), [uuid](const sys::Value& entry) {
            return entry.dictionary() && entry.dictionary()->get("uuid").int64Value() == uuid;
        });
    };
    // q's entry is erased before p's is searched, since that erase would invalidate an iterator to
    // p's entry.
    if (auto qEntry = entryOf(q->uuid()); qEntry != paths.end()) paths.erase(qEntry);
    auto pEntry = entryOf(p->uuid());
    if (pEntry == paths.end()) return;

    sys::Array joined;
    for (const auto& node : *p->nodes())
        joined.emplace_back(node->copyNode());
    const WDNodeList& other = *q->nodes();
    // Example: p with A, B and q with C, D give A, B, C, D when atFirst, else A, B followed by
    // flipped copies of D and C.
    if (atFirst) {
        for (const auto& node : other)
            joined.emplace_back(node->copyNode());
    } else {
        for (auto it = other.rbegin(); it != other.rend(); ++it)
            joined.emplace_back((*it)->flippedNode());
    }
    sys::Dictionary entry = *pEntry->dictionary();
    entry.set("nodes", std::move(joined));
    // The joined subpath is always open.
    entry.set("closed", false);
    entry.set("goForward", false);
    entry.set("selected", true);
    paths.erase(pEntry);
    paths.emplace_back(std::move(entry));
    const auto last = static_cast<int64_t>(paths.size()) - 1;
    data.set("paths", std::move(paths));
    data.set("activeIndex", last);
    setFragment(WDPathFragment::pathFragmentWithData(std::move(data), false), undoable);
    recordAnyChange();
}

// --- Moves and transforms --------------------------------------------------------------

void WDCompoundPath::transform(const gfx::AffineTransform& t) {
    // Every subpath transforms, selection ignored.
    for (const auto& path : *subpaths_)
        path->transform(t);
    invalidatePath();
}

void WDCompoundPath::moveWithVector(gfx::Point delta, bool onlySelected) {
    if (subpaths_->empty()) return;
    // With subpaths selected, only those move, each by its selected nodes when it has any and
    // whole otherwise; else every subpath gets the flag as given.
    if (onlySelected && hasAnyPathsSelected()) {
        for (const auto& path : *subpaths_)
            if (path->selected()) path->moveWithVector(delta, path->hasAnyNodesSelected());
    } else {
        for (const auto& path : *subpaths_)
            path->moveWithVector(delta, onlySelected);
    }
    invalidatePath();
}

void WDCompoundPath::transformOnlySelected(const gfx::AffineTransform& t, bool onlySelected) {
    if (subpaths_->empty()) return;
    if (onlySelected && hasAnyPathsSelected()) {
        // Selected subpaths transform only their selected parts; otherwise every subpath
        // transforms whole.
        for (const auto& path : *subpaths_)
            if (path->selected()) path->transformOnlySelected(t, true);
    } else {
        for (const auto& path : *subpaths_)
            path->transformOnlySelected(t, false);
    }
    invalidatePath();
}

void WDCompoundPath::moveWithVectorOnlySelectedUndoable(gfx::Point delta, bool onlySelected,
                                                        bool undoable) {
    if (subpaths_->empty()) return;
    // The snapshot is taken before the move so undo restores the old position; an empty pen path
    // records nothing.
    if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
        auto before = fragment();
        registerUndo(manager, [before](WDCompoundPath& path) { path.setFragment(before, true); });
    }
    moveWithVector(delta, onlySelected);
}

void WDCompoundPath::transformOnlySelectedUndoable(const gfx::AffineTransform& t, bool onlySelected,
                                                   bool undoable) {
    if (subpaths_->empty()) return;
    if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
        auto before = fragment();
        registerUndo(manager, [before](WDCompoundPath& path) { path.setFragment(before, true); });
    }
    transformOnlySelected(t, onlySelected);
}
