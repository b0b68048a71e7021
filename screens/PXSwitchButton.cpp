/*
 * Lays out a radio-button group as a collection view whose data source and delegate are the group
 * itself, with one section of PXSwitchCell items built from options_. The constructor builds and
 * configures the list. create then attaches it and wires the callbacks, which needs the group
 * already held by a shared pointer. Each item's size comes from its option's measured text.
 * selectIndex_ decides which cell shows the filled mark: a reload refreshes it when code sets the
 * index, and the visible cells are updated directly when the person taps.
 */
#include "screens/PXSwitchButton.h"

#include "screens/PXSwitchCell.h"

#include "platform/gfx/Font.h"
#include "platform/ui/FlowLayout.h"

#include <algorithm>

namespace {

// The one reuse identifier: registerClass and the dequeue use the same string, so every dequeued
// cell can be cast to PXSwitchCell.
constexpr const char* kCellID = "cellID";
// The list's section insets, and what the group adds around its options.
constexpr double kInset = 2;

} // namespace

PXSwitchButton::PXSwitchButton(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(ui::Colour::clear());
    // The item-size guess: for a 100×30 frame, k is 26, so items start at 52×26.
    const double k = float(std::min(frame.width(), frame.height()) - 4);
    auto layout = std::make_shared<ui::FlowLayout>();
    // Every item gets its own size from the group; this one is the guess.
    layout->setItemSize({2 * k, k});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(0);
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    layout->setSectionInset({kInset, kInset, kInset, kInset});
    // The list fills the group's bounds but only becomes a subview in create.
    list_ = std::make_shared<ui::CollectionView>(bounds(), layout);
    list_->setBackgroundColour(ui::Colour::clear());
    // The factory the list calls when no reusable cell is free, so cells under kCellID are
    // PXSwitchCell.
    list_->registerClass(kCellID, [](const gfx::Rect& f) { return PXSwitchCell::create(f); });
    // Options beyond the bounds cannot be scrolled into view, so the frame should be at least what
    // sizeForOptions gives.
    list_->setScrollEnabled(false);
}

std::shared_ptr<PXSwitchButton> PXSwitchButton::create(const gfx::Rect& frame) {
    auto group = std::make_shared<PXSwitchButton>(frame);
    // This is done here rather than in the constructor because the list is handed the group as a
    // shared pointer, which exists only once make_shared has returned.
    group->addSubview(group->list_);
    group->list_->setDataSource(group);
    group->list_->setDelegate(group);
    return group;
}

// Example with cells of 50×20 and 30×20. Side by side, the width is 52 + 32 = 84 and the height
// 20, giving 88×24. Stacked, the width is 50 and the height 22 + 22 = 44, giving 54×48.
gfx::Size PXSwitchButton::sizeForOptions(const std::vector<std::string>& options, bool vertical) {
    double width = 0, height = 0;
    for (const auto& option : options) {
        const gfx::Size cell =
            PXSwitchCell::estimateBoundSizeForCellWithText(option, gfx::Font::kLabelFontSize);
        if (vertical) {
            width = std::max(width, cell.width);
            height += cell.height + kInset;
        } else {
            width += cell.width + kInset;
            height = std::max(height, cell.height);
        }
    }
    return {width + 2 * kInset, height + 2 * kInset};
}

// No reload happens, so cells already laid out keep their sizes until the list lays out again.
void PXSwitchButton::setVertical(bool vertical) { vertical_ = vertical; }

void PXSwitchButton::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    list_->reloadData();
}

void PXSwitchButton::setSelectIndex(int64_t index) {
    // An equal index skips the reload. Any other index is stored, even one out of range, and then
    // no cell matches it.
    if (index == selectIndex_) return;
    selectIndex_ = index;
    list_->reloadData();
}

int64_t PXSwitchButton::numberOfSectionsInCollectionView(ui::CollectionView&) {
    // With no options the list has no section at all, so no inset is laid out.
    return options_.empty() ? 0 : 1;
}

int64_t PXSwitchButton::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return int64_t(options_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXSwitchButton::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                     const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PXSwitchCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    // Relies on the list asking only for items below options_.size(), the count it was given at
    // the last reload.
    cell->setText(options_[size_t(indexPath.item)]);
    cell->setWin(indexPath.item == selectIndex_);
    return cell;
}

std::optional<gfx::Size> PXSwitchButton::collectionViewLayoutSizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath& indexPath) {
    const auto item = size_t(indexPath.item);
    // Answers a zero size for an index past the options instead of reading outside the vector.
    if (item >= options_.size()) return gfx::Size{};
    const gfx::Size estimate =
        PXSwitchCell::estimateBoundSizeForCellWithText(options_[item], gfx::Font::kLabelFontSize);
    // Stacked, each option takes the group's width but keeps the height of
    // its text: a taller cell grows its round mark, which would take the
    // room its text was measured for.
    if (vertical_) return gfx::Size{bounds().width() - 2 * kInset, estimate.height};
    return estimate;
}

void PXSwitchButton::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                            const ui::IndexPath& indexPath) {
    // A tap stores the choice without a reload. All visible cells are cleared and the tapped one
    // is filled if it is on screen. Cells off screen take the mark from selectIndex_ when they are
    // dequeued.
    selectIndex_ = indexPath.item;
    for (const auto& cell : list.visibleCells())
        std::static_pointer_cast<PXSwitchCell>(cell)->setWin(false);
    if (auto cell = list.cellForItemAtIndexPath(indexPath))
        std::static_pointer_cast<PXSwitchCell>(cell)->setWin(true);
}
