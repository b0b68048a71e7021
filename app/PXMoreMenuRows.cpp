// The rows of the more menu (tag 3): one per command, its icon and title
// named by the item; no separator under the last. A touched row turns light
// grey; a chosen one hides the menu, then runs its command.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"
#include "base/BundleImage.h"
#include "platform/gfx/Text.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Label.h"
#include "screens/PXMenuCell.h"

#include <algorithm>

namespace {

constexpr const char* kMenuCellID = "menuCellID";

// The rows' one title font: the cell's own, made smaller for every row
// alike when the longest title would not fit beside its icon, so that no
// row reads smaller than the others.
gfx::Font sharedTitleFont(const PXCanvasViewController& screen, PXMenuCell& cell) {
    const auto& label = *cell.titleLabel();
    const gfx::Font base = gfx::Font::systemFont(PXMenuCell::titleFontSize(cell.bounds().height()));
    const double room = label.bounds().width();
    double scale = 1;
    for (const std::string& item : screen.menuItems) {
        const double width = gfx::measureText(sys::localized(item), base).width;
        if (width > room && room > 0) scale = std::min(scale, room / width);
    }
    gfx::Font font = base.withSize(base.pointSize() * scale);
    // Text widths do not scale exactly with the size: step down until the
    // longest fits.
    for (const std::string& item : screen.menuItems)
        while (font.pointSize() > 1 && gfx::measureText(sys::localized(item), font).width > room)
            font = base.withSize(font.pointSize() - 0.5);
    return font;
}

class MoreMenuRows : public PXListRows {
public:
    int64_t numberOfItems(PXCanvasViewController& screen, ui::CollectionView&) override {
        return int64_t(screen.menuItems.size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(PXCanvasViewController& screen,
                                                        ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<PXMenuCell>(
            view.dequeueReusableCellWithReuseIdentifier(kMenuCellID, indexPath));
        const auto row = size_t(indexPath.item);
        if (!cell || row >= screen.menuItems.size()) return cell;
        const std::string& item = screen.menuItems[row];
        cell->setIcon(bundleImageNamed(item));
        cell->setTitle(sys::localized(item));
        cell->titleLabel()->setFont(sharedTitleFont(screen, *cell));
        cell->setLineHidden(row + 1 == screen.menuItems.size());
        return cell;
    }
    void didHighlightItem(PXCanvasViewController&, ui::CollectionView& view,
                          const ui::IndexPath& indexPath) override {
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
        screen.chooseMenuItem(indexPath.item);
    }
};

} // namespace

void registerMoreMenuCells(ui::CollectionView& view) {
    view.registerClass(kMenuCellID,
                       [](const gfx::Rect& frame) { return PXMenuCell::create(frame); });
}

std::unique_ptr<PXListRows> makeMoreMenuRows() { return std::make_unique<MoreMenuRows>(); }
