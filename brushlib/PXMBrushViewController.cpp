/*
 * Shows a chooser that pages sideways through brush lists. loadView builds a paging collection
 * view with one page per group button, or one page when there are none, so page and button indexes
 * always match. layOutForSize makes each page exactly the space between the navigation bar and the
 * group bar, so a scroll offset divides evenly into pages. Buttons scroll the pages, swipes select
 * the buttons, and viewDidAppear opens the selected brush's group. loadView calls
 * shared_from_this, so the controller must already be held by a shared_ptr.
 */
#include "brushlib/PXMBrushViewController.h"

#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/BrushChooserLook.h"
#include "brushlib/BrushChooserSlots.h"
#include "brushlib/PXBrushChooserOwner.h"
#include "brushlib/PXBrushToolCell.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Reuse identifier registered in loadView with a PXBrushToolCell factory; cellForItem dequeues
// with it and casts the result to that class.
constexpr const char* kPageID = "cellID";
using BrushChooserLook::kGroups;
using BrushChooserLook::kNavigationBarHeight;

} // namespace

PXMBrushViewController::PXMBrushViewController() { setPrefersStatusBarHidden(true); }

PXMBrushViewController::~PXMBrushViewController() = default;

void PXMBrushViewController::loadView() {
    // Sized for the popover; other tool types keep the screen's size.
    std::optional<gfx::Size> padSize;
    // Only tool types 0 to 3 get a fixed size; any other leaves padSize empty.
    switch (toolType_) {
    case 0:
        padSize = gfx::Size{350, 576};
        break;
    case 1:
    case 2:
        padSize = gfx::Size{350, 256};
        break;
    case 3:
        padSize = gfx::Size{350, 516};
        break;
    default:
        break;
    }
    BrushChooserLook::loadChooserView(*this, padSize);
    auto root = view();
    navigationItem().setTitle(toolTitle_);
    BrushChooserLook::installCancelButton(*this);

    // With zero spacing and paging on, each item starts at a whole multiple of the page width,
    // which scrollViewDidEndDecelerating relies on to turn an offset into a page index.
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    brushTypesCollectionView_ = std::make_shared<ui::CollectionView>(gfx::Rect{}, layout);
    brushTypesCollectionView_->setTag(0);
    brushTypesCollectionView_->setPagingEnabled(true);
    brushTypesCollectionView_->setShowsHorizontalScrollIndicator(false);
    brushTypesCollectionView_->setShowsVerticalScrollIndicator(false);
    brushTypesCollectionView_->registerClass(
        kPageID, [](const gfx::Rect& frame) { return PXBrushToolCell::create(frame); });
    root->addSubview(brushTypesCollectionView_);
    auto self = std::static_pointer_cast<PXMBrushViewController>(shared_from_this());
    brushTypesCollectionView_->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    brushTypesCollectionView_->setDelegate(
        std::static_pointer_cast<ui::CollectionViewDelegate>(self));

    // The bar and its buttons must exist before layOutForSize, which places them, and before
    // reloadData, whose item count is the button count.
    if (toolType_ == 0) buildGroupBar(*root);
    layOutForSize(root->bounds().size);
    brushTypesCollectionView_->reloadData();
    brushTypesCollectionView_->setContentOffset({0, 0});
}

void PXMBrushViewController::buildGroupBar(ui::View& root) {
    groupBar_ = ui::View::create({});
    groupBar_->setBackgroundColour(BrushChooserLook::kGroupBar);
    root.addSubview(groupBar_);
    // Cleared first so a second build does not append a second set of buttons.
    typeBtns_.clear();
    for (const auto& group : kGroups) {
        std::weak_ptr<PXMBrushViewController> weakSelf =
            std::static_pointer_cast<PXMBrushViewController>(shared_from_this());
        // The callback holds only a weak pointer, so a button never keeps the controller alive;
        // once the controller is gone a tap does nothing.
        auto button = BrushChooserLook::groupButton({}, group, [weakSelf](ui::Button& sender) {
            if (auto self = weakSelf.lock()) self->clickBrushType(sender);
        });
        groupBar_->addSubview(button);
        typeBtns_.push_back(button);
    }
}

