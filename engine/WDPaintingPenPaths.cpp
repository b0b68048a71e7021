/*
 * Keeps the painting's ordered list of compound pen paths and the single active path. Adding,
 * inserting and removing keep the list free of duplicates. Each of these registers an undo closure
 * that performs the inverse and posts a compound path notification unless notifications are
 * suppressed. Every change of the active path goes through setActivePenPath, which deselects the
 * old path's sub paths and reports the new and old indices. Moving is a remove and then an insert
 * under suppression, and merging folds one path into another before removing it.
 */
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDCompoundPath.h"
#include "platform/sys/Log.h"

#include <algorithm>

int64_t WDPainting::indexOfPenPath(const std::shared_ptr<WDCompoundPath>& path) const {
    // A null path or an empty list gives −1. A path that isn't in the list gives kNotFound, so
    // callers check for both.
    if (!path || penPaths_.empty()) return -1;
    const auto found = std::find(penPaths_.begin(), penPaths_.end(), path);
    return found == penPaths_.end() ? int64_t(kNotFound) : int64_t(found - penPaths_.begin());
}

int64_t WDPainting::indexOfActivePenPath() const {
    if (penPaths_.empty() || !activePenPath_) return -1;
    return indexOfPenPath(activePenPath_);
}

void WDPainting::setActivePenPath(const std::shared_ptr<WDCompoundPath>& given) {
    // A copy: the argument may be the active path itself, which changes below.
    const std::shared_ptr<WDCompoundPath> path = given;
    // Re-activating the active path, or clearing when nothing is active, posts nothing.
    if (path == activePenPath_) return;
    if (activePenPath_) activePenPath_->deselectAllSubPaths();
    const int64_t oldIndex = indexOfActivePenPath();
    if (path) {
        // A path outside the list is logged but still made active, and its index then reads
        // kNotFound.
        if (std::find(penPaths_.begin(), penPaths_.end(), path) == penPaths_.end())
            sys::log("error: painting not contain compound pen path.");
        activePenPath_ = path;
        if (!isSuppressingNotifications())
            post(WDCompoundPathActiveNotification,
                 sys::Dictionary{{"active", sys::Value(true)},
                                 {"index", sys::Value(indexOfActivePenPath())},
                                 {"oldIndex", sys::Value(oldIndex)}});
        return;
    }
    activePenPath_.reset();
    if (!isSuppressingNotifications())
        post(WDCompoundPathActiveNotification,
             sys::Dictionary{{"active", sys::Value(false)}, {"index", sys::Value(oldIndex)}});
}

// A negative index deactivates the active path, calling deactivate rather than deselecting. It
// then posts without an index. An index past the end is logged and ignored.
void WDPainting::activatePenPathAtIndex(int32_t index) {
    if (index >= 0) {
        if (size_t(index) >= penPaths_.size()) {
            sys::logf("activatePenPathAtIndex: no pen path at %d", index);
            return;
        }
        setActivePenPath(penPaths_[size_t(index)]);
        return;
    }
    if (!activePenPath_) return;
    activePenPath_->deactivate();
    activePenPath_.reset();
    if (!isSuppressingNotifications())
        post(WDCompoundPathActiveNotification, sys::Dictionary{{"active", sys::Value(false)}});
}

void WDPainting::addPenPath(std::shared_ptr<WDCompoundPath> path, bool undoable) {
    // One object twice in the list would make every index lookup ambiguous.
    if (!path || std::find(penPaths_.begin(), penPaths_.end(), path) != penPaths_.end()) {
        sys::log("addPenPath: refused pen path");
        return;
    }
    path->setPainting(self());
    penPaths_.push_back(path);
    if (undoable)
        registerUndo([path](WDPainting& painting) { painting.removePenPath(path, true); });
    setActivePenPath(path);
    if (!isSuppressingNotifications())
        post(WDCompoundPathAddedNotification, sys::Dictionary{{"penPath", sys::Value(path)}});
}

// An index equal to the list size appends. An undo is registered on every insert, including one
// made by an undo of removePenPath.
void WDPainting::insertPenPath(std::shared_ptr<WDCompoundPath> path, uint64_t index) {
    if (!path || index > penPaths_.size() ||
        std::find(penPaths_.begin(), penPaths_.end(), path) != penPaths_.end()) {
        sys::log("insertPenPath: refused pen path or index");
        return;
    }
    registerUndo([path](WDPainting& painting) { painting.removePenPath(path, true); });
    penPaths_.insert(penPaths_.begin() + std::ptrdiff_t(index), path);
    setActivePenPath(path);
    path->setPainting(self());
    if (!isSuppressingNotifications())
        post(WDCompoundPathAddedNotification, sys::Dictionary{{"penPath", sys::Value(path)}});
}

