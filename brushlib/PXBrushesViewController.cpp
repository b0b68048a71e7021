/*
 * Runs the brush chooser for one tool type. Type 0 lists a painting-brush group with a bar of four
 * group buttons; 1, 2 and 3 list the active state's eraser, smudge and ruler tools. loadView sizes
 * the view per type, then picks the list and the row to centre through chooseListAndStartingRow.
 * It builds the collection view and, for type 0, the group bar, whose buttons swap the list
 * through clickBrushType. A choice tints its cell, flags the brush, passes it to
 * BrushChooserSlots::makeCurrent with the tool type, reports it to the owner and closes the
 * chooser.
 */
#include "brushlib/PXBrushesViewController.h"

#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/BrushChooserLook.h"
#include "brushlib/BrushChooserSlots.h"
#include "brushlib/PXBrushChooserOwner.h"
#include "brushlib/PXBrushPreviewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace {

constexpr const char* kCellID = "brushPreviewCell";
using BrushChooserLook::kGroups;

// The position of the brush in the list, or none.
std::optional<int64_t> positionOf(const PXBrushesViewController::Brushes& list,
                                  const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return std::nullopt;
    // Compares pointers, so only the very same brush object matches, not an equal one.
    const auto found = std::find(list.begin(), list.end(), brush);
    if (found == list.end()) return std::nullopt;
    return static_cast<int64_t>(found - list.begin());
}

// The active state's list of a painting-brush group, or none for a sub type
// without a group.
const WDBrushList* groupList(int32_t subType) {
    auto& state = WDActiveState::sharedInstance();
    switch (subType) {
    // Only sub types 1 to 4 have a group; any other yields null.
    case 2:
        return &state.writingBrushes();
    case 1:
        return &state.watercolorBrushes();
    case 3:
        return &state.airBrushes();
    case 4:
        return &state.patternBrushes();
    default:
        return nullptr;
    }
}

} // namespace

PXBrushesViewController::PXBrushesViewController() { setPrefersStatusBarHidden(true); }

PXBrushesViewController::~PXBrushesViewController() = default;

std::vector<std::shared_ptr<ui::Button>> PXBrushesViewController::groupButtons() const {
    // Empty until buildGroupBar has run, which happens only for tool type 0; otherwise the four
    // buttons come in bar order.
    if (!writing_) return {};
    return {writing_, watercolor_, powder_, pattern_};
}

int64_t PXBrushesViewController::chooseListAndStartingRow(bool& keepsGroupBar) {
    auto& state = WDActiveState::sharedInstance();
    keepsGroupBar = toolType_ == 0;
    switch (toolType_) {
    case 0: {
        const WDBrushList* group = currentBrush_ ? groupList(currentBrush_->subType()) : nullptr;
        // A current brush of no group leaves the list as the opener set it and starts at row 0.
        if (!group) return 0;
        brushes_ = *group;
        return positionOf(brushes_, currentBrush_).value_or(0);
    }
    case 1:
        brushes_ = state.eraserTools();
        break;
    case 2:
        brushes_ = state.smudgeTools();
        break;
    case 3:
        // Whatever the opener passed, the assist tools are the active state's.
        brushes_ = state.rulerTools();
        break;
    default:
        return 0;
    }
    // For the tool lists a current brush not in the list gives −1, which loadView takes as no
    // scroll; an unknown type returns 0 and keeps the opener's list.
    return positionOf(brushes_, currentBrush_).value_or(-1);
}

void PXBrushesViewController::loadView() {
    // An unknown tool type passes no pad size.
    std::optional<gfx::Size> padSize;
    switch (toolType_) {
    case 0:
        padSize = gfx::Size{350, 576};
        break;
    case 1:
    case 2:
        padSize = gfx::Size{280, 256};
        break;
    case 3:
        padSize = gfx::Size{300, 421};
        break;
    default:
        break;
    }
    BrushChooserLook::loadChooserView(*this, padSize);
    auto root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    const double bottomInset = DeviceData::Instance()->safeAreaInsets().bottom;

    bool keepsGroupBar = false;
    const int64_t startingRow = chooseListAndStartingRow(keepsGroupBar);
    // Example: a bottom safe-area inset of 34 gives a bar 34 + kGroupBarHeight high, and the list
    // is shortened by that much; types 1 to 3 have no bar and the list takes the full height.
    const double barHeight = keepsGroupBar ? bottomInset + kGroupBarHeight : 0;

    navigationItem().setTitle(toolTitle_);
    BrushChooserLook::installCancelButton(*this);

    // The list is a column as wide as the view's shorter side, centred: 350×576 gives side 350 at
    // x 0, and 576×350 gives side 350 at x 113.
    const float side = std::min(static_cast<float>(width), static_cast<float>(height));
    auto layout = BrushChooserLook::brushListLayout(side);
    brushesCollectionView_ = std::make_shared<ui::CollectionView>(
        gfx::Rect{(width - side) / 2, 0, side, std::max(0.0, height - barHeight)}, layout);
    // The list starts under the navigation bar, which would cover its first
    // rows: the rows begin below it.
    brushesCollectionView_->setContentInset(
        {safeAreaInsets().top + BrushChooserLook::kNavigationBarHeight, 0, 0, 0});
    brushesCollectionView_->setTag(0);
    brushesCollectionView_->setBackgroundColour(BrushChooserLook::kBackground);
    brushesCollectionView_->setShowsVerticalScrollIndicator(false);
    brushesCollectionView_->setShowsHorizontalScrollIndicator(false);
    brushesCollectionView_->registerClass(
        kCellID, [](const gfx::Rect& frame) { return PXBrushPreviewCell::create(frame); });
    root->addSubview(brushesCollectionView_);
    auto self = std::static_pointer_cast<PXBrushesViewController>(shared_from_this());
    brushesCollectionView_->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    brushesCollectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    brushesCollectionView_->reloadData();

    // Built after reloadData, since the bar presses the current brush's group button, which swaps
    // the list and reloads it.
    if (toolType_ == 0) buildGroupBar(*root, width, height, barHeight, bottomInset);

    brushesCollectionView_->setContentOffset(brushesCollectionView_->minimumContentOffset());
    // Checked against the list as it stands now, which the group bar may have replaced after
    // startingRow was chosen.
    if (startingRow >= 0 && startingRow < static_cast<int64_t>(brushes_.size()))
        brushesCollectionView_->scrollToItemAtIndexPath(
            ui::IndexPath::forItem(startingRow), ui::CollectionViewScrollPositionCenteredVertically,
            false);
}

