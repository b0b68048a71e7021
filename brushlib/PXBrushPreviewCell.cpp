/*
 * Builds and refreshes the chooser's brush cell. The constructor styles the cell and makes an
 * image view inset by kPreviewMargin on each side, plus a small number label. create() then
 * attaches both to the content view. Lists reuse cells, so setBrush, setBrushIndex and showChosen
 * overwrite image, number and tint each time a cell shows another row.
 */
#include "brushlib/PXBrushPreviewCell.h"

#include "base/BundleImage.h"
#include "brush/WDBrush.h"
#include "brushlib/BrushChooserLook.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>

std::shared_ptr<PXBrushPreviewCell> PXBrushPreviewCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXBrushPreviewCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->addSubview(cell->preview_);
    cell->contentView()->addSubview(cell->label_);
    return cell;
}

PXBrushPreviewCell::PXBrushPreviewCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    setCornerRadius(4);
    setClipsToBounds(true);
    setBackgroundColour(BrushChooserLook::kCell);
    const gfx::Rect b = bounds();
    // For a cell 320 wide at x 0, the image view runs from x 40 to 280, 240 wide, at the cell's
    // full height.
    preview_ = std::make_shared<ui::ImageView>(gfx::Rect{
        b.origin.x + kPreviewMargin, b.origin.y, b.width() - 2 * kPreviewMargin, b.height()});
    preview_->setContentMode(ui::ContentMode::ScaleAspectFit);
    label_ = std::make_shared<ui::Label>(gfx::Rect{2, 2, 30, 30});
    label_->setFont(gfx::Font::systemFont(14));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setTextColour(ui::Colour::grey(0.1, 0.8));
}

void PXBrushPreviewCell::setBrush(std::shared_ptr<WDBrush> brush) {
    brush_ = std::move(brush);
    gfx::ImagePtr image;
    if (brush_ && brush_->previewName()) {
        const std::string& name = *brush_->previewName();
        // Tries the upper-case extension first, then the lower-case one. With no preview name or
        // no file, image stays null and clears the view, so a reused cell never keeps the previous
        // brush's picture.
        image = bundleImageNamed(name + ".PNG");
        if (!image) image = bundleImageNamed(name + ".png");
    }
    preview_->setImage(image);
}

void PXBrushPreviewCell::setBrushIndex(int64_t index) {
    brushIndex_ = index;
    label_->setText(std::to_string(index));
}

void PXBrushPreviewCell::showChosen(bool chosen) {
    setBackgroundColour(chosen ? BrushChooserLook::kChosenCell : BrushChooserLook::kCell);
}
