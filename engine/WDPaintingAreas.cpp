/*
 * Keeps the painting's ordered list of areas and tracks which one is active. Lookups compare
 * shared pointers, and a missing area gives kNotFound, or -1 for the active index. insertArea and
 * removeArea each register the other as their undo. setActiveArea copies the new area's mode and
 * reversal into the shared painting state and posts an activation notice. Moving and merging are
 * built from remove, insert and setActiveArea, and notifications are held back while the list is
 * rearranged.
 */
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingActiveState.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/Log.h"

#include <algorithm>

// Matches by pointer identity, so a distinct object with the same uuid is not found; the first
// match gives the index.
uint64_t WDPainting::indexOfArea(const std::shared_ptr<WDLayer>& area) const {
    const auto found = std::find(areas_.begin(), areas_.end(), area);
    return found == areas_.end() ? kNotFound : uint64_t(found - areas_.begin());
}

bool WDPainting::isContainArea(const std::shared_ptr<WDLayer>& area) const {
    return indexOfArea(area) != kNotFound;
}

// Linear scan that returns the first area whose uuid matches, or null.
std::shared_ptr<WDLayer> WDPainting::areaWithUUID(const std::string& uuid) const {
    for (const auto& area : areas_)
        if (area->uuid() == uuid) return area;
    return nullptr;
}

// Gives -1 both with no active area and when the active pointer is not in the list.
int32_t WDPainting::indexOfActiveArea() const {
    if (areas_.empty() || !activeArea_) return -1;
    const uint64_t index = indexOfArea(activeArea_);
    return index == kNotFound ? -1 : int32_t(index);
}

// True when there is no active area; false only when the active area is locked.
bool WDPainting::canDeleteArea() const { return !(activeArea_ && activeArea_->locked()); }

void WDPainting::setActiveArea(const std::shared_ptr<WDLayer>& area) {
    // Setting the area that is already active does nothing and posts no notice.
    if (area == activeArea_) return;
    if (activeArea_) activeArea_->freezen();
    // Read before activeArea_ changes, so it is the outgoing area's index, or -1.
    const int32_t oldIndex = indexOfActiveArea();
    if (area) {
        activeArea_ = area;
        auto& state = WDPaintingActiveState::shared();
        // The shared state mirrors the newly active area's mode and reversal, which other code
        // reads from there.
        state.setAreaMode(area->areaMode());
        state.setAreaIsReversed(area->areaIsReversed());
        area->activeGLResources();
        if (!isSuppressingNotifications())
            post(WDAreaActiveNotification,
                 sys::Dictionary{{"active", sys::Value(true)},
                                 {"index", sys::Value(indexOfActiveArea())},
                                 {"oldIndex", sys::Value(oldIndex)}});
        return;
    }
    // Passing null deactivates; the notice carries the old index and no oldIndex key.
    activeArea_.reset();
    if (!isSuppressingNotifications())
        post(WDAreaActiveNotification,
             sys::Dictionary{{"active", sys::Value(false)}, {"index", sys::Value(oldIndex)}});
}

// A negative index clears the active area, and an index past the end only logs. The clearing path
// here neither freezes the outgoing area nor puts an index in its notice.
void WDPainting::activateAreaAtIndex(int32_t index) {
    if (index >= 0) {
        if (size_t(index) >= areas_.size()) {
            sys::logf("activateAreaAtIndex: no area at %d", index);
            return;
        }
        setActiveArea(areas_[size_t(index)]);
        return;
    }
    if (!activeArea_) return;
    activeArea_.reset();
    if (!isSuppressingNotifications())
        post(WDAreaActiveNotification, sys::Dictionary{{"active", sys::Value(false)}});
}

// Same range rules as activateAreaAtIndex, but a negative index goes through
// setActiveArea(nullptr), which freezes the outgoing area and reports its index.
void WDPainting::setActiveAreaAtIndex(int64_t index) {
    if (index < 0) {
        setActiveArea(nullptr);
        return;
    }
    if (uint64_t(index) >= areas_.size()) {
        sys::logf("setActiveAreaAtIndex: no area at %lld", (long long)index);
        return;
    }
    setActiveArea(areas_[size_t(index)]);
}

void WDPainting::addArea(const std::shared_ptr<WDLayer>& area) { insertArea(area, areas_.size()); }

