// The rows of the layers panel's list (tag 1): the painting's layers, pen
// paths or selections, chosen by the panel's tab. Row 0 adds an item; row
// r ≥ 1 shows element n − r of n, so the newest (the top layer) comes
// first. Choosing a row makes its element current; dragging a row onto
// another asks to merge the two, dragging it between rows moves it.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"
#include "app/PXViewHolder.h"
#include "base/BundleImage.h"
#include "base/ShareData.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "screens/PXAreaCell.h"
#include "screens/PXCompoundPathView.h"
#include "screens/PXLayerCell.h"
#include "screens/PXPathCell.h"

#include <cmath>

namespace {

// The three kinds of element the panel can list; the tab picks which one is shown.
enum class ListKind { Layers, PenPaths, Selections };

// A `layerMenuType_` of 1 selects pen paths and 2 selects selections. Any other value, 0 included,
// falls back to layers.
ListKind kindOf(const PXCanvasViewController& screen) {
    switch (screen.layerMenuType_) {
    case 1:
        return ListKind::PenPaths;
    case 2:
        return ListKind::Selections;
    default:
        return ListKind::Layers;
    }
}

// Counts the painting's elements of the chosen kind. This count is the n behind every row-to-index
// mapping in this file.
int64_t elementCount(const WDPainting& painting, ListKind kind) {
    switch (kind) {
    case ListKind::PenPaths:
        return int64_t(painting.penPaths().size());
    case ListKind::Selections:
        return int64_t(painting.areas().size());
    case ListKind::Layers:
        break;
    }
    return int64_t(painting.layers().size());
}

// An area counts as empty when its drawn rectangle covers at most 5 pixels.
bool isEmptyArea(WDLayer& area) {
    // The absolute value keeps the area test working even when width times height comes out
    // negative.
    const gfx::Rect dirty = area.dirtyRect();
    return std::abs(dirty.width() * dirty.height()) <= 5;
}

// Only cells on screen are touched. Passing null clears the active mark from every visible cell,
// and off-screen cells pick up their state again in `cellForItem`.
void markVisibleCells(ui::CollectionView& view, const ui::CollectionViewCell* active) {
    for (const auto& cell : view.visibleCells())
        cell->setActive(cell.get() == active);
}

class LayerPanelRows : public PXListRows {
public:
    // The extra 1 is the add row at row 0. Without a painting the list is empty, with not even an
    // add row.
    int64_t numberOfItems(PXCanvasViewController& screen, ui::CollectionView&) override {
        auto painting = screen.painting();
        return painting ? elementCount(*painting, kindOf(screen)) + 1 : 0;
    }

    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto painting = screen.painting();
        if (!painting) return nullptr;
        const ListKind kind = kindOf(screen);
        const int64_t n = elementCount(*painting, kind);
        const int64_t row = indexPath.item;
        // With n = 3, row 1 maps to element 2 (the newest) and row 3 to element 0. Row 0 gives i =
        // 3 but is excluded by row ≥ 1. A stale row 4 gives i = −1 and is drawn as an add row
        // instead of indexing out of range.
        const int64_t i = n - row;
        const bool element = row >= 1 && i >= 0;
        // The screen's shared handle becomes each cell's delegate, so the cells' own actions reach
        // the screen.
        auto self = screen.sharedController();
        switch (kind) {
        case ListKind::Layers: {
            auto cell = std::dynamic_pointer_cast<PXLayerCell>(
                view.dequeueReusableCellWithReuseIdentifier("layerCellID", indexPath));
            if (!cell) return nullptr;
            if (element) {
                const auto& layer = painting->layers()[size_t(i)];
                cell->setLayerTag(i);
                // Activity is judged against `storeActiveLayer()`, not `activeLayer()`.
                cell->setActive(layer == painting->storeActiveLayer());
                cell->setLayerThumbnail(layer->thumbnail());
                cell->setVisible(layer->visible());
            } else {
                // A tag of −1 marks the add row, so the delegate can tell it apart from element 0.
                cell->setLayerTag(-1);
                cell->setActive(false);
                cell->setLayerThumbnail(bundleImageNamed("layer_add"));
                cell->setVisible(false);
            }
            cell->setLayerDelegate(self);
            return cell;
        }
        case ListKind::PenPaths: {
            auto cell = std::dynamic_pointer_cast<PXPathCell>(
                view.dequeueReusableCellWithReuseIdentifier("pathLayerCellID", indexPath));
            if (!cell) return nullptr;
            if (element) {
                cell->setPath(painting->penPaths()[size_t(i)]);
                // A reused cell may still carry the active mark, so it is cleared first. It is set
                // again only when a pen path is active and its index matches.
                cell->setActive(false);
                cell->pathView()->setPaintingSize(painting->dimensions());
                cell->setLayerDelegate(self);
                cell->setLayerTag(i);
                if (painting->activePenPath() && painting->indexOfActivePenPath() == i)
                    cell->setActive(true);
            } else {
                cell->setLayerTag(-1);
                cell->setThumnail(bundleImageNamed("layer_add"));
                cell->setActive(false);
            }
            return cell;
        }
        case ListKind::Selections: {
            auto cell = std::dynamic_pointer_cast<PXAreaCell>(
                view.dequeueReusableCellWithReuseIdentifier("areaLayerCellID", indexPath));
            if (!cell) return nullptr;
            if (element) {
                const auto& area = painting->areas()[size_t(i)];
                cell->setLayerTag(i);
                cell->setActive(area == painting->activeArea());
                cell->setLayerThumbnail(area->areaThumbnail());
            } else {
                cell->setLayerTag(-1);
                cell->setActive(false);
                cell->setLayerThumbnail(bundleImageNamed("layer_add"));
            }
            cell->setAreaDelegate(self);
            return cell;
        }
        }
        return nullptr;
    }

