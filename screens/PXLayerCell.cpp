/*
 * Makes and lays out a layer row. create() builds the common views through PXActiveCell, adds the
 * four buttons to the background view and leaves only show/hide visible until setLayerTag picks
 * the row's kind. layout() sizes the aspect box and pins the buttons to the background's corners.
 * Resizing re-reads the last opened painting's size. Each button's handler reports to the weakly
 * held layer delegate with the row's tag.
 */
#include "screens/PXLayerCell.h"

#include "base/DeviceData.h"
#include "platform/ui/ImageView.h"
#include "screens/PXButton.h"
#include "screens/PXLayerCellDelegate.h"

namespace {

// Room left under the lower buttons.
constexpr double kLowerButtonGap = 4;

} // namespace

std::shared_ptr<PXLayerCell> PXLayerCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXLayerCell>(frame);
    cell->attachCommonViews();
    cell->layerImageView_->setBackgroundColour(ui::Colour::white());
    cell->visibleBtn_ = makeButton(*cell, "layer_show", &PXLayerCell::clickVisible, "layer_hidden");
    cell->deleteBtn_ = makeButton(*cell, "layer_delete", &PXLayerCell::clickDelete);
    cell->settingBtn_ = makeButton(*cell, "layer_settings", &PXLayerCell::clickSetting);
    cell->bgImageBtn_ = makeButton(*cell, "layer_set_background", &PXLayerCell::clickBackground);
    for (const auto& button :
         {cell->visibleBtn_, cell->deleteBtn_, cell->settingBtn_, cell->bgImageBtn_})
        cell->bgView_->addSubview(button);
    for (const auto& button : {cell->deleteBtn_, cell->settingBtn_, cell->bgImageBtn_})
        button->setHidden(true);
    // The first layout happens here, once the buttons exist.
    cell->layout();
    cell->setAspectSize(DeviceData::Instance()->lastOpenPaintingSize());
    return cell;
}

PXLayerCell::PXLayerCell(const gfx::Rect& frame) : PXActiveCell(frame) {
    bgView_->setBackgroundColour(ui::Colour::white());
}

// Before create() has made the buttons, this only sets the frame, since layout() needs them.
void PXLayerCell::setFrame(const gfx::Rect& frame) {
    PXActiveCell::setFrame(frame);
    if (!visibleBtn_) return;
    aspectSize_ = DeviceData::Instance()->lastOpenPaintingSize();
    layout();
}

// The new aspect is stored in any case, but the row is laid out only when a box height can be
// derived from the current width; otherwise it waits for the next layout.
void PXLayerCell::setAspectSize(gfx::Size size) {
    if (size == aspectSize_) return;
    aspectSize_ = size;
    if (aspectBoxHeight(bounds().width(), size)) layout();
}

void PXLayerCell::layout() {
    // When no box height can be derived from width and aspect, the frame's height is used instead.
    const double boxHeight =
        aspectBoxHeight(bounds().width(), aspectSize_).value_or(float(frame().height()));
    placeCommonViews(boxHeight, layerTag_ < 0);
    const double b = buttonSide();
    const double tw = bgView_->bounds().width(), th = bgView_->bounds().height();
    // Show/hide sits top right and settings top left; delete sits bottom right, kLowerButtonGap
    // above the bottom edge.
    visibleBtn_->setFrame({tw - b, 0, b, b});
    deleteBtn_->setFrame({tw - b, th - b - kLowerButtonGap, b, b});
    settingBtn_->setFrame({0, 0, b, b});
    // The background button shares delete's frame. This works because the two are never shown
    // together: tag 0 shows only background, and tags above 0 show only delete.
    bgImageBtn_->setFrame(deleteBtn_->frame());
}

void PXLayerCell::setLayerTag(int64_t tag) {
    layerTag_ = tag;
    configureRowKind();
}

// By tag: -1 hides all four buttons; 0 shows show/hide and background; 2 shows show/hide, delete
// and settings.
void PXLayerCell::configureRowKind() {
    const bool addRow = layerTag_ < 0;
    showNumber(layerTag_);
    visibleBtn_->setHidden(addRow);
    deleteBtn_->setHidden(layerTag_ <= 0);
    settingBtn_->setHidden(layerTag_ <= 0);
    bgImageBtn_->setHidden(layerTag_ != 0);
    layout();
}

void PXLayerCell::setLayerThumbnail(const gfx::ImagePtr& image) {
    layerImageView_->setImage(image);
}

void PXLayerCell::setVisible(bool visible) {
    visible_ = visible;
    visibleBtn_->setSelected(!visible);
}

// The button is toggled first; since selected means hidden, the delegate is told the visibility
// that is the opposite of the new selected state.
void PXLayerCell::clickVisible() {
    visibleBtn_->setSelected(!visibleBtn_->isSelected());
    if (auto delegate = layerDelegate())
        delegate->didShowLayer(!visibleBtn_->isSelected(), layerTag_);
}

void PXLayerCell::clickDelete() {
    if (auto delegate = layerDelegate()) delegate->willDeleteLayer(layerTag_);
}

void PXLayerCell::clickSetting() {
    if (auto delegate = layerDelegate()) delegate->didLayerSetting(layerTag_);
}

void PXLayerCell::clickBackground() {
    if (auto delegate = layerDelegate()) delegate->didAddLayerBackground(layerTag_);
}
