/*
 * Builds a strip cell with an aspect-fit thumbnail in the top 80% and the localized name in the
 * bottom 20%, each inset by one point. setFilterName loads both from the name, and setSelected
 * keeps the base selection state while colouring the background.
 */
#include "effects/PXFilterHorzCell.h"

#include "base/BundleImage.h"
#include "platform/sys/Localized.h"

PXFilterHorzCell::PXFilterHorzCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const double w = frame.width(), h = frame.height();
    filterImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{1, 1, w - 2, 0.8 * h});
    filterImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(filterImageView_);
    filterLabel_ = std::make_shared<ui::Label>(gfx::Rect{1, 0.8 * h, w - 2, 0.2 * h - 1});
    filterLabel_->setTextColour(ui::Colour::white());
    filterLabel_->setTextAlignment(gfx::TextAlignment::Center);
    filterLabel_->setFont(gfx::Font::systemFont(12));
    filterLabel_->setText("Filter");
    contentView()->addSubview(filterLabel_);
}

void PXFilterHorzCell::setFilterName(const std::string& name) {
    // An unchanged name returns at once, so the bundle picture is not loaded again.
    if (name == filterName_) return;
    filterName_ = name;
    filterLabel_->setText(sys::localized(name));
    filterImageView_->setImage(bundleImageNamed(name + ".jpg"));
}

void PXFilterHorzCell::setSelected(bool selected) {
    ui::CollectionViewCell::setSelected(selected);
    // The colour goes on the cell itself, behind contentView; deselecting makes it clear again.
    setBackgroundColour(selected ? ui::Colour{0, 0, 1, 1} : ui::Colour::clear());
}
