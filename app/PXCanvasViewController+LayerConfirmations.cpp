// What the layers panel's confirmations do once answered. Every index is
// read when the answer comes and checked against the list as it is then: a
// confirmation whose item has gone does nothing (logged).

#include "app/PXCanvasViewController.h"

#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDDeleteLayer.h"
#include "document/WDDuplicateLayer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "platform/sys/Log.h"

namespace {

constexpr int64_t kYes = 1;

bool inList(int64_t index, size_t count, const char* what) {
    if (index >= 0 && uint64_t(index) < count) return true;
    sys::logf("%s: %lld is not in a list of %zu", what, static_cast<long long>(index), count);
    return false;
}

// Merges the element of the dragged row into the element of the target row
// of the list the tag names; false when either row is not in it.
bool mergeRows(WDPainting& painting, int64_t tag, int64_t draggedRow, int64_t targetRow) {
    auto merge = [&](const auto& list, auto mergeInto) {
        const auto n = int64_t(list.size());
        const int64_t dragged = n - draggedRow, target = n - targetRow;
        if (dragged == target || !inList(dragged, list.size(), "merge") ||
            !inList(target, list.size(), "merge"))
            return false;
        mergeInto(list[size_t(dragged)], list[size_t(target)]);
        return true;
    };
    switch (tag) {
    case 1004:
        return merge(painting.layers(), [&](auto a, auto b) { painting.mergeLayer(a, b); });
    case 1012:
        return merge(painting.areas(), [&](auto a, auto b) { painting.mergeArea(a, b); });
    case 1013:
        return merge(painting.penPaths(), [&](auto a, auto b) { painting.mergePenPath(a, b); });
    default:
        return false;
    }
}

} // namespace

void PXCanvasViewController::mergeAfterDrag(int64_t tag, int64_t button) {
    auto layout = layerCollectionView ? std::dynamic_pointer_cast<ui::ReorderableFlowLayout>(
                                            layerCollectionView->collectionViewLayout())
                                      : nullptr;
    if (!layout) return;
    auto current = painting();
    const int64_t target = layout->selectedOnIndex();
    if (button == kYes && current && mergeRows(*current, tag, layerDragIndex, target)) {
        recordAnyChange();
        layout->setSelectedItemIndexPath(ui::IndexPath::forItem(target));
        layout->endedDragCallBack();
        reloadLayerList();
        return;
    }
    // Not merged: the dragged row settles back on its own slot.
    layout->setSelectedItemIndexPath(ui::IndexPath::forItem(layerDragIndex));
    layout->endedDragCallBack();
}

void PXCanvasViewController::confirmDeleteLayer(int64_t button) {
    auto current = painting();
    if (button != kYes || !current) return;
    if (!inList(layerSetIndex, current->layers().size(), "delete layer")) return;
    changeDocument(*current, WDDeleteLayer::deleteLayer(current->layers()[size_t(layerSetIndex)]));
    if (layersSettingView) layersSettingView->setHidden(true);
    reloadLayerList();
}

void PXCanvasViewController::confirmDuplicateLayer(int64_t button) {
    auto current = painting();
    if (button != kYes || !current) return;
    if (!inList(layerSetIndex, current->layers().size(), "duplicate layer")) return;
    const auto source = current->layers()[size_t(layerSetIndex)];
    const size_t before = current->layers().size();
    changeDocument(*current, WDAddLayer::addLayerAtIndex(uint64_t(layerSetIndex) + 1));
    // Only a layer just made takes the copy, never the source itself.
    if (current->layers().size() > before && current->activeLayer() != source)
        changeDocument(*current, WDDuplicateLayer::duplicateLayer(source, current->activeLayer()));
    if (layersSettingView) layersSettingView->setHidden(true);
    reloadLayerList();
}

void PXCanvasViewController::confirmMergeDownLayer(int64_t button) {
    auto current = painting();
    if (button != kYes || !current) return;
    const auto& layers = current->layers();
    if (layerSetIndex < 1 || !inList(layerSetIndex, layers.size(), "merge down")) return;
    current->mergeLayer(layers[size_t(layerSetIndex)], layers[size_t(layerSetIndex - 1)]);
    recordAnyChange();
    if (layersSettingView) layersSettingView->setHidden(true);
    reloadLayerList();
}

void PXCanvasViewController::confirmDeletePath(int64_t button) {
    auto current = painting();
    if (button != kYes || !current) return;
    if (!inList(layerSetIndex, current->penPaths().size(), "delete path")) return;
    current->removePenPath(current->penPaths()[size_t(layerSetIndex)], true);
    recordAnyChange();
    reloadLayerList();
}