    // The tapped cell is looked up before dispatch. It is null when the row is not on screen, so
    // every handler checks it before use.
    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView& view,
                       const ui::IndexPath& indexPath) override {
        auto painting = screen.painting();
        if (!painting) return;
        const ListKind kind = kindOf(screen);
        const int64_t n = elementCount(*painting, kind);
        const int64_t row = indexPath.item;
        auto tapped = view.cellForItemAtIndexPath(indexPath);
        switch (kind) {
        case ListKind::Layers:
            return selectLayer(screen, view, *painting, row, n, tapped);
        case ListKind::PenPaths:
            return selectPenPath(screen, view, *painting, row, n, tapped);
        case ListKind::Selections:
            return selectArea(screen, view, *painting, row, n, tapped);
        }
    }

    void didBeginDragging(PXCanvasViewController& screen, ui::CollectionView&,
                          ui::ReorderableFlowLayout&, const ui::IndexPath& indexPath) override {
        // Remembers the row where the drag began. `willEndDragging` compares it with the drop row.
        screen.layerDragIndex = indexPath.item;
    }

    void willEndDragging(PXCanvasViewController& screen, ui::CollectionView& view,
                         ui::ReorderableFlowLayout& layout, const ui::IndexPath&) override {
        const int64_t dragged = screen.layerDragIndex;
        auto painting = screen.painting();
        // Dragging the add row moves nothing, so the drag simply ends.
        if (dragged == 0 || !painting) {
            layout.endedDragCallBack();
            return;
        }
        const ListKind kind = kindOf(screen);
        // The row the dragged item was dropped on.
        const int64_t t = layout.selectedOnIndex();
        auto target = view.cellForItemAtIndexPath(ui::IndexPath::forItem(t));
        // Dropping onto a different row whose cell shows as active asks whether to merge instead
        // of moving. This path returns without calling `endedDragCallBack`.
        if (t != dragged && target && target->isActive()) {
            askToMerge(screen, kind);
            return;
        }
        // Target row 0 is the add row, so a drop there moves nothing. Either way the layout is
        // told the drag is over.
        if (t >= 1 && t != dragged) moveElement(screen, *painting, kind, dragged, t);
        layout.endedDragCallBack();
    }

    void didEndDragging(PXCanvasViewController& screen, ui::CollectionView&,
                        ui::ReorderableFlowLayout&, const ui::IndexPath&) override {
        // Rebuilds the rows so they show the model's order after a move, or its unchanged order
        // after a cancelled drag.
        screen.reloadLayerList();
    }

