/*
 * Builds a brush-bar cell and places its icon. The constructor makes the four subviews and sizes
 * them from the frame. create then attaches them to the content view, so a cell made through the
 * constructor alone has none of them attached. setImage works out the icon's frame again from the
 * image's natural size on every call.
 */
#include "brushlib/PXBrushCell.h"

#include "brushlib/BrushChooserLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

std::shared_ptr<PXBrushCell> PXBrushCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXBrushCell>(frame);
    // Subviews can only be attached once the cell is owned.
    const auto& content = cell->contentView();
    // Attached in this order: background first, then icon, name band and line.
    content->addSubview(cell->bgImageView_);
    content->addSubview(cell->imageView_);
    content->addSubview(cell->brushNameLabel_);
    content->addSubview(cell->line_);
    return cell;
}

PXBrushCell::PXBrushCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const double width = frame.width();
    const double height = frame.height();
    bgImageView_ = std::make_shared<ui::ImageView>(bounds());
    bgImageView_->setCornerRadius(10);
    bgImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    bgImageView_->setClipsToBounds(true);

    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setClipsToBounds(true);

    // The name band's height: 30 on a pad, 20 otherwise. Its inset of 2 on each side keeps it off
    // the rounded corners' edge. The font scales with the cell, e.g. a 100-wide cell gets a
    // 14-point font.
    const double nameHeight = BrushChooserLook::isPad() ? 30 : 20;
    brushNameLabel_ =
        std::make_shared<ui::Label>(gfx::Rect{2, height - nameHeight, width - 4, nameHeight});
    brushNameLabel_->setBackgroundColour(ui::Colour::grey(1, 0.8));
    brushNameLabel_->setText("Brush");
    brushNameLabel_->setFont(gfx::Font::systemFont(0.14 * width));
    brushNameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    brushNameLabel_->setTextColour(ui::Colour::grey(0.15));

    // Wider than the cell, so neighbouring cells' lines join.
    line_ = ui::View::create({-20, height - 1, width + 40, 1});
    line_->setBackgroundColour(ui::Colour::black());
}

void PXBrushCell::setImage(const gfx::ImagePtr& image) {
    const gfx::Rect b = bounds();
    float iconWidth = 0;
    float iconHeight = 0;
    // With no image the frame stays empty (0 by 0) at the bottom centre, and the old picture is
    // cleared.
    double bottom = b.height();
    if (image) {
        const gfx::Size natural = image->size();
        iconWidth = static_cast<float>(natural.width);
        iconHeight = static_cast<float>(natural.height);
        const float limit = static_cast<float>(0.8 * b.height());
        if (iconHeight > limit) {
            iconWidth =
                static_cast<float>(natural.width) * limit / static_cast<float>(natural.height);
            iconHeight = limit;
        }
        // A picture wider than the cell (a long stroke picture) would spill
        // over the neighbouring cells: it is narrowed to the cell, aspect
        // kept, and stands on the name band, which would hide a picture
        // made that flat.
        const float width = static_cast<float>(b.width());
        if (iconWidth > width && iconWidth > 0) {
            iconHeight = iconHeight * width / iconWidth;
            iconWidth = width;
            bottom = std::max(static_cast<double>(iconHeight), brushNameLabel_->frame().minY());
        }
    }
    imageView_->setFrame({(b.width() - iconWidth) / 2, bottom - iconHeight, iconWidth, iconHeight});
    imageView_->setImage(image);
}

void PXBrushCell::setBrushName(std::string name) { brushNameLabel_->setText(std::move(name)); }

void PXBrushCell::clickBtn(ui::Button& button) { button.setSelected(!button.isSelected()); }