void WDPainting::removePenPath(std::shared_ptr<WDCompoundPath> path, bool undoable) {
    const auto found = std::find(penPaths_.begin(), penPaths_.end(), path);
    if (!path || found == penPaths_.end()) return;
    // Taken before erasing, so the undo puts the path back in the same slot.
    const uint64_t index = uint64_t(found - penPaths_.begin());
    // Cleared first, so observers hear of the deactivation while the path is still in the list.
    if (path == activePenPath_) setActivePenPath(nullptr);
    penPaths_.erase(penPaths_.begin() + std::ptrdiff_t(index));
    if (undoable) {
        // Its nodes wait in temporary files until an undo brings it back.
        path->freezen();
        registerUndo([path, index](WDPainting& painting) { painting.insertPenPath(path, index); });
    }
    if (!isSuppressingNotifications())
        post(WDCompoundPathDeletedNotification,
             sys::Dictionary{{"index", sys::Value(int64_t(index))}, {"penPath", sys::Value(path)}});
}

// For example, moving A to index 2 in [A,B,C] gives [B,C] after the remove, then [B,C,A] after the
// insert. The index must be below the size the list has before the remove. Both steps register
// undo entries.
void WDPainting::movePenPath(std::shared_ptr<WDCompoundPath> path, uint64_t index) {
    const int64_t current = indexOfPenPath(path);
    if (current < 0 || uint64_t(current) == kNotFound || index >= penPaths_.size()) {
        sys::log("movePenPath: refused pen path or index");
        return;
    }
    if (uint64_t(current) == index) return;
    beginSuppressingNotifications();
    const auto keep = activePenPath_;
    removePenPath(path, true);
    insertPenPath(path, index);
    // Restored while still suppressed: the active path never changed as far
    // as observers are concerned, so the reorder is all they hear of.
    setActivePenPath(keep);
    endSuppressingNotifications();
    if (!isSuppressingNotifications()) post(WDCompoundPathReorderedNotification);
}

// True when the active path has a path below it and that lower path is editable.
bool WDPainting::penPathCanMergeDown() const {
    const int64_t index = indexOfActivePenPath();
    return index > 0 && uint64_t(index) != kNotFound && penPaths_[size_t(index) - 1]->editable();
}

// The lower path absorbs the active one. The active path is then removed undoably and the lower
// path becomes active.
void WDPainting::penPathMergeDown() {
    const int64_t index = indexOfActivePenPath();
    if (index <= 0 || uint64_t(index) == kNotFound) return;
    const auto lower = penPaths_[size_t(index) - 1];
    lower->merge(activePenPath_);
    deleteActivePenPath();
    setActivePenPath(lower);
}

// The target absorbs the path. The path is removed undoably and the target becomes active. Both
// must already be in the list.
void WDPainting::mergePenPath(std::shared_ptr<WDCompoundPath> path,
                              std::shared_ptr<WDCompoundPath> target) {
    if (!path || !target || path == target) return;
    const auto contains = [this](const std::shared_ptr<WDCompoundPath>& member) {
        return std::find(penPaths_.begin(), penPaths_.end(), member) != penPaths_.end();
    };
    if (!contains(path) || !contains(target)) {
        sys::log("mergePenPath: a pen path is not in the painting");
        return;
    }
    target->merge(path);
    removePenPath(path, true);
    setActivePenPath(target);
}

// The copy is appended at the top of the list, becomes active, and can be undone.
void WDPainting::duplicateActivePenPath() {
    if (!activePenPath_) return;
    auto copy = activePenPath_->copyCompound();
    copy->setPainting(self());
    addPenPath(copy, true);
}

void WDPainting::deleteActivePenPath() {
    if (activePenPath_) removePenPath(activePenPath_, true);
}

void WDPainting::addPenSubPath(std::shared_ptr<WDPath> path) {
    if (!activePenPath_) {
        sys::log("error: no active pen path!");
        return;
    }
    activePenPath_->addSubpath(std::move(path));
}

void WDPainting::postPenPathNotification(std::string_view name, sys::Dictionary userInfo) {
    post(name, std::move(userInfo));
}

// Reports the change to the shared change tracker for this painting.
void WDPainting::recordAnyChange() { WDPaintingChanges::shared().anyChange(*this); }
