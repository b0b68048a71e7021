/*
 * Shows the brushes an opener hands over as one numbered list, reports a tapped brush and its row
 * to the owner, and closes. loadView sizes the view for the pad and builds the collection view
 * over its bounds. It makes the controller the list's data source and delegate and loads the rows
 * once. setBrushes and setRootController must therefore come before the view loads.
 */
#include "brushlib/PXBrushesSelectViewController.h"

#include "brushlib/BrushChooserLook.h"
#include "brushlib/PXBrushChooserOwner.h"
#include "brushlib/PXBrushPreviewCell.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NavigationItem.h"

namespace {

constexpr const char* kCellID = "Cell";

} // namespace

PXBrushesSelectViewController::PXBrushesSelectViewController() { setPrefersStatusBarHidden(true); }

PXBrushesSelectViewController::~PXBrushesSelectViewController() = default;

void PXBrushesSelectViewController::loadView() {
    if (BrushChooserLook::isPad()) setPreferredContentSize({320, 731});
    ui::ViewController::loadView();
    auto root = view();
    // Unlike the other choosers, its view is as tall as its content size.
    if (BrushChooserLook::isPad()) root->setFrame({0, 0, 320, 731});
    root->setBackgroundColour(BrushChooserLook::kBackground);
    setTitle(toolTitle_);
    navigationItem().setTitle(toolTitle_);

    const gfx::Rect bounds = root->bounds();
    auto layout = BrushChooserLook::brushListLayout(bounds.width());
    collectionView_ = std::make_shared<ui::CollectionView>(bounds, layout);
    collectionView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                         ui::AutoresizingFlexibleHeight);
    // Rows begin below the status area and the navigation bar, not under them.
    collectionView_->setContentInset(
        {safeAreaInsets().top + BrushChooserLook::kNavigationBarHeight, 0, 0, 0});
    collectionView_->setBackgroundColour(BrushChooserLook::kBackground);
    collectionView_->registerClass(
        kCellID, [](const gfx::Rect& frame) { return PXBrushPreviewCell::create(frame); });
    root->addSubview(collectionView_);
    // shared_from_this requires the controller to be owned by a shared_ptr by the time its view
    // loads.
    auto self = std::static_pointer_cast<PXBrushesSelectViewController>(shared_from_this());
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    collectionView_->reloadData();
    // Starts scrolled to the top with that inset applied, so row 1 sits just under the navigation
    // bar.
    collectionView_->setContentOffset(collectionView_->minimumContentOffset());
}

int64_t PXBrushesSelectViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&,
                                                                            int64_t) {
    return static_cast<int64_t>(brushes_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXBrushesSelectViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& list, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PXBrushPreviewCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    cell->setBrush(brushes_[static_cast<size_t>(indexPath.item)]);
    cell->setBrushIndex(indexPath.item + 1);
    return cell;
}

void PXBrushesSelectViewController::collectionViewDidSelectItemAtIndexPath(
    ui::CollectionView&, const ui::IndexPath& indexPath) {
    // A row outside the list, or a gone owner, reports nothing, but the chooser still closes.
    if (indexPath.item >= 0 && static_cast<size_t>(indexPath.item) < brushes_.size())
        if (auto owner = rootController())
            owner->loadBrushPreview(brushes_[static_cast<size_t>(indexPath.item)], indexPath.item);
    BrushChooserLook::close(*this);
}
