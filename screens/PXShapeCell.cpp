/*
 * A selectable grid cell showing one picture in a rounded box inset 10 from the cell, with the
 * image inset 10 more. Selection gives the box a black border and the selected background;
 * deselection clears both.
 */
#include "screens/PXShapeCell.h"

#include "base/BundleImageToFit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

constexpr double kInset = 10;

} // namespace

std::shared_ptr<PXShapeCell> PXShapeCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXShapeCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->addSubview(cell->selectedView_);
    return cell;
}

PXShapeCell::PXShapeCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    selectedView_ = ui::View::create(bounds().insetBy(kInset, kInset));
    selectedView_->setCornerRadius(8);
    selectedView_->setBorderWidth(1);
    selectedView_->setBorderColour(ui::Colour::clear());
    selectedView_->setBackgroundColour(ui::Colour::clear());
    // The two insets stack: a 100-point cell gives an 80-point box and a 60-point image.
    imageView_ = std::make_shared<ui::ImageView>(selectedView_->bounds().insetBy(kInset, kInset));
    selectedView_->addSubview(imageView_);
}

void PXShapeCell::setImage(gfx::ImagePtr image) { imageView_->setImage(std::move(image)); }

void PXShapeCell::setPictureNamed(std::string_view name) {
    const double scale = ui::Screen::main().scale();
    const gfx::Size side = imageView_->bounds().size;
    // Points become whole pixels, rounding up: 61 points at scale 2.5 is 152.5, so 153.
    const gfx::PixelSize fit{int(std::ceil(side.width * scale)),
                             int(std::ceil(side.height * scale))};
    // An image view with no area gets no picture, and any old image is cleared.
    setImage(fit.width > 0 && fit.height > 0 ? bundleImageToFit(name, fit, scale) : nullptr);
}

void PXShapeCell::setSelected(bool selected) {
    // The base state is set first, so the look always follows the stored selection.
    ui::CollectionViewCell::setSelected(selected);
    selectedView_->setBorderColour(selected ? ui::Colour::black() : ui::Colour::clear());
    selectedView_->setBackgroundColour(selected ? kSelectedBackground : ui::Colour::clear());
}
