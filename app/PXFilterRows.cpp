// The effect strip of the filters panel (tag 4) and its colours (tag 5).

#include "app/PXCanvasViewController.h"
#include "app/PXListRows.h"

#include "base/ProgressHUD.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/PXFilterColorCell.h"
#include "effects/PXFilterHorzCell.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/RunLoop.h"

namespace {

// Strip item i shows allFilters[i + 1]. With five filters the strip has four items, and items 0 to
// 3 name filters 1 to 4.
class PXFilterStripRows : public PXListRows {
public:
    // The empty check matters because the count is cast to int64_t before subtracting, so an empty
    // list would otherwise give -1 items.
    int64_t numberOfItems(PXCanvasViewController& screen, ui::CollectionView&) override {
        // The strip leaves out the no-effect entry.
        return screen.allFilters.empty() ? 0 : int64_t(screen.allFilters.size()) - 1;
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<PXFilterHorzCell>(
            view.dequeueReusableCellWithReuseIdentifier("filterCellID", indexPath));
        const size_t index = size_t(indexPath.item) + 1;
        // A dequeued cell of another type comes back null and is returned as is. An index past the
        // list returns the cell unfilled.
        if (!cell || index >= screen.allFilters.size()) return cell;
        cell->setFilterName(screen.allFilters[index]);
        const auto& process = screen.currentFilterProcessHandle;
        // The selection is set false as well as true, so a reused cell never keeps a highlight
        // from another filter. With no current filter process, nothing is selected.
        const bool selected = process && process->projectName() == cell->filterName();
        if (selected) sys::logDebugf("---selected %s", sys::localized(cell->filterName()).c_str());
        cell->setSelected(selected);
        return cell;
    }
    // Light grey while touched, as the more menu's rows.
    void didHighlightItem(PXCanvasViewController&, ui::CollectionView& view,
                          const ui::IndexPath& indexPath) override {
        // An item with no visible cell is left unchanged, both here and when unhighlighting.
        if (auto cell = view.cellForItemAtIndexPath(indexPath))
            cell->setBackgroundColour(ui::Colour::grey(2.0 / 3));
    }
    void didUnhighlightItem(PXCanvasViewController&, ui::CollectionView& view,
                            const ui::IndexPath& indexPath) override {
        if (auto cell = view.cellForItemAtIndexPath(indexPath))
            cell->setBackgroundColour(ui::Colour::clear());
    }
    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView&,
                       const ui::IndexPath& indexPath) override {
        // The strip's item number is passed as it stands, without the one-entry offset that
        // cellForItem adds.
        screen.applyFilterAtRow(indexPath.item);
    }
};

// One colour chip per filterColors entry, in list order.
class PXFilterColourRows : public PXListRows {
public:
    int64_t numberOfItems(PXCanvasViewController& screen, ui::CollectionView&) override {
        return int64_t(screen.filterColors.size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<PXFilterColorCell>(
            view.dequeueReusableCellWithReuseIdentifier("filterColorCellID", indexPath));
        // Negative or out-of-range items leave the reused chip with whatever colour it had.
        if (cell && indexPath.item >= 0 && size_t(indexPath.item) < screen.filterColors.size())
            cell->setColor(screen.filterColors[size_t(indexPath.item)]);
        return cell;
    }
    // The colour effect with the chip's colour, after a moment for the
    // busy indicator to show.
    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView& view,
                       const ui::IndexPath& indexPath) override {
        auto cell =
            std::dynamic_pointer_cast<PXFilterColorCell>(view.cellForItemAtIndexPath(indexPath));
        if (!cell) return;
        // The colour is read from the tapped chip itself, not looked up in filterColors.
        const auto colour = cell->color();
        auto hud = ProgressHUD::create(screen.view());
        hud->setMode(ProgressHUD::Mode::Indeterminate);
        // The indicator covers the screen's view and appears without animation.
        hud->show(false);
        // The screen is held weakly, so a closed screen is not kept alive by the delayed task. The
        // HUD is held strongly, so it is hidden even then.
        const std::weak_ptr<PXCanvasViewController> weak = screen.sharedController();
        // Posting the work 0.1 seconds later gives the run loop a chance to draw the indicator
        // before the colour adjustment blocks it.
        sys::RunLoop::main().postAfter(0.1, [weak, colour, hud] {
            if (auto self = weak.lock()) {
                self->filterAdjustColor(colour);
                auto painting = self->painting();
                // After the colour changes, the active layer is refreshed. This step is skipped
                // when there is no painting or no active layer.
                if (painting && painting->activeLayer()) painting->activeLayer()->filterUpdate();
            }
            hud->hide(false);
        });
    }
};

} // namespace

// Each call hands the caller a new, independently owned row source.
std::unique_ptr<PXListRows> makeFilterStripRows() { return std::make_unique<PXFilterStripRows>(); }
std::unique_ptr<PXListRows> makeFilterColourRows() {
    return std::make_unique<PXFilterColourRows>();
}
