/*
 * Groups subpaths into one path object. subpaths_ is the shared list, and each member is adopted
 * by setting its super path to this compound. editingPath_ is the member being edited and is kept
 * inside the list. Queries and bounds fold over the list, while pathRef and strokePathRef cache
 * the joined outlines until invalidatePath clears them, so each change to the list calls it.
 * Snapshots go through fragmentData and setWithFragmentData, which match subpaths by uuid, and
 * setFragment wraps them in an undo step that restores the prior fragment.
 */
#include "geometry/WDCompoundPath.h"

#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDPathFragment.h"
#include "geometry/WDPenPathOwner.h"
#include "platform/sys/Exception.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>

std::shared_ptr<WDCompoundPath> WDCompoundPath::create() {
    return std::make_shared<WDCompoundPath>();
}

std::shared_ptr<WDCompoundPath>
WDCompoundPath::compoundPathWithSubPath(std::shared_ptr<WDPath> path) {
    auto compound = create();
    // A null path gives an empty compound with no editing path.
    if (!path) return compound;
    compound->adopt(path);
    compound->subpaths_->push_back(path);
    compound->setEditingPath(path);
    return compound;
}

std::shared_ptr<WDCompoundPath> WDCompoundPath::compoundPathWithSubPaths(const WDPathList& paths) {
    auto compound = create();
    for (const auto& path : paths) {
        // Nulls are skipped, and unlike the single-path form no editing path is set.
        if (!path) continue;
        compound->adopt(path);
        compound->subpaths_->push_back(path);
    }
    return compound;
}

std::shared_ptr<WDCompoundPath> WDCompoundPath::copyCompound() const {
    auto compound = create();
    // Each subpath is copied with copyPath; the copy has no editing path.
    for (const auto& path : *subpaths_)
        compound->subpaths_->push_back(path->copyPath());
    return compound;
}

std::shared_ptr<sys::Object> WDCompoundPath::copy() const { return copyCompound(); }

std::shared_ptr<WDCompoundPath> WDCompoundPath::selectedCopy() {
    auto compound = create();
    // Selected whole paths take priority, and then only those are taken; otherwise the paths
    // holding selected nodes are taken; with neither, the whole compound is copied. Each taken
    // path contributes its own selectedCopy.
    const bool anyPath = hasAnyPathsSelected();
    if (!anyPath && !hasAnyNodesSelected()) return copyCompound();
    for (const auto& path : *subpaths_) {
        const bool takes = anyPath ? path->selected() : path->hasAnyNodesSelected();
        if (takes) compound->subpaths_->push_back(path->selectedCopy());
    }
    return compound;
}

void WDCompoundPath::setPainting(const std::shared_ptr<WDPenPathOwner>& painting) {
    WDAbstractPath::setPainting(painting);
    for (const auto& path : *subpaths_)
        path->setPainting(painting);
}

void WDCompoundPath::adopt(const std::shared_ptr<WDPath>& path) {
    path->setSuperPath(selfCompound());
}

void WDCompoundPath::registerUndo(sys::UndoManager* manager,
                                  std::function<void(WDCompoundPath&)> action) {
    if (!manager) return;
    // The closure holds a shared pointer to the compound, keeping it alive for as long as the
    // manager keeps the step; without a manager nothing is registered.
    manager->registerUndo(this,
                          [self = selfCompound(), action = std::move(action)] { action(*self); });
}

void WDCompoundPath::postChanged(int32_t type) {
    postNotification(
        "WDCompoundPathChangedNotification",
        sys::Dictionary{{"compoundPath", sys::Value(selfCompound())}, {"changedType", type}});
}

void WDCompoundPath::postActivation() {
    sys::Dictionary info{{"compoundPath", sys::Value(selfCompound())}};
    // The path key appears only while a subpath is being edited, and active tells listeners which
    // case they got.
    if (editingPath_) info.set("path", sys::Value(editingPath_));
    info.set("active", editingPath_ != nullptr);
    postNotification("WDCompoundPathSubPathActivatedNotification", std::move(info));
}

// --- Queries -------------------------------------------------------------------

bool WDCompoundPath::containSubpath(const std::shared_ptr<WDPath>& path) const {
    // Membership is by object identity, not uuid; null is never a member.
    return path && std::find(subpaths_->begin(), subpaths_->end(), path) != subpaths_->end();
}

