/*
 * Builds the mask-brush cell as a frame view inset 2 points from the cell, holding a picture view
 * inset a further 1 point, both with rounded corners. create attaches the frame to the content
 * view once the cell is owned, and setSelected restyles the frame on each selection change.
 */
#include "screens/PXImageCell.h"

#include "platform/ui/ImageView.h"

namespace {

constexpr double kCornerRadius = 8;

} // namespace

std::shared_ptr<PXImageCell> PXImageCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXImageCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->addSubview(cell->selectedView_);
    return cell;
}

PXImageCell::PXImageCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    selectedView_ = ui::View::create(bounds().insetBy(2, 2));
    selectedView_->setCornerRadius(kCornerRadius);
    selectedView_->setBorderWidth(1);
    selectedView_->setBorderColour(ui::Colour::clear());
    selectedView_->setBackgroundColour(ui::Colour::clear());
    imageView_ = std::make_shared<ui::ImageView>(selectedView_->bounds().insetBy(1, 1));
    imageView_->setCornerRadius(kCornerRadius);
    // Clipping makes the picture follow the rounded corners, not just the background.
    imageView_->setClipsToBounds(true);
    selectedView_->addSubview(imageView_);
}

void PXImageCell::setImage(gfx::ImagePtr image) { imageView_->setImage(std::move(image)); }

void PXImageCell::setSelected(bool selected) {
    ui::CollectionViewCell::setSelected(selected);
    selectedView_->setBorderColour(selected ? ui::Colour::black() : ui::Colour::clear());
    selectedView_->setBackgroundColour(selected ? kSelectedBackground : ui::Colour::clear());
}
