/*
 * Keeps the ordered layer list and which layer is active. `activeLayer_` may be the wet layer,
 * while `storeActiveLayer_` keeps the user layer it stands for, and index lookups go through that
 * user layer. insertLayer and removeLayer register each other as undo and post notifications
 * unless they are suppressed; moving, merging and adding are built on them. `kNotFound` marks a
 * layer not in `layers_`.
 */
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/Log.h"

#include <algorithm>

uint64_t WDPainting::indexOfLayer(const std::shared_ptr<WDLayer>& layer) const {
    const auto found = std::find(layers_.begin(), layers_.end(), layer);
    return found == layers_.end() ? kNotFound : uint64_t(found - layers_.begin());
}

uint64_t WDPainting::indexOfActiveLayer() const {
    auto active = activeLayer();
    // While the wet layer is active, the index given is that of the user layer it stands for.
    if (active && active == wetLayer_) active = storeActiveLayer_;
    if (!active) return kNotFound;
    return indexOfLayer(active);
}

std::shared_ptr<WDLayer> WDPainting::layerWithUUID(const std::string& uuid) const {
    for (const auto& layer : layers_)
        if (layer->uuid() == uuid) return layer;
    return nullptr;
}

std::shared_ptr<WDLayer> WDPainting::userLayerWithUUID(const std::string& uuid) const {
    if (auto layer = layerWithUUID(uuid)) return layer;
    // The wet layer is not in `layers_`, so it is matched separately.
    if (wetLayer_ && wetLayer_->uuid() == uuid) return wetLayer_;
    return nullptr;
}

bool WDPainting::isContainLayer(const std::shared_ptr<WDLayer>& layer) const {
    return indexOfLayer(layer) != kNotFound;
}

bool WDPainting::isActiveLayerCanDraw() const {
    return storeActiveLayer_ && !storeActiveLayer_->locked() && storeActiveLayer_->visible();
}

bool WDPainting::canDeleteLayer() const {
    const auto active = activeLayer();
    // False only when an active layer exists and is locked; with no active layer it is true.
    return !(active && active->locked());
}

bool WDPainting::canMergeDown() const {
    const uint64_t index = indexOfActiveLayer();
    // Needs a layer below the active one, and that layer must be editable.
    if (index == 0 || index == kNotFound) return false;
    return layers_[index - 1]->editable();
}

void WDPainting::setActiveLayer(std::shared_ptr<WDLayer> layer) {
    if (!layer || layer == activeLayer()) return;
    // The old index is taken before anything changes, for the notification.
    const uint64_t oldIndex = indexOfActiveLayer();
    // Moving away to another user layer while wet commits the wet paint first; switching to the
    // wet layer or its stored layer does not.
    if (layer != storeActiveLayer_ && layer != wetLayer_ && isWet_) commitWetToDry();
    activeLayer_ = layer;
    // The stored layer follows every switch except one to the wet layer.
    if (layer != wetLayer_) storeActiveLayer_ = layer;
    // The cached fill pixels are the old layer's: a fill on this one reads its own.
    fillData_ = nullptr;
    updateBlitGroup();
    if (!isSuppressingNotifications())
        post(WDActiveLayerChangedNotification,
             sys::Dictionary{{"old index", sys::Value(oldIndex)}});
}

void WDPainting::activateLayerAtIndex(uint64_t index) {
    if (index >= layers_.size()) {
        sys::logf("activateLayerAtIndex: no layer at %llu", (unsigned long long)index);
        return;
    }
    setActiveLayer(layers_[index]);
}

void WDPainting::setActiveLayerAtIndex(int64_t index) {
    if (index < 0) {
        sys::logf("setActiveLayerAtIndex: no layer at %lld", (long long)index);
        return;
    }
    activateLayerAtIndex(uint64_t(index));
}

void WDPainting::insertLayer(std::shared_ptr<WDLayer> layer, uint64_t index) {
    // An index equal to the size appends; a null layer, a larger index or a layer already present
    // is refused. The undo removes the layer again.
    if (!layer || index > layers_.size() || isContainLayer(layer)) {
        sys::log("insertLayer: refused layer or index");
        return;
    }
    registerUndo([layer](WDPainting& painting) { painting.removeLayer(layer); });
    layers_.insert(layers_.begin() + std::ptrdiff_t(index), layer);
    if (!isSuppressingNotifications())
        post(WDLayerAddedNotification,
             sys::Dictionary{{"layer", sys::Value(layer)}, {"rect", boxedRect(bounds())}});
}