std::shared_ptr<WDPath> WDCompoundPath::pathOfUuid(int64_t uuid) const {
    for (const auto& path : *subpaths_)
        if (path->uuid() == uuid) return path;
    return nullptr;
}

std::shared_ptr<WDPath> WDCompoundPath::lastPath() const {
    // The editing path takes precedence over list order; an empty list with nothing being edited
    // gives nullptr.
    if (editingPath_) return editingPath_;
    return subpaths_->empty() ? nullptr : subpaths_->back();
}

bool WDCompoundPath::hasNodes() {
    return std::any_of(subpaths_->begin(), subpaths_->end(),
                       [](const auto& path) { return path->hasNodes(); });
}

bool WDCompoundPath::isClear() { return !hasNodes(); }

bool WDCompoundPath::canDelete() { return hasNodes(); }

bool WDCompoundPath::hasAnyPathsSelected() const {
    return std::any_of(subpaths_->begin(), subpaths_->end(),
                       [](const auto& path) { return path->selected(); });
}

bool WDCompoundPath::hasAllPathsSelected() const {
    // The emptiness check keeps an empty list from counting as all selected, which all_of alone
    // would answer.
    return !subpaths_->empty() && std::all_of(subpaths_->begin(), subpaths_->end(),
                                              [](const auto& path) { return path->selected(); });
}

bool WDCompoundPath::hasAnyNodesSelected() {
    return std::any_of(subpaths_->begin(), subpaths_->end(),
                       [](const auto& path) { return path->hasAnyNodesSelected(); });
}

bool WDCompoundPath::hasClosePaths() {
    return std::any_of(subpaths_->begin(), subpaths_->end(),
                       [](const auto& path) { return path->isClosed(); });
}

WDPathList WDCompoundPath::closedSubPaths() {
    WDPathList closed;
    for (const auto& path : *subpaths_)
        if (path->isClosed()) closed.push_back(path);
    return closed;
}

WDPathList WDCompoundPath::selectedOrAll() {
    WDPathList picked;
    for (const auto& path : *subpaths_)
        if (path->selected()) picked.push_back(path);
    // With no selected subpath, every subpath is used, so the selected bounds and centre fall back
    // to the whole compound.
    return picked.empty() ? *subpaths_ : picked;
}

gfx::Rect WDCompoundPath::bounds() {
    // Starts from the null rect, which is what an empty list returns.
    gfx::Rect united = gfx::Rect::null();
    for (const auto& path : *subpaths_)
        united = united.unionWith(path->bounds());
    return united;
}

gfx::Rect WDCompoundPath::controlBounds() {
    gfx::Rect united = gfx::Rect::null();
    for (const auto& path : *subpaths_)
        united = united.unionWith(path->controlBounds());
    return united;
}

gfx::Rect WDCompoundPath::selectedBounds() {
    gfx::Rect united = gfx::Rect::null();
    for (const auto& path : selectedOrAll())
        united = united.unionWith(path->selectedBounds());
    return united;
}

gfx::Rect WDCompoundPath::selectedControlBounds() {
    gfx::Rect united = gfx::Rect::null();
    for (const auto& path : selectedOrAll())
        united = united.unionWith(path->selectedControlBounds());
    return united;
}

gfx::Point WDCompoundPath::center() {
    // A lone subpath answers its own centre rather than the midpoint of the joined bounds.
    if (subpaths_->size() == 1) return subpaths_->front()->center();
    const gfx::Rect box = bounds();
    return {box.midX(), box.midY()};
}

gfx::Point WDCompoundPath::selectedCenter() {
    const WDPathList taking = selectedOrAll();
    if (taking.size() == 1) return taking.front()->selectedCenter();
    const gfx::Rect box = selectedBounds();
    return {box.midX(), box.midY()};
}

gfx::Rect WDCompoundPath::styleBounds() {
    gfx::Rect united = gfx::Rect::null();
    for (const auto& path : *subpaths_)
        united = united.unionWith(path->styleBounds());
    // The style expansion is applied once to the union, not to each subpath.
    return expandStyleBounds(united);
}

bool WDCompoundPath::intersectsRect(const gfx::Rect& rect) {
    // Checked from the last subpath back, stopping at the first hit; the answer does not depend on
    // the order.
    return std::any_of(subpaths_->rbegin(), subpaths_->rend(),
                       [&rect](const auto& path) { return path->intersectsRect(rect); });
}