void WDPainting::insertArea(const std::shared_ptr<WDLayer>& area, uint64_t index) {
    // index may equal the size, which appends. Null, a larger index or an area already in the list
    // is refused.
    if (!area || index > areas_.size() || isContainArea(area)) {
        sys::log("insertArea: refused area or index");
        return;
    }
    area->setPainting(self());
    area->setArea(true);
    // Undoing the insert removes the area, and that removal registers a reinsert at its recorded
    // index.
    registerUndo([area](WDPainting& painting) { painting.removeArea(area); });
    areas_.insert(areas_.begin() + std::ptrdiff_t(index), area);
    // Every successful insert makes the inserted area active.
    setActiveArea(area);
    if (!isSuppressingNotifications())
        post(WDAreaAddedNotification,
             sys::Dictionary{{"layer", sys::Value(area)}, {"rect", boxedRect(area->dirtyRect())}});
}

void WDPainting::removeArea(const std::shared_ptr<WDLayer>& area) {
    const uint64_t index = indexOfArea(area);
    if (index == kNotFound) {
        sys::log("removeArea: the area is not in the painting");
        return;
    }
    // The undo puts the area back at the same index it had, so list positions survive undo.
    registerUndo([area, index](WDPainting& painting) { painting.insertArea(area, index); });
    const bool wasActive = area == activeArea_;
    areas_.erase(areas_.begin() + std::ptrdiff_t(index));
    area->freezen();
    if (wasActive) {
        // Already parked: clear without parking it a second time.
        activeArea_.reset();
        if (!isSuppressingNotifications())
            post(WDAreaActiveNotification, sys::Dictionary{{"active", sys::Value(false)},
                                                           {"index", sys::Value(int32_t(-1))}});
    }
    if (!isSuppressingNotifications())
        post(WDAreaDeletedNotification, sys::Dictionary{{"layer", sys::Value(area)}});
}

// index must name an existing slot. After the removal the list is one shorter, and insertArea
// accepts up to that size. Example: moving A in [A,B,C] to 2 removes it to give [B,C], then
// inserts it at 2 to give [B,C,A].
void WDPainting::moveArea(const std::shared_ptr<WDLayer>& area, uint64_t index) {
    const uint64_t current = indexOfArea(area);
    if (current == kNotFound || index >= areas_.size()) {
        sys::log("moveArea: refused area or index");
        return;
    }
    if (current == index) return;
    // Suppression hides the remove and insert notices and the insert's activation of the moved
    // area. What is posted is the restore of the area that was active before, if it differs, and
    // the reorder notice.
    beginSuppressingNotifications();
    const auto keep = activeArea_;
    removeArea(area);
    insertArea(area, index);
    endSuppressingNotifications();
    setActiveArea(keep);
    if (!isSuppressingNotifications()) post(WDAreasReorderedNotification);
}

// Needs an active area above index 0 and an editable area directly below it.
bool WDPainting::areaCanMergeDown() const {
    const int32_t index = indexOfActiveArea();
    return index > 0 && areas_[size_t(index) - 1]->editable();
}

void WDPainting::areaMergeDown() {
    const int32_t index = indexOfActiveArea();
    if (index <= 0) return;
    // Held before the delete, which shifts the indices and clears activeArea_.
    const auto lower = areas_[size_t(index) - 1];
    lower->merge(activeArea_);
    deleteActiveArea();
    setActiveArea(lower);
}

void WDPainting::mergeArea(const std::shared_ptr<WDLayer>& area,
                           const std::shared_ptr<WDLayer>& target) {
    // Refuses null areas, merging an area into itself, and areas not in this painting.
    if (!area || !target || area == target || !isContainArea(area) || !isContainArea(target))
        return;
    target->merge(area);
    removeArea(area);
    if (!isSuppressingNotifications()) post(WDAreasReorderedNotification);
    // The target becomes active even when the merged area was not the active one.
    setActiveArea(target);
}

void WDPainting::duplicateActiveArea() {
    if (!activeArea_) {
        sys::log("ERROR: duplicateActiveArea failed, activeArea is null!");
        return;
    }
    // Kept because the next call reads activeArea_ afresh as the copy's destination.
    const auto source = activeArea_;
    WDPaintingChanges::shared().addArea(*this, uint64_t(indexOfActiveArea() + 1));
    WDPaintingChanges::shared().duplicateArea(*this, source, activeArea_);
}

void WDPainting::deleteActiveArea() {
    if (activeArea_) removeArea(activeArea_);
}
