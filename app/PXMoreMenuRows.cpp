// The rows of the more menu (tag 3): one per command, its icon and title
// named by the item; no separator under the last. A touched row turns light
// grey; a chosen one hides the menu, then runs its command.

#include "app/PXCanvasViewController.h"

#include "app/PXListRows.h"
#include "base/BundleImage.h"
#include "platform/sys/Localized.h"
#include "screens/PXMenuCell.h"

namespace {

constexpr const char* kMenuCellID = "menuCellID";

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