std::shared_ptr<const gfx::Path> WDCompoundPath::pathRef() {
    // Built on first use from each subpath's outline, skipping subpaths without one, and reused
    // until invalidatePath clears it.
    if (!pathRef_) {
        pathRef_ = std::make_shared<gfx::Path>();
        for (const auto& path : *subpaths_)
            if (const auto outline = path->pathRef()) pathRef_->addPath(*outline);
    }
    return pathRef_;
}

std::shared_ptr<const gfx::Path> WDCompoundPath::strokePathRef() {
    if (!strokePathRef_) {
        strokePathRef_ = std::make_shared<gfx::Path>();
        for (const auto& path : *subpaths_)
            if (const auto outline = path->strokePathRef()) strokePathRef_->addPath(*outline);
    }
    return strokePathRef_;
}

void WDCompoundPath::invalidatePath() {
    pathRef_.reset();
    strokePathRef_.reset();
}

void WDCompoundPath::freezen() {
    for (const auto& path : *subpaths_)
        path->freezen();
}

void WDCompoundPath::deselectAllNodes() {
    // Only the editing path's nodes are cleared; the other subpaths keep their node selection.
    if (editingPath_) editingPath_->deselectAllNodes();
}

// --- Snapshots --------------------------------------------------------------------

sys::Dictionary WDCompoundPath::fragmentData() {
    sys::Dictionary data = WDAbstractPath::fragmentData();
    sys::Array paths;
    paths.reserve(subpaths_->size());
    for (const auto& path : *subpaths_)
        paths.emplace_back(path->fragmentData());
    // Subpath snapshots are stored in list order, next to activeIndex_.
    data.set("paths", std::move(paths));
    data.set("activeIndex", activeIndex_);
    return data;
}

void WDCompoundPath::setWithFragmentData(const sys::Dictionary* data) {
    if (!data) return;
    WDAbstractPath::setWithFragmentData(data);
    // A missing activeIndex reads as 0, and entries of paths that are not dictionaries are
    // skipped.
    const int64_t index = data->get("activeIndex").int64Value().value_or(0);
    std::vector<sys::Dictionary> remaining;
    if (const sys::Value* paths = data->find("paths"); paths && paths->array())
        for (const sys::Value& entry : *paths->array())
            if (const sys::Dictionary* fields = entry.dictionary()) remaining.push_back(*fields);

    WDPathList kept;
    // Existing subpaths whose uuid appears keep their object and take the matching entry. Each
    // entry is erased once used, so two subpaths with one uuid take two entries, and subpaths with
    // no entry leave the list. An entry without a uuid never matches.
    for (const auto& path : *subpaths_) {
        const auto match = std::find_if(remaining.begin(), remaining.end(), [&path](const auto& e) {
            return e.get("uuid").int64Value() == path->uuid();
        });
        if (match == remaining.end()) continue;
        path->setWithFragmentData(&*match);
        remaining.erase(match);
        kept.push_back(path);
    }
    // The editing path must stay a member of the list.
    if (editingPath_ && std::find(kept.begin(), kept.end(), editingPath_) == kept.end())
        editingPath_.reset();
    *subpaths_ = std::move(kept);
    // Leftover entries become new subpaths with their uuid (0 when missing) and are appended after
    // the kept ones. The list therefore keeps the old order first and follows the snapshot order
    // only for new paths.
    for (const sys::Dictionary& entry : remaining) {
        auto path = WDPath::pathWithUuid(entry.get("uuid").int64Value().value_or(0));
        adopt(path);
        path->setWithFragmentData(&entry);
        subpaths_->push_back(std::move(path));
    }
    invalidatePath();
    // An index outside the rebuilt list leaves the editing path as it was after the pruning above.
    if (index >= 0 && static_cast<uint64_t>(index) < subpaths_->size())
        setEditingPath((*subpaths_)[static_cast<size_t>(index)]);
}

bool WDCompoundPath::isEqualToFragmentData(const sys::Dictionary* data) {
    if (!data) return false;
    const sys::Value* paths = data->find("paths");
    // Only the subpath entries are compared, position by position, and the counts must match;
    // activeIndex and the base fields are not checked.
    if (!paths || !paths->array() || paths->array()->size() != subpaths_->size()) return false;
    for (size_t i = 0; i < subpaths_->size(); ++i)
        if (!(*subpaths_)[i]->isEqualToFragmentData((*paths->array())[i].dictionary()))
            return false;
    return true;
}