void PXBrushesViewController::buildGroupBar(ui::View& root, double width, double height,
                                            double barHeight, double bottomInset) {
    auto bar = ui::View::create({0, height - barHeight, width, barHeight});
    bar->setBackgroundColour(BrushChooserLook::kGroupBar);
    root.addSubview(bar);
    // Four square buttons with 5-point outer margins and 10-point gaps: width 350 gives side 77.5
    // at x 5, 92.5, 180 and 267.5, the last ending at 345.
    const double side = (width - 40) / 4;
    // Centres the buttons in the part of the bar above the bottom safe-area inset.
    const double y = (barHeight - bottomInset - side) / 2;
    // The actions hold the controller weakly, so buttons it owns do not keep it alive.
    std::weak_ptr<PXBrushesViewController> weakSelf =
        std::static_pointer_cast<PXBrushesViewController>(shared_from_this());
    // slots[i] receives the button made for kGroups[i], so slot order is bar order.
    std::shared_ptr<ui::Button>* slots[] = {&writing_, &watercolor_, &powder_, &pattern_};
    for (size_t i = 0; i < kGroups.size(); ++i) {
        *slots[i] =
            BrushChooserLook::groupButton({5 + static_cast<double>(i) * (side + 10), y, side, side},
                                          kGroups[i], [weakSelf](ui::Button& sender) {
                                              if (auto self = weakSelf.lock())
                                                  self->clickBrushType(sender);
                                          });
        bar->addSubview(*slots[i]);
    }
    if (!currentBrush_) return;
    for (const auto& button : groupButtons())
        if (button->tag() == currentBrush_->subType()) {
            clickBrushType(*button);
            break;
        }
}

void PXBrushesViewController::clickBrushType(ui::Button& button) {
    // A tag with no group changes nothing, neither the selection nor the list.
    const WDBrushList* group = groupList(static_cast<int32_t>(button.tag()));
    if (!group) return;
    for (const auto& each : groupButtons())
        each->setSelected(each.get() == &button);
    brushes_ = *group;
    // Null when called before loadView has built the list.
    if (brushesCollectionView_) brushesCollectionView_->reloadData();
}

void PXBrushesViewController::clickClose() { BrushChooserLook::close(*this); }

int64_t PXBrushesViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&,
                                                                      int64_t) {
    return static_cast<int64_t>(brushes_.size());
}

std::shared_ptr<ui::CollectionViewCell>
PXBrushesViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                                              const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PXBrushPreviewCell>(
        list.dequeueReusableCellWithReuseIdentifier(kCellID, indexPath));
    const auto& brush = brushes_[static_cast<size_t>(indexPath.item)];
    cell->setBrush(brush);
    cell->setBrushIndex(indexPath.item + 1);
    cell->showChosen(brush && brush->selected());
    return cell;
}

void PXBrushesViewController::collectionViewDidSelectItemAtIndexPath(
    ui::CollectionView& list, const ui::IndexPath& indexPath) {
    const auto owner = rootController();
    // With no owner or a row outside the list, the chooser closes without flagging or reporting
    // any brush.
    if (!owner || indexPath.item < 0 || static_cast<size_t>(indexPath.item) >= brushes_.size()) {
        clickClose();
        return;
    }
    const auto chosenCell = list.cellForItemAtIndexPath(indexPath);
    for (const auto& cell : list.visibleCells())
        std::static_pointer_cast<PXBrushPreviewCell>(cell)->showChosen(cell == chosenCell);
    const auto brush = brushes_[static_cast<size_t>(indexPath.item)];
    if (brush) brush->setSelected(true);
    // Order: flag the brush, hand it to makeCurrent for this tool type, report it with its row
    // index, then close.
    BrushChooserSlots::makeCurrent(brush, toolType_);
    owner->loadBrushPreview(brush, indexPath.item);
    clickClose();
}
