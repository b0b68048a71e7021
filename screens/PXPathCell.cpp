/*
 * Builds and updates one row of the pen-path list. create lays out the base cell's common views,
 * adds a clear path view inset one point inside the background box, and puts the convert button at
 * the top right and the delete button at the bottom right. setPath and setThumnail switch the row
 * between a path with both buttons and an image with no buttons. The two button handlers pass the
 * stored path to the layer delegate.
 */
#include "screens/PXPathCell.h"

#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "platform/ui/ImageView.h"
#include "screens/PXButton.h"
#include "screens/PXCompoundPathView.h"
#include "screens/WDPenPathLayerDelegate.h"

namespace {

constexpr double kLowerButtonGap = 4;

} // namespace

std::shared_ptr<PXPathCell> PXPathCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXPathCell>(frame);
    cell->attachCommonViews();
    cell->placeCommonViews(float(frame.height()), true);
    // The row starts in path mode with the layer image hidden, though no path is set yet.
    cell->layerImageView_->setHidden(true);
    cell->pathView_ = std::make_shared<PXCompoundPathView>(cell->bgView_->bounds().insetBy(1, 1));
    cell->pathView_->setBackgroundColour(ui::Colour::clear());
    cell->bgView_->addSubview(cell->pathView_);
    const double b = buttonSide();
    const double tw = cell->bgView_->bounds().width(), th = cell->bgView_->bounds().height();
    cell->convertToAreaBtn_ = makeButton(*cell, "layer_settings", &PXPathCell::clickAreaConvertBtn);
    cell->convertToAreaBtn_->setFrame({tw - b, 0, b, b});
    cell->deleteBtn_ = makeButton(*cell, "layer_delete", &PXPathCell::clickLayerDelete);
    // The delete button sits kLowerButtonGap above the bottom edge; with a box 60 high and buttons
    // 24 wide, y is 60 - 24 - 4 = 32.
    cell->deleteBtn_->setFrame({tw - b, th - b - kLowerButtonGap, b, b});
    // Hidden until setPath shows it.
    cell->deleteBtn_->setHidden(true);
    cell->bgView_->addSubview(cell->convertToAreaBtn_);
    cell->bgView_->addSubview(cell->deleteBtn_);
    // Starts from the last painting size opened, until setAspectSize changes it.
    cell->aspectSize_ = DeviceData::Instance()->lastOpenPaintingSize();
    return cell;
}

PXPathCell::PXPathCell(const gfx::Rect& frame) : PXActiveCell(frame) {
    bgView_->setBackgroundColour(ui::Colour::grey(0.9));
}

void PXPathCell::setPath(std::shared_ptr<WDCompoundPath> path) {
    pathView_->setHidden(false);
    convertToAreaBtn_->setHidden(false);
    deleteBtn_->setHidden(false);
    layerImageView_->setHidden(true);
    path_ = std::move(path);
    pathView_->setCompoundPath(path_);
    // The outline is drawn at the size of the painting open now, not at aspectSize_.
    pathView_->setPaintingSize(WDActiveState::sharedInstance().openPaintingSize());
}

void PXPathCell::setThumnail(const gfx::ImagePtr& image) {
    thumnail_ = image;
    pathView_->setHidden(true);
    convertToAreaBtn_->setHidden(true);
    deleteBtn_->setHidden(true);
    layerImageView_->setHidden(false);
    layerImageView_->setImage(image);
}

void PXPathCell::setLayerTag(int64_t tag) {
    // A repeated tag returns early, so the number is not shown again.
    if (tag == layerTag_) return;
    layerTag_ = tag;
    showNumber(tag);
}

void PXPathCell::setActive(bool active) {
    if (active == isActive()) return;
    PXActiveCell::setActive(active);
}

void PXPathCell::clickAreaConvertBtn() {
    // The delegate is held weakly; if it is gone, the click does nothing.
    if (auto delegate = layerDelegate()) delegate->pathMore(path_);
}

void PXPathCell::clickLayerDelete() {
    if (auto delegate = layerDelegate()) delegate->willDeletePenPathLayer(path_);
}
