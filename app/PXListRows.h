#pragma once

// The rows of one of the main screen's lists. Every list is a collection
// view whose data source and delegate is the main screen; the view's tag
// names the list, and the screen hands each question to the rows of that
// tag (PXCanvasViewController+Lists.cpp). Rows keep no state of their own:
// every answer is read from the model and the screen when asked.

#include "platform/ui/CollectionView.h"
#include "platform/ui/ReorderableFlowLayout.h"

#include <cstdint>
#include <memory>

class PXCanvasViewController;

class PXListRows {
public:
    virtual ~PXListRows() = default;

    [[nodiscard]] virtual int64_t numberOfItems(PXCanvasViewController& screen,
                                                ui::CollectionView& view) = 0;
    virtual std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                                ui::CollectionView& view,
                                                                const ui::IndexPath& indexPath) = 0;
    // A touched cell's look; rows that leave it alone keep the cell's own.
    virtual void didHighlightItem(PXCanvasViewController&, ui::CollectionView&,
                                  const ui::IndexPath&) {}
    virtual void didUnhighlightItem(PXCanvasViewController&, ui::CollectionView&,
                                    const ui::IndexPath&) {}
    virtual void didSelectItem(PXCanvasViewController&, ui::CollectionView&, const ui::IndexPath&) {
    }
    // A lifted item is dragged (lists whose layout lifts items).
    virtual void didBeginDragging(PXCanvasViewController&, ui::CollectionView&,
                                  ui::ReorderableFlowLayout&, const ui::IndexPath&) {}
    virtual void willEndDragging(PXCanvasViewController&, ui::CollectionView&,
                                 ui::ReorderableFlowLayout&, const ui::IndexPath&) {}
    virtual void didEndDragging(PXCanvasViewController&, ui::CollectionView&,
                                ui::ReorderableFlowLayout&, const ui::IndexPath&) {}
};

// The rows of each list, one file each, by the tag of the list.
std::unique_ptr<PXListRows> makeGalleryRows();      // 0: the in-screen gallery
std::unique_ptr<PXListRows> makeLayerPanelRows();   // 1: layers, pen paths or selections
std::unique_ptr<PXListRows> makeBrushBarRows();     // 2: the brush bar
std::unique_ptr<PXListRows> makeMoreMenuRows();     // 3: the more menu
void registerMoreMenuCells(ui::CollectionView& view);
std::unique_ptr<PXListRows> makeFilterStripRows();  // 4: the effect strip
std::unique_ptr<PXListRows> makeFilterColourRows(); // 5: the effect colours
std::unique_ptr<PXListRows> makeMaskBrushRows();    // 6: the mask brushes
std::unique_ptr<PXListRows> makeShareRows();        // 9: the share panel
