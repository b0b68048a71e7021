/*
 * A collection cell for one colour: a swatch that fills the cell, with a badge image above it
 * shown only while editing. create builds the cell and then attaches both views to the content
 * view. The setters store their value and pass colour, mode and border on to the swatch.
 */
#include "screens/PXColorCell.h"

#include "base/BundleImage.h"
#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"
#include "screens/PXColorSwatch.h"

PXColorCell::PXColorCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const gfx::Rect b = bounds();
    colorSwatch_ = std::make_shared<PXColorSwatch>(b);
    colorSwatch_->setRoundedCorners(gfx::AllCorners);
    // Both views resize with the cell, so they keep filling it after the frame changes.
    colorSwatch_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                      ui::AutoresizingFlexibleHeight);
    decIV_ = std::make_shared<ui::ImageView>(b);
    decIV_->setImage(bundleImageNamed(kBadgeImageName));
    decIV_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    decIV_->setHidden(true);
}

std::shared_ptr<PXColorCell> PXColorCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXColorCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->addSubview(cell->colorSwatch_);
    cell->contentView()->addSubview(cell->decIV_);
    return cell;
}

void PXColorCell::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    colorSwatch_->setColor(color_);
}

void PXColorCell::setMode(int mode) {
    mode_ = mode;
    colorSwatch_->setMode(mode);
}

void PXColorCell::setIsInEdit(bool inEdit) {
    isInEdit_ = inEdit;
    decIV_->setHidden(!inEdit);
}

void PXColorCell::setCtlInEditIndex(int64_t index) {
    ctlInEditIndex_ = index;
    // Only edit index 2 turns the swatch's border on; any other index passes false.
    colorSwatch_->setBorder(index == 2);
}