void WDPainting::removeLayer(std::shared_ptr<WDLayer> layer) {
    const uint64_t index = indexOfLayer(layer);
    if (index == kNotFound) {
        sys::log("removeLayer: the layer is not in the painting");
        return;
    }
    registerUndo([layer, index](WDPainting& painting) { painting.insertLayer(layer, index); });
    auto next = activeLayer();
    // When the active layer is removed and others remain, the one before it becomes active, or at
    // index 0 the next one, which becomes index 0 after the erase. Otherwise `next` is still the
    // active layer and setActiveLayer leaves it.
    if (layer == next && layers_.size() > 1) next = index > 0 ? layers_[index - 1] : layers_[1];
    layers_.erase(layers_.begin() + std::ptrdiff_t(index));
    layer->freezen();
    setActiveLayer(next);
    if (!isSuppressingNotifications())
        post(WDLayerDeletedNotification, sys::Dictionary{{"index", sys::Value(index)},
                                                         {"rect", boxedRect(bounds())},
                                                         {"layer", sys::Value(layer)}});
}

void WDPainting::addLayer(std::shared_ptr<WDLayer> layer) {
    if (!layer) return;
    layer->setPainting(self());
    const uint64_t active = indexOfActiveLayer();
    // The new layer goes just above the active index, or at the end when nothing is active, and is
    // then made active.
    const uint64_t index = active == kNotFound ? layers_.size() : active + 1;
    insertLayer(layer, index);
    activateLayerAtIndex(index);
}

void WDPainting::moveLayer(std::shared_ptr<WDLayer> layer, uint64_t index) {
    const uint64_t current = indexOfLayer(layer);
    if (current == kNotFound || index >= layers_.size()) {
        sys::log("moveLayer: refused layer or index");
        return;
    }
    if (current == index) return;
    // Notifications are held back during the remove and insert, so listeners see one reorder; each
    // step still registers its undo.
    beginSuppressingNotifications();
    const auto active = activeLayer();
    // The user layer to make active again: the stored one while wet paint is in play.
    const auto keep = (active == wetLayer_ || isWet_) ? storeActiveLayer_ : active;
    removeLayer(layer);
    insertLayer(layer, index);
    endSuppressingNotifications();
    setActiveLayer(keep);
    if (!isSuppressingNotifications()) post(WDLayersReorderedNotification);
}

void WDPainting::mergeDown() {
    const uint64_t index = indexOfActiveLayer();
    if (index == 0 || index == kNotFound) return;
    const auto lower = layers_[index - 1];
    // The user layer is merged down, the stored one when the wet layer is active; the lower layer
    // then becomes active and stored.
    lower->merge(activeLayer() == wetLayer_ ? storeActiveLayer_ : activeLayer());
    deleteActiveLayer();
    setActiveLayer(lower);
    storeActiveLayer_ = activeLayer();
}

void WDPainting::mergeLayer(std::shared_ptr<WDLayer> layer, std::shared_ptr<WDLayer> target) {
    if (!layer || !target || layer == target || !isContainLayer(layer) || !isContainLayer(target))
        return;
    target->merge(layer);
    if (layers_.size() == 1) WDPaintingChanges::shared().addLayer(*this, 1);
    removeLayer(layer);
    setActiveLayer(target);
}

void WDPainting::duplicateActiveLayer() {
    const auto source = activeLayer();
    if (!source) return;
    const uint64_t active = indexOfActiveLayer();
    // The new layer is asked for just above the active index, or at the end; duplicateLayer gets
    // the active layer as it stands after that.
    WDPaintingChanges::shared().addLayer(*this, active == kNotFound ? layers_.size() : active + 1);
    WDPaintingChanges::shared().duplicateLayer(*this, source, activeLayer());
}

void WDPainting::deleteActiveLayer() {
    const auto layer = activeLayer();
    if (!layer) return;
    // With only one layer, WDPaintingChanges is asked to add a layer at index 1 before this one is
    // removed.
    if (layers_.size() == 1) WDPaintingChanges::shared().addLayer(*this, 1);
    removeLayer(layer);
}
