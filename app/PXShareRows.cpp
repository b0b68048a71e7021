// The rows of the share panel (tag 9): the painting over white, over
// transparency, the current layer alone, and every layer into the photo
// library. The first three hand their picture on as PNG data.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"
#include "platform/sys/Localized.h"
#include "screens/PXShareCell.h"

#include <array>

namespace {

// Indexed by row; the row count comes from this array, and each title is looked up through
// sys::localized.
constexpr std::array<const char*, 4> kTitles = {
    "White Background Painting",
    "Transparent Background Painting",
    "Current Layer",
    "All Layers",
};

class ShareRows : public PXListRows {
public:
    int64_t numberOfItems(PXCanvasViewController&, ui::CollectionView&) override {
        return int64_t(kTitles.size());
    }

    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        // Anything that is not a PXShareCell comes back null and is returned as it is.
        auto cell = std::dynamic_pointer_cast<PXShareCell>(
            view.dequeueReusableCellWithReuseIdentifier("shareCellID", indexPath));
        const int64_t row = indexPath.item;
        // Rows out of range return the cell unfilled.
        if (!cell || row < 0 || row >= int64_t(kTitles.size())) return cell;
        cell->setImage(screen.shareRowImage(row));
        cell->setTitle(sys::localized(kTitles[size_t(row)]));
        return cell;
    }

    void didSelectItem(PXCanvasViewController& screen, ui::CollectionView& view,
                       const ui::IndexPath& indexPath) override {
        const int64_t row = indexPath.item;
        // Row 3 saves every layer's image to the album instead of sharing. It is checked before
        // the range test below.
        if (row == 3) {
            screen.saveImagesToAlbum(screen.layerImages());
            return;
        }
        // Rows outside 0 to 3 are ignored.
        if (row < 0 || row > 3) return;
        // The picture already shown in the cell is reused. When no PXShareCell comes back, the
        // row's image is made again. Row 2 is named "Layer", rows 0 and 1 "Painting".
        auto cell = std::dynamic_pointer_cast<PXShareCell>(view.cellForItemAtIndexPath(indexPath));
        screen.shareImage(PXCanvasViewController::pngShareItem(
            cell ? cell->image() : screen.shareRowImage(row), row == 2 ? "Layer" : "Painting"));
    }
};

} // namespace

std::unique_ptr<PXListRows> makeShareRows() { return std::make_unique<ShareRows>(); }
