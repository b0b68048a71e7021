// The brush bar's grid (tag 2) and the mask-brush panel (tag 6).

#include "app/PXCanvasViewController.h"
#include "app/PXListRows.h"

#include "base/BundleImage.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushCell.h"
#include "engine/WDPainting.h"
#include "platform/sys/Log.h"
#include "screens/PXImageCell.h"

namespace {

// Eraser entries are skipped when counting brush rows.
constexpr int32_t kEraserType = 2000;

// The row-th brush that is not the eraser, among the first `count`
// entries of the list.
std::shared_ptr<WDBrush> brushAtRow(int64_t row, size_t count) {
    // Counts only non-null, non-eraser brushes among the first `count` entries. For example, with
    // [A, eraser, B], row 0 is A and row 1 is B. A negative row or a missing list gives null.
    const auto& list = WDActiveState::sharedInstance().brushes();
    if (!list || row < 0) return nullptr;
    int64_t seen = 0;
    for (size_t i = 0; i < std::min(count, list->size()); ++i) {
        const auto& brush = (*list)[i];
        if (!brush || brush->brushType() == kEraserType) continue;
        if (seen++ == row) return brush;
    }
    return nullptr;
}

class PXBrushBarRows : public PXListRows {
public:
    int64_t numberOfItems(PXCanvasViewController&, ui::CollectionView&) override {
        // The row count comes from availableBrushNum, not from the list; a row with no matching
        // brush gets a bare cell.
        return int64_t(WDActiveState::sharedInstance().availableBrushNum());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController&,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<PXBrushCell>(
            view.dequeueReusableCellWithReuseIdentifier("brushCellID", indexPath));
        if (!cell) return cell;
        // Rounded corners at 15% of the cell's width, so an 80-point cell gets a radius of 12.
        cell->setCornerRadius(0.15 * cell->bounds().width());
        // Display scans the whole list. Selection leaves out the last two entries, so for ten
        // entries it scans eight, and tapping a brush found only among those last two just closes
        // the sheet.
        const auto brush = brushAtRow(indexPath.item, SIZE_MAX);
        if (!brush || !brush->generator()) return cell;
        // The cell's tag carries the brush type.
        cell->setTag(brush->brushType());
        const auto& generator = *brush->generator();
        if (generator.iconImageName())
            cell->setImage(bundleImageNamed(*generator.iconImageName()));
        else
            sys::log("===================================name nil");
        cell->setBrushName(generator.name().value_or(""));
        return cell;
    }
    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView&,
                       const ui::IndexPath& indexPath) override {
        auto& state = WDActiveState::sharedInstance();
        const auto& list = state.brushes();
        const size_t count = list && list->size() > 2 ? list->size() - 2 : 0;
        const auto brush = brushAtRow(indexPath.item, count);
        if (brush) {
            // updateUse runs for every chosen brush before the type decides what happens next.
            brush->updateUse();
            // For type 2083, a wet painting is dried once checkMemoryInUsingFinish runs the block;
            // the weak pointer skips the drying if the painting is gone by then.
            if (brush->brushType() == 2083) {
                auto current = screen.painting();
                if (current && current->isWet()) {
                    std::weak_ptr<WDPainting> weak = current;
                    screen.checkMemoryInUsingFinish([weak] {
                        if (auto painting = weak.lock()) painting->commitWetToDry();
                    });
                }
                screen.loadGradientTool();
            } else if (brush->generator() && brush->generator()->brushType() == 2082) {
                screen.showMaskBrushes();
                if (!state.currentMaskBrush() && !state.maskBrushes().empty())
                    state.setCurrentMaskBrush(state.maskBrushes().front());
                screen.didSelectBrush(state.currentMaskBrush());
            } else {
                screen.didSelectBrush(brush);
            }
        }
        // The sheet closes after every tap, including one that found no brush.
        if (screen.brushesSelectView) screen.brushesSelectView->setHidden(true);
    }
};

class PXMaskBrushRows : public PXListRows {
public:
    int64_t numberOfItems(PXCanvasViewController&, ui::CollectionView&) override {
        return int64_t(WDActiveState::sharedInstance().maskBrushes().size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController&,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<PXImageCell>(
            view.dequeueReusableCellWithReuseIdentifier("maskBrushCellID", indexPath));
        auto& state = WDActiveState::sharedInstance();
        const auto& brushes = state.maskBrushes();
        // A wrong cell type or an index outside the mask list returns the cell unfilled.
        if (!cell || indexPath.item < 0 || size_t(indexPath.item) >= brushes.size()) return cell;
        const auto& brush = brushes[size_t(indexPath.item)];
        if (brush->generator() && brush->generator()->designImage())
            cell->setImage(bundleImageNamed(*brush->generator()->designImage()));
        const auto& current = state.currentMaskBrush();
        // The current mask brush is shown as selected; when there is none, the first row is.
        cell->setSelected(current ? brush == current : indexPath.item == 0);
        return cell;
    }
    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView&,
                       const ui::IndexPath& indexPath) override {
        const auto& brushes = WDActiveState::sharedInstance().maskBrushes();
        // Out-of-range taps are ignored; a valid one selects the brush and closes the panel.
        if (indexPath.item < 0 || size_t(indexPath.item) >= brushes.size()) return;
        screen.didSelectBrush(brushes[size_t(indexPath.item)]);
        screen.hideMaskBrushes();
    }
};

} // namespace

std::unique_ptr<PXListRows> makeBrushBarRows() { return std::make_unique<PXBrushBarRows>(); }
std::unique_ptr<PXListRows> makeMaskBrushRows() { return std::make_unique<PXMaskBrushRows>(); }