bool WDCompoundPath::setFragment(const std::shared_ptr<WDPathFragment>& fragment, bool undoable) {
    bool changed = false;
    if (fragment && !isEqualToFragment(fragment.get())) {
        // The undo step applies the previous fragment with undoable true, so performing it
        // registers the opposite step in turn.
        if (sys::UndoManager* manager = penUndoManagerFor(undoable)) {
            auto before = this->fragment();
            registerUndo(manager,
                         [before](WDCompoundPath& path) { path.setFragment(before, true); });
        }
        setFragmentQuiet(fragment);
        changed = true;
    }
    // The notification and recordAnyChange run even when the fragment was already equal; only the
    // return value tells whether anything changed.
    if (undoable)
        if (const auto owner = painting()) owner->setActivePenPath(selfCompound());
    postChanged(ReplacedFromSnapshot);
    recordAnyChange();
    return changed;
}

void WDCompoundPath::updatePath(const std::shared_ptr<WDPath>& given) {
    // Copying the pointer keeps the path alive after the erase below when given refers to the list
    // element itself.
    const std::shared_ptr<WDPath> path = given; // may be an element of the list
    if (!path) return;
    for (auto it = subpaths_->begin(); it != subpaths_->end(); ++it) {
        // The same object already listed is left where it is. A different object with the same
        // uuid replaces it at the end of the list and takes over the editing role if the old one
        // had it.
        if (*it == path) return;
        if ((*it)->uuid() != path->uuid()) continue;
        const bool wasEditing = *it == editingPath_;
        subpaths_->erase(it);
        adopt(path);
        subpaths_->push_back(path);
        invalidatePath();
        if (wasEditing) setEditingPath(path);
        return;
    }
    adopt(path);
    subpaths_->push_back(path);
    invalidatePath();
    // A newly added path makes the subpath at activeIndex_ the editing path when that index is in
    // range.
    if (activeIndex_ >= 0 && static_cast<uint64_t>(activeIndex_) < subpaths_->size())
        setEditingPath((*subpaths_)[static_cast<size_t>(activeIndex_)]);
}

// --- Stored forms ------------------------------------------------------------------

void WDCompoundPath::encodeWithWDCoder(WDCoder& coder, bool) const {
    // The subpath objects themselves are encoded under WDSubpathsKey; deep is not used.
    sys::Array paths;
    paths.reserve(subpaths_->size());
    for (const auto& path : *subpaths_)
        paths.emplace_back(path);
    coder.encodeArray(&paths, "WDSubpathsKey");
}

namespace {

// Any element for which objectAs gives no WDPath throws; an empty array gives an empty list.
WDPathList pathsFrom(const sys::Array& stored) {
    WDPathList paths;
    paths.reserve(stored.size());
    for (const sys::Value& value : stored) {
        auto path = value.objectAs<WDPath>();
        if (!path)
            throw sys::Exception(
                "Error in JSON data",
                "WDCompoundPath: \"WDSubpathsKey\" holds something that is not a path");
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

void WDCompoundPath::updateWithWDDecoder(WDDecoder& decoder, bool) {
    WDPathList paths;
    // pathsFrom runs before any member is touched, so a throw leaves the compound unchanged; a
    // missing key yields an empty list.
    if (const std::optional<sys::Array> stored = decoder.decodeArrayForKey("WDSubpathsKey"))
        paths = pathsFrom(*stored);
    // No editing path survives decoding.
    editingPath_.reset();
    *subpaths_ = std::move(paths);
    for (const auto& path : *subpaths_)
        adopt(path);
    invalidatePath();
}

void WDCompoundPath::encodeWithCoder(sys::Dictionary& coder) const {
    sys::Array paths;
    paths.reserve(subpaths_->size());
    for (const auto& path : *subpaths_)
        paths.emplace_back(path);
    coder.set("WDSubpathsKey", std::move(paths));
}

std::shared_ptr<WDCompoundPath> WDCompoundPath::initWithCoder(const sys::Dictionary& coder) {
    auto compound = create();
    const sys::Value stored = coder.get("WDSubpathsKey");
    // A missing or non-array value leaves the new compound empty, and a bad element throws from
    // pathsFrom.
    if (const sys::Array* array = stored.array()) *compound->subpaths_ = pathsFrom(*array);
    for (const auto& path : *compound->subpaths_)
        compound->adopt(path);
    return compound;
}