void PXMBrushViewController::layOutForSize(gfx::Size size) {
    const double width = size.width;
    const double height = size.height;
    const auto& device = *DeviceData::Instance();
    const double bottomInset = device.safeAreaInsets().bottom;
    // Only tool type 0 has a group bar, so for the others the pages reach down to the safe-area
    // inset.
    const float barHeight = toolType_ == 0 ? static_cast<float>(kGroupBarHeight) : 0.0f;
    const float bottom = static_cast<float>(bottomInset) + barHeight;
    const float top =
        static_cast<float>(device.safeTouchInsets().top) + static_cast<float>(kNavigationBarHeight);
    // Clamped at zero for a view shorter than the bars and insets together.
    const double pageHeight = std::max(0.0, height - bottom - top);
    if (auto layout = std::dynamic_pointer_cast<ui::FlowLayout>(
            brushTypesCollectionView_->collectionViewLayout()))
        layout->setItemSize({width, pageHeight});
    brushTypesCollectionView_->setFrame({0, top, width, pageHeight});
    laidOutSize_ = size;
    if (!groupBar_) return;

    const double g = kGroupBarHeight;
    // The bar's frame also covers the bottom inset, so its colour reaches the screen's edge while
    // the buttons sit in its top g points.
    groupBar_->setFrame({0, height - g - bottomInset, width, bottomInset + g});
    const double n = static_cast<double>(typeBtns_.size());
    const double gap = width > height ? 40 : 10;
    // Worked: width 350, height 576 and four buttons give gap 10 and side (350 - 40) / 4 = 77.5; x
    // is 5, 92.5, 180 and 267.5, leaving 5 points at each end.
    const double side = (width - gap * n) / n;
    const double y = (g - side) / 2;
    for (size_t i = 0; i < typeBtns_.size(); ++i)
        typeBtns_[i]->setFrame({gap / 2 + static_cast<double>(i) * (gap + side), y, side, side});
}

void PXMBrushViewController::viewWillLayoutSubviews() {
    // A new size starts again on the first page. Layouts at the same size
    // keep the page: the toolkit lays the view out again after changes
    // below it, and going back to the first page then would undo the
    // group the user chose.
    // A new size is also where the pages and the group bar are placed
    // again: a popover with too little room for the chooser's own size
    // makes it shorter, and the group bar stays at its foot.
    const gfx::Size size = view()->bounds().size;
    if (size == laidOutSize_ || !brushTypesCollectionView_) return;
    layOutForSize(size);
    brushTypesCollectionView_->setContentOffsetAnimated({0, 0}, false);
}

// Other tool types have one page, so only page 0 is scrolled to its selected brush. For type 0 the
// first selected painting brush's group is opened through the button whose tag equals its subType;
// with no such brush or button the first page stays.
void PXMBrushViewController::viewDidAppear(bool) {
    if (toolType_ != 0) {
        scrollPageToSelect(0);
        return;
    }
    const auto brushes = WDActiveState::sharedInstance().brushesWithToolType(0);
    const auto found = std::find_if(brushes.begin(), brushes.end(),
                                    [](const auto& brush) { return brush && brush->selected(); });
    if (found == brushes.end()) return;
    for (const auto& button : typeBtns_) {
        if (button->tag() == (*found)->subType()) {
            clickBrushType(*button);
            return;
        }
    }
}

// Null before loadView, and for a row whose cell the collection view does not give back.
std::shared_ptr<PXBrushToolCell> PXMBrushViewController::pageAtIndex(int64_t index) {
    if (!brushTypesCollectionView_) return nullptr;
    return std::dynamic_pointer_cast<PXBrushToolCell>(
        brushTypesCollectionView_->cellForItemAtIndexPath(ui::IndexPath::forItem(index)));
}

void PXMBrushViewController::scrollPageToSelect(int64_t index) {
    if (auto page = pageAtIndex(index)) page->scrollToSelect();
}

// The chosen button is selected and every other one cleared; a pointer to no bar button clears
// them all.
void PXMBrushViewController::selectOnlyButton(const ui::Button* chosen) {
    for (const auto& button : typeBtns_)
        button->setSelected(button.get() == chosen);
}

