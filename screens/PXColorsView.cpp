/*
 * Shows a palette as a vertical grid: one cell per colour in colors_, then an add cell and a
 * remove cell, and turns taps into delegate calls or, in edit mode, into removals. create() has to
 * be used because widgetsInit() calls shared_from_this() to make the view its own list's data
 * source and delegate. When colorType_ is 0, additions and removals are copied into
 * WDActiveState's saved paint colours, so colors_ and that list must keep the same order.
 */
#include "screens/PXColorsView.h"

#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Screen.h"
#include "screens/PXColorCell.h"
#include "screens/PXColorsViewDelegate.h"

#include <algorithm>

namespace {

// Pads always get kPadItem; phones compare their shorter side, so a 320-point phone gets
// kSmallPhoneItem and a 375-point one kPhoneItem.
double itemSide() {
    const ui::Screen& screen = ui::Screen::main();
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return PXColorsView::kPadItem;
    const gfx::Size s = screen.bounds().size;
    return std::min(s.width, s.height) < 321 ? PXColorsView::kSmallPhoneItem
                                             : PXColorsView::kPhoneItem;
}

} // namespace

PXColorsView::PXColorsView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<PXColorsView> PXColorsView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<PXColorsView>(frame);
    // Runs after make_shared because shared_from_this() needs an owning shared_ptr.
    view->widgetsInit();
    return view;
}

void PXColorsView::widgetsInit() {
    const double side = itemSide();
    const double width = bounds().width();
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    layout->setItemSize({side, side});
    layout->setSectionInset({kSectionInset, kSectionInset, kSectionInset, kSectionInset});
    layout->setMinimumLineSpacing(kLineSpacing);
    layout->setMinimumInteritemSpacing(kItemSpacing);
    layout->setHeaderReferenceSize({width, kHeaderHeight});
    layout->setFooterReferenceSize({width, kFooterHeight});

    const gfx::EdgeInsets& safe = DeviceData::Instance()->safeAreaInsets();
    const gfx::Rect b = bounds();
    // The list is inset by the safe area, and each side is clamped at zero so insets larger than
    // the view give an empty frame, not a negative one.
    const gfx::Rect listFrame{b.minX() + safe.left, b.minY() + safe.top,
                              std::max(0.0, b.width() - safe.left - safe.right),
                              std::max(0.0, b.height() - safe.top - safe.bottom)};
    myCV_ = std::make_shared<ui::CollectionView>(listFrame, layout);
    myCV_->setBackgroundColour(ui::Colour::clear());
    myCV_->setShowsVerticalScrollIndicator(false);
    myCV_->setShowsHorizontalScrollIndicator(false);
    myCV_->setAlwaysBounceVertical(true);
    myCV_->registerClass(PXColorCell::kReuseIdentifier,
                         [](const gfx::Rect& frame) { return PXColorCell::create(frame); });
    addSubview(myCV_);
    auto self = std::static_pointer_cast<PXColorsView>(shared_from_this());
    myCV_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    myCV_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
}

void PXColorsView::setColors(Colors colors) {
    colors_ = std::move(colors);
    // Before widgetsInit() has run, myCV_ is null and only the value is stored.
    if (myCV_) myCV_->reloadData();
}

void PXColorsView::setIsInEdit(bool inEdit) {
    isInEdit_ = inEdit;
    if (myCV_) myCV_->reloadData();
}

void PXColorsView::addColor(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    // Only colour type 0 writes to the shared active state; other types keep the colour in this
    // view alone.
    if (colorType_ == 0) WDActiveState::sharedInstance().addColor(color);
    colors_.push_back(color);
    if (myCV_)
        myCV_->insertItemsAtIndexPaths({ui::IndexPath::forItem(int64_t(colors_.size()) - 1)});
}

void PXColorsView::removeColorAt(int64_t index) {
    if (colorType_ == 0) {
        auto& state = WDActiveState::sharedInstance();
        // A list that no longer matches what is saved removes nothing.
        if (uint64_t(index) >= state.paintColorsArray().size()) return;
        // For type 0 the saved list changes first, so the view's list only loses an entry the
        // saved list also lost.
        state.removeColorAt(uint64_t(index));
    }
    colors_.erase(colors_.begin() + index);
    if (myCV_) myCV_->deleteItemsAtIndexPaths({ui::IndexPath::forItem(index)});
}

// The list ---------------------------------------------------------------------------

int64_t PXColorsView::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    // Index n is the add cell and n+1 the remove cell; with 3 colours there are 5 items, add at 3
    // and remove at 4.
    return int64_t(colors_.size()) + 2;
}

std::shared_ptr<ui::CollectionViewCell>
PXColorsView::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                   const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PXColorCell>(
        list.dequeueReusableCellWithReuseIdentifier(PXColorCell::kReuseIdentifier, indexPath));
    const int64_t i = indexPath.item, n = int64_t(colors_.size());
    if (i < n) {
        cell->setColor(colors_[size_t(i)]);
        // Only colours at or past colorDefaultCount() show as removable, so the default colours
        // stay fixed.
        cell->setIsInEdit(isInEdit_ && uint64_t(i) >= WDActiveState::colorDefaultCount());
        cell->setCtlInEditIndex(0);
        cell->setMode(0);
    } else {
        const bool add = i == n;
        cell->setMode(add ? 1 : 2);
        cell->setColor(nullptr);
        cell->setIsInEdit(false);
        cell->setCtlInEditIndex(isInEdit_ ? (add ? 1 : 2) : 0);
    }
    return cell;
}

void PXColorsView::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                          const ui::IndexPath& indexPath) {
    const int64_t i = indexPath.item, n = int64_t(colors_.size());
    if (i < 0 || i > n + 1) return;
    const auto delegate = delegate_.lock();
    if (isInEdit_) {
        // In edit mode either trailing cell ends the mode, and a tap on a default colour does
        // nothing.
        if (i >= n) {
            setIsInEdit(false);
        } else if (uint64_t(i) >= WDActiveState::colorDefaultCount()) {
            removeColorAt(i);
        }
        return;
    }
    // The delegate is weak, so once it is released these taps do nothing.
    if (i == n) {
        if (delegate) delegate->pxColorsViewDidAdd();
    } else if (i == n + 1) {
        if (delegate) delegate->pxColorsViewDidRemove();
    } else if (delegate) {
        delegate->pxColorsViewDidSelected(colors_[size_t(i)]);
    }
}
