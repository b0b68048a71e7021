/*
 * Runs one chooser page: a collection view of one group's brushes. create() wires the page in as
 * the list's data source, its delegate and its pan-gesture delegate, once the page is owned.
 * setBrushes stores an optional list and reloads it; each row is a PXBrushPreviewCell numbered
 * from 1 and tinted when its brush is selected. Choosing a row retints the visible cells, clears
 * the selected flag on every brush of the list, sets it on the chosen brush and passes that brush
 * to the brush delegate. scrollToSelect later centres the first flagged brush.
 */
#include "brushlib/PXBrushToolCell.h"

#include "brush/WDBrush.h"
#include "brushlib/BrushChooserLook.h"
#include "brushlib/PXBrushCellDelegate.h"
#include "brushlib/PXBrushPreviewCell.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// The identifier the constructor registers PXBrushPreviewCell under and every row dequeues with;
// the two must match or the cast to PXBrushPreviewCell goes wrong.
constexpr const char* kCellID = "cellID";

} // namespace

std::shared_ptr<PXBrushToolCell> PXBrushToolCell::create(const gfx::Rect& frame) {
    auto page = std::make_shared<PXBrushToolCell>(frame);
    // The list and its wiring need the page to be owned already.
    page->contentView()->addSubview(page->brushesCollectionView_);
    page->brushesCollectionView_->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(page));
    page->brushesCollectionView_->setDelegate(
        std::static_pointer_cast<ui::CollectionViewDelegate>(page));
    page->brushesCollectionView_->panGestureRecognizer()->setDelegate(
        std::static_pointer_cast<ui::GestureRecognizerDelegate>(page));
    return page;
}

PXBrushToolCell::PXBrushToolCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    brushesCollectionView_ = std::make_shared<ui::CollectionView>(
        gfx::Rect{{0, 0}, frame.size}, BrushChooserLook::brushListLayout(0));
    // The layout is made for width 0, so item size and insets are set here from the frame before
    // the list first shows.
    fitListTo(frame.size);
    brushesCollectionView_->setTag(0);
    brushesCollectionView_->setBackgroundColour(BrushChooserLook::kBackground);
    brushesCollectionView_->setShowsVerticalScrollIndicator(false);
    brushesCollectionView_->setShowsHorizontalScrollIndicator(false);
    brushesCollectionView_->registerClass(
        kCellID, [](const gfx::Rect& cellFrame) { return PXBrushPreviewCell::create(cellFrame); });
}

void PXBrushToolCell::fitListTo(gfx::Size size) {
    // Example: a 400×300 page gives side 300 and margin 50, so rows are 300 wide with 50 points
    // either side. A page taller than wide gets margin 0.
    const float side = std::min(static_cast<float>(size.width), static_cast<float>(size.height));
    const double margin = (size.width - side) / 2;
    brushesCollectionView_->setFrame({{0, 0}, size});
    if (auto layout = std::dynamic_pointer_cast<ui::FlowLayout>(
            brushesCollectionView_->collectionViewLayout())) {
        layout->setItemSize({side, BrushChooserLook::kRowHeight});
        layout->setSectionInset({0, margin, 0, margin});
    }
}

void PXBrushToolCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // A page given another size (the chooser made shorter to fit the
    // window) lists its brushes over the whole of it, no further.
    if (brushesCollectionView_->frame().size != bounds().size) fitListTo(bounds().size);
}

void PXBrushToolCell::setBrushes(Brushes brushes) {
    brushes_ = std::move(brushes);
    brushesCollectionView_->reloadData();
}

int64_t PXBrushToolCell::numberOfSectionsInCollectionView(ui::CollectionView&) {
    // A list never set means no section at all, while an empty list gives one section with no
    // items.
    return brushes_ ? 1 : 0;
}

int64_t PXBrushToolCell::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return brushes_ ? static_cast<int64_t>(brushes_->size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell>
PXBrushToolCell::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                      const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PXBrushPreviewCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    // Row i shows brush i with label i+1. showChosen runs on every row, tinted or not, because a
    // reused cell may still carry another row's tint.
    const auto& brush = (*brushes_)[static_cast<size_t>(indexPath.item)];
    cell->setBrush(brush);
    cell->setBrushIndex(indexPath.item + 1);
    cell->showChosen(brush && brush->selected());
    return cell;
}

void PXBrushToolCell::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                             const ui::IndexPath& indexPath) {
    // A tap with no list or outside it is ignored: no tint, no flag change, no delegate call.
    if (!brushes_ || indexPath.item < 0 || static_cast<size_t>(indexPath.item) >= brushes_->size())
        return;
    const auto chosenCell = list.cellForItemAtIndexPath(indexPath);
    // Only visible cells are retinted here; rows scrolled in later take their tint in cellForItem
    // from the flags set below.
    for (const auto& cell : list.visibleCells())
        if (cell != chosenCell)
            std::static_pointer_cast<PXBrushPreviewCell>(cell)->showChosen(false);
    if (chosenCell) std::static_pointer_cast<PXBrushPreviewCell>(chosenCell)->showChosen(true);

    // Clearing every flag first leaves the chosen brush as the only flagged one in this list; null
    // entries are skipped.
    for (const auto& brush : *brushes_)
        if (brush) brush->setSelected(false);
    const auto brush = (*brushes_)[static_cast<size_t>(indexPath.item)];
    if (brush) brush->setSelected(true);
    // The delegate is held weakly and skipped once gone; a null brush is still passed on.
    if (auto delegate = brushDelegate()) delegate->didSelectWithBrush(brush);
}

bool PXBrushToolCell::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const gfx::Point moved = pan->translationInView(nullptr);
    // A drag of (3, 10) starts the list's pan and (10, 3) does not, leaving sideways drags to the
    // chooser's pages; equal sizes count as vertical.
    return std::abs(moved.y) >= std::abs(moved.x);
}

void PXBrushToolCell::scrollToSelect() {
    if (!brushes_) return;
    const auto found = std::find_if(brushes_->begin(), brushes_->end(),
                                    [](const auto& brush) { return brush && brush->selected(); });
    if (found == brushes_->end()) return;
    // Section 0, the only section the page has.
    const ui::IndexPath indexPath{0, static_cast<int64_t>(found - brushes_->begin())};
    const auto attributes = brushesCollectionView_->layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) return;
    const double listHeight = brushesCollectionView_->bounds().height();
    const gfx::Rect item = attributes->frame;
    // Example: list 600 high, item at y 1000 and 100 high, top inset 0: y = 1000 − 250 = 750,
    // which puts the item's middle at the list's middle. The min and max then keep y between 0 and
    // the last screenful of content.
    double y =
        item.minY() - brushesCollectionView_->contentInset().top - (listHeight - item.height()) / 2;
    y = std::min(y, brushesCollectionView_->contentSize().height - listHeight);
    y = std::max(y, 0.0);
    brushesCollectionView_->setContentOffsetAnimated({0, y}, true);
}