int64_t PXMBrushViewController::indexOfSelectedButton() const {
    for (size_t i = 0; i < typeBtns_.size(); ++i)
        if (typeBtns_[i]->isSelected()) return static_cast<int64_t>(i);
    return 0;
}

void PXMBrushViewController::clickBrushType(ui::Button& button) {
    // Selection comes first, so indexOfSelectedButton already names this button when the animated
    // scroll ends and scrollViewDidEndScrollingAnimation looks up its page.
    selectOnlyButton(&button);
    const auto found = std::find_if(typeBtns_.begin(), typeBtns_.end(),
                                    [&](const auto& each) { return each.get() == &button; });
    if (found == typeBtns_.end() || !brushTypesCollectionView_) return;
    const auto index = static_cast<int64_t>(found - typeBtns_.begin());
    // The page's frame from the layout, less the content inset, is the offset that brings the page
    // to the view's origin; page 2 at width 350 with no inset gives x 700.
    if (const auto attributes = brushTypesCollectionView_->layoutAttributesForItemAtIndexPath(
            ui::IndexPath::forItem(index))) {
        const auto& inset = brushTypesCollectionView_->contentInset();
        brushTypesCollectionView_->setContentOffsetAnimated(
            {attributes->frame.origin.x - inset.left, attributes->frame.origin.y - inset.top},
            true);
    }
    const auto current = WDActiveState::sharedInstance().currentBasedBrush();
    // When the current brush is in this group its page is asked to scroll to it now too;
    // pageAtIndex gives nothing for a page not yet shown, and the end of the animation covers that
    // case.
    if (current && button.tag() == current->subType()) scrollPageToSelect(index);
}

void PXMBrushViewController::clickClose() { BrushChooserLook::close(*this); }

int64_t PXMBrushViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    // One page per button keeps the two indexes equal; with no buttons, as for tool types other
    // than 0, there is a single page.
    return typeBtns_.empty() ? 1 : static_cast<int64_t>(typeBtns_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXMBrushViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& pages,
                                                             const ui::IndexPath& indexPath) {
    auto page = std::static_pointer_cast<PXBrushToolCell>(
        pages.dequeueReusableCellWithReuseIdentifier(kPageID, indexPath));
    auto& state = WDActiveState::sharedInstance();
    const auto row = static_cast<size_t>(indexPath.item);
    // A type-0 page shows the brushes whose subType is its button's tag; any other row or tool
    // type shows all brushes of the tool type.
    if (toolType_ == 0 && row < typeBtns_.size())
        page->setBrushes(state.brushesWithSubType(static_cast<int32_t>(typeBtns_[row]->tag())));
    else
        page->setBrushes(state.brushesWithToolType(toolType_));
    page->setBrushDelegate(std::static_pointer_cast<PXMBrushViewController>(shared_from_this()));
    sys::logDebugf("row=%d, section=%d", static_cast<int>(indexPath.item),
                   static_cast<int>(indexPath.section));
    return page;
}

void PXMBrushViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    scrollPageToSelect(indexOfSelectedButton());
}

void PXMBrushViewController::scrollViewDidEndDecelerating(ui::ScrollView& pages) {
    if (typeBtns_.empty()) return;
    const double pageWidth = pages.bounds().width();
    if (pageWidth <= 0) return;
    // Worked: page width 350 and offset x 700 give page 2, the third button; the clamp keeps an
    // overscrolled offset on the first or last button.
    const double page = std::trunc(pages.contentOffset().x / pageWidth);
    const auto last = static_cast<double>(typeBtns_.size() - 1);
    const auto index = static_cast<size_t>(std::clamp(page, 0.0, last));
    selectOnlyButton(typeBtns_[index].get());
}

void PXMBrushViewController::didSelectWithBrush(const std::shared_ptr<WDBrush>& brush) {
    // A null brush is made current with tool type -1. The owner is told before the chooser closes.
    BrushChooserSlots::makeCurrent(brush, brush ? brush->toolType() : -1);
    if (auto owner = rootController()) owner->didSelectBrush(brush);
    clickClose();
}
