// The one data source and delegate of every list on the main screen: each
// question goes to the rows of the list's tag. A list of a tag without rows
// has no section, no item and no cell.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"

#include <map>

namespace {

// The table is built once, on the first call, as a function-local static. Tags 7 and 8, and any
// tag not listed, map to null.
PXListRows* rowsForTag(int64_t tag) {
    static const auto rows = [] {
        std::map<int64_t, std::unique_ptr<PXListRows>> byTag;
        byTag[0] = makeGalleryRows();
        byTag[1] = makeLayerPanelRows();
        byTag[2] = makeBrushBarRows();
        byTag[3] = makeMoreMenuRows();
        byTag[4] = makeFilterStripRows();
        byTag[5] = makeFilterColourRows();
        byTag[6] = makeMaskBrushRows();
        byTag[9] = makeShareRows();
        return byTag;
    }();
    const auto found = rows.find(tag);
    return found == rows.end() ? nullptr : found->second.get();
}

} // namespace

// Each tag with rows gets exactly one section, which is why the section argument is ignored in the
// calls below.
int64_t PXCanvasViewController::numberOfSectionsInCollectionView(ui::CollectionView& view) {
    return rowsForTag(view.tag()) ? 1 : 0;
}

int64_t PXCanvasViewController::collectionViewNumberOfItemsInSection(ui::CollectionView& view,
                                                                     int64_t /*section*/) {
    auto* rows = rowsForTag(view.tag());
    // Item counts come from the rows, which are handed both the controller and the asking view.
    return rows ? rows->numberOfItems(*this, view) : 0;
}

std::shared_ptr<ui::CollectionViewCell>
PXCanvasViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                             const ui::IndexPath& indexPath) {
    auto* rows = rowsForTag(view.tag());
    // A tag without rows reports zero items, so this null cell is only a guard.
    return rows ? rows->cellForItem(*this, view, indexPath) : nullptr;
}

void PXCanvasViewController::collectionViewDidHighlightItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath) {
    // Highlight, unhighlight and select events for a list whose tag has no rows are dropped
    // without effect.
    if (auto* rows = rowsForTag(view.tag())) rows->didHighlightItem(*this, view, indexPath);
}

void PXCanvasViewController::collectionViewDidUnhighlightItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath) {
    if (auto* rows = rowsForTag(view.tag())) rows->didUnhighlightItem(*this, view, indexPath);
}

void PXCanvasViewController::collectionViewDidSelectItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath) {
    if (auto* rows = rowsForTag(view.tag())) rows->didSelectItem(*this, view, indexPath);
}

void PXCanvasViewController::collectionViewLayoutDidBeginDraggingItemAtIndexPath(
    ui::CollectionView& view, ui::ReorderableFlowLayout& layout, const ui::IndexPath& indexPath) {
    // The three drag calls also pass the reorderable layout, so the rows can act on the item being
    // moved.
    if (auto* rows = rowsForTag(view.tag())) rows->didBeginDragging(*this, view, layout, indexPath);
}

void PXCanvasViewController::collectionViewLayoutWillEndDraggingItemAtIndexPath(
    ui::CollectionView& view, ui::ReorderableFlowLayout& layout, const ui::IndexPath& indexPath) {
    if (auto* rows = rowsForTag(view.tag())) rows->willEndDragging(*this, view, layout, indexPath);
}

void PXCanvasViewController::collectionViewLayoutDidEndDraggingItemAtIndexPath(
    ui::CollectionView& view, ui::ReorderableFlowLayout& layout, const ui::IndexPath& indexPath) {
    if (auto* rows = rowsForTag(view.tag())) rows->didEndDragging(*this, view, layout, indexPath);
}
