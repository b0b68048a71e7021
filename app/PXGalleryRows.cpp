// The rows of the in-screen gallery (tag 0): row 0 starts a new painting;
// row r ≥ 1 shows painting n − r of the library's order list, so the one
// brought to the front last comes first. Values a painting lacks, or holds
// in the wrong type, leave the tile as it is.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"
#include "document/WDPaintingManager.h"
#include "screens/PXGalleryCell.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> numberOf(const sys::Dictionary& values, const char* key) {
    const sys::Value* value = values.find(key);
    if (!value || !value->isNumber()) return std::nullopt;
    return value->doubleValue();
}

// A stored time; one that is no time at all counts as none (0).
std::optional<double> timeOf(const sys::Dictionary& values, const char* key) {
    auto time = numberOf(values, key);
    if (time && !std::isfinite(*time)) return 0.0;
    return time;
}

void fillPaintingTile(PXGalleryCell& cell, const std::string& name, int64_t row) {
    auto& library = WDPaintingManager::sharedInstance();
    const auto values = library.getValuesInPainting(
        name, {"dimensions", "createdTime", "lastModifiedTime", "editingDirection"});
    if (const sys::Value* dimensions = values.find("dimensions");
        dimensions && dimensions->dictionary()) {
        const auto w = numberOf(*dimensions->dictionary(), "w");
        const auto h = numberOf(*dimensions->dictionary(), "h");
        if (w && h) cell.setDimension({std::trunc(*w), std::trunc(*h)});
    }
    if (const auto direction = numberOf(values, "editingDirection"))
        cell.setPaintingDirection(values.find("editingDirection")->int32Value().value_or(0));
    if (const auto created = timeOf(values, "createdTime")) cell.setCreatedTime(*created);
    if (const auto modified = timeOf(values, "lastModifiedTime")) cell.setModifiedTime(*modified);
    // A reused tile shows no other painting's picture while (or if) its
    // own is missing.
    cell.setImage(nullptr);
    std::weak_ptr<PXGalleryCell> weak =
        std::static_pointer_cast<PXGalleryCell>(cell.shared_from_this());
    library.getThumbnail(name, [weak, row](gfx::ImagePtr thumbnail) {
        auto tile = weak.lock();
        if (tile && tile->tag() == row) tile->setImage(std::move(thumbnail));
    });
}

class GalleryRows : public PXListRows {
public:
    int64_t numberOfItems(PXCanvasViewController&, ui::CollectionView&) override {
        return int64_t(WDPaintingManager::sharedInstance().paintingNames().size()) + 1;
    }

    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<PXGalleryCell>(
            view.dequeueReusableCellWithReuseIdentifier("photoCellID", indexPath));
        if (!cell) return cell;
        const int64_t row = indexPath.item;
        cell->setHidden(false);
        cell->setTag(row);
        cell->setDelegate(screen.galleryCellListener);
        const auto& trash = screen.galleryGarbage_;
        cell->setStatus(std::find(trash.begin(), trash.end(), indexPath) != trash.end() ? 1 : 0);
        if (row == 0) {
            cell->setImage(PXGalleryCell::icon("paint_add"));
        } else if (const auto name = screen.galleryNameAtRow(row)) {
            fillPaintingTile(*cell, *name, row);
        }
        if (!screen.transitionDone()) screen.animateGalleryCellEntry(cell, row);
        return cell;
    }

    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView& view,
                       const ui::IndexPath& indexPath) override {
        screen.selectGalleryItem(view, indexPath);
    }
};

} // namespace

std::unique_ptr<PXListRows> makeGalleryRows() { return std::make_unique<GalleryRows>(); }