private:
    static void selectLayer(PXCanvasViewController& screen, ui::CollectionView& view,
                            WDPainting& painting, int64_t row, int64_t n,
                            const std::shared_ptr<ui::CollectionViewCell>& tapped) {
        // Row 0 is the add row.
        if (row == 0) {
            screen.clickAddLayer();
            return;
        }
        // The tapped cell is marked active before the early return below, so tapping the already
        // active layer still redraws the marks.
        markVisibleCells(view, tapped.get());
        const int64_t i = n - row;
        // Nothing changes when the row lies past the list or its layer is already active. The
        // index is compared as unsigned to match `indexOfActiveLayer()`.
        if (i < 0 || uint64_t(i) == painting.indexOfActiveLayer()) return;
        // Runs while the old layer is still active, before the switch below.
        screen.commitWetPaint();
        painting.setActiveLayerAtIndex(i);
        const auto& active = painting.activeLayer();
        // Clearing is offered only when the new active layer is not already clear. With no active
        // layer it stays offered.
        screen.setCanClear(!(active && active->isClear()));
    }

    static void selectPenPath(PXCanvasViewController& screen, ui::CollectionView& view,
                              WDPainting& painting, int64_t row, int64_t n,
                              const std::shared_ptr<ui::CollectionViewCell>& tapped) {
        auto& state = WDActiveState::sharedInstance();
        PXViewHolder* holders = screen.alphaHolders.get();
        // With no paths, any row tap adds one, not just the add-row tap.
        if (row == 0 || n == 0) {
            addPenPath(screen, painting);
            return;
        }
        // Every visible mark is cleared first; below, the tapped cell alone is marked, and only
        // when a path becomes active.
        markVisibleCells(view, nullptr);
        const int64_t i = n - row;
        if (i < 0) return;
        // Tapping the active path deactivates it (index −1). The tools then return to the area
        // selection if a visible area is active, otherwise to the first tool and the current
        // brush. Either way the pen menus are hidden.
        if (i == painting.indexOfActivePenPath()) {
            painting.activatePenPathAtIndex(-1);
            if (tapped) tapped->setActive(false);
            const auto& area = painting.activeArea();
            if (area && area->visible()) {
                if (screen.areaBtn) {
                    // The area button starts selected when the area is empty (five pixels or
                    // fewer). `clickAreaBtn` then acts on that state.
                    screen.areaBtn->setSelected(isEmptyArea(*area));
                    screen.clickAreaBtn(*screen.areaBtn);
                }
                showMenu(screen.areaSelectionMenu, holders, true);
            } else {
                state.setActiveTool(state.tools()[0]);
                screen.didSelectBrush(state.brush());
            }
            showMenu(screen.penTypeSelectView, holders, false);
            showMenu(screen.penTypeSelectMenu, holders, false);
            return;
        }
        // Any other path becomes active with pen type 0 and the pen tool, and the pen type view is
        // shown.
        painting.activatePenPathAtIndex(int32_t(i));
        state.setPathPenType(0);
        if (tapped) tapped->setActive(true);
        state.setActiveTool(state.penTool());
        showMenu(screen.penTypeSelectView, holders, true);
    }

    static void addPenPath(PXCanvasViewController& screen, WDPainting& painting) {
        auto& state = WDActiveState::sharedInstance();
        PXViewHolder* holders = screen.alphaHolders.get();
        const int64_t active = painting.indexOfActivePenPath();
        // The new path goes just after the active one: with path 2 active it is inserted at 3.
        // With none active it goes at the end, e.g. at 4 in a list of 4.
        const uint64_t index = painting.activePenPath() && active >= 0
                                   ? uint64_t(active) + 1
                                   : uint64_t(painting.penPaths().size());
        painting.insertPenPath(WDCompoundPath::create(), index);
        // The insertion is recorded before the list is reloaded and the menus change.
        screen.recordAnyChange();
        state.setActiveTool(state.penTool());
        if (screen.canvas()) screen.canvas()->invalidatePenCanvas();
        screen.reloadLayerList();
        state.setPathPenType(0);
        for (const auto& menu :
             {screen.areaSelectionMenu, screen.areaModeSelectView, screen.areaPenSelectView})
            showMenu(menu, holders, false);
        showMenu(screen.penTypeSelectView, holders, true);
        // The path help is shown only until `ShareData` reports it has been seen.
        if (!ShareData::Instance()->hasShowPathHelping()) screen.showPathHelping();
    }

    static void selectArea(PXCanvasViewController& screen, ui::CollectionView& view,
                           WDPainting& painting, int64_t row, int64_t n,
                           const std::shared_ptr<ui::CollectionViewCell>& tapped) {
        if (row == 0) {
            screen.clickAddArea();
            return;
        }
        PXViewHolder* holders = screen.alphaHolders.get();
        markVisibleCells(view, nullptr);
        const int64_t i = n - row;
        if (i < 0) return;
        // Tapping the active area deselects it and hides the three area menus. The brush tool
        // comes back only when no pen path is active, because that path keeps the pen tool.
        if (i == painting.indexOfActiveArea()) {
            if (tapped) tapped->setActive(false);
            painting.setActiveAreaAtIndex(-1);
            for (const auto& menu :
                 {screen.areaSelectionMenu, screen.areaModeSelectView, screen.areaPenSelectView})
                showMenu(menu, holders, false);
            if (!painting.activePenPath()) WDActiveState::sharedInstance().activateBrushTool();
            return;
        }
        painting.setActiveAreaAtIndex(i);
        if (tapped) tapped->setActive(true);
        // While a pen path is active, the active area changes but the tools and menus stay with
        // the pen.
        if (painting.activePenPath()) return;
        if (screen.areaBtn && painting.activeArea()) {
            screen.areaBtn->setSelected(isEmptyArea(*painting.activeArea()));
            screen.clickAreaBtn(*screen.areaBtn);
        }
        showMenu(screen.areaSelectionMenu, holders, true);
    }

    // Each kind shows its own alert tag, so an answer for one kind cannot be taken for another.
    static void askToMerge(PXCanvasViewController& screen, ListKind kind) {
        switch (kind) {
        case ListKind::Layers:
            screen.showAlert(1004, "Confirm", "Merge two layers?", "Cancel", {"Merge"});
            return;
        case ListKind::PenPaths:
            screen.showAlert(1013, "Confirm", "Merge two paths?", "Cancel", {"Merge"});
            return;
        case ListKind::Selections:
            screen.showAlert(1012, "Confirm", "Merge two selections?", "Cancel", {"Merge"});
            return;
        }
    }

    // Moves the dragged row's element to the target row's place, as one
    // change.
    static void moveElement(PXCanvasViewController& screen, WDPainting& painting, ListKind kind,
                            int64_t draggedRow, int64_t targetRow) {
        const int64_t n = elementCount(painting, kind);
        // With n = 4, dragging row 1 (element 3) onto row 4 gives from = 3 and to = 0, moving the
        // newest element to the bottom.
        const int64_t from = n - draggedRow, to = n - targetRow;
        // Rows outside the list, such as a stale row after the model shrank, are logged and leave
        // the painting unchanged.
        if (from < 0 || from >= n || to < 0 || to >= n) {
            sys::logf("drag: rows %lld and %lld are not in a list of %lld",
                      static_cast<long long>(draggedRow), static_cast<long long>(targetRow),
                      static_cast<long long>(n));
            return;
        }
        switch (kind) {
        case ListKind::Layers:
            painting.moveLayer(painting.layers()[size_t(from)], uint64_t(to));
            break;
        case ListKind::PenPaths:
            painting.movePenPath(painting.penPaths()[size_t(from)], uint64_t(to));
            break;
        case ListKind::Selections:
            painting.moveArea(painting.areas()[size_t(from)], uint64_t(to));
            break;
        }
        // The whole move is recorded once, after the element is in its new place.
        screen.recordAnyChange();
    }
};

} // namespace

// Makes the rows for tag 1. They hold no state, so a fresh instance behaves like any other.
std::unique_ptr<PXListRows> makeLayerPanelRows() { return std::make_unique<LayerPanelRows>(); }
