#include "screens/PXMenuCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<PXMenuCell> PXMenuCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXMenuCell>(frame);
    // Subviews can only be attached once the cell is owned.
    const auto& content = cell->contentView();
    content->addSubview(cell->iconImageView_);
    content->addSubview(cell->titleLable_);
    content->addSubview(cell->lineView_);
    return cell;
}

PXMenuCell::PXMenuCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const double w = frame.width();
    const double h = frame.height();
    iconImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{10, 0, h, h}.insetBy(6, 6));
    iconImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The title runs from beside the icon to 10 points short of the cell's
    // right edge, where the menu's bubble ends; a longer title shrinks to fit
    // rather than being cut off there.
    titleLable_ = std::make_shared<ui::Label>(gfx::Rect{h + 10, 0, w - 20 - h, h});
    titleLable_->setAdjustsFontSizeToFitWidth(true);
    titleLable_->setMinimumScaleFactor(0.6);
    titleLable_->setTextColour(ui::Colour::grey(0.1));
    titleLable_->setTextAlignment(gfx::TextAlignment::Left);
    titleLable_->setFont(gfx::Font::systemFont(titleFontSize(h)));
    lineView_ = ui::View::create({10, h - 1, w - 20, 1});
    lineView_->setBackgroundColour(ui::Colour::grey(0.3));
}

void PXMenuCell::setIcon(gfx::ImagePtr icon) { iconImageView_->setImage(std::move(icon)); }

void PXMenuCell::setTitle(std::string title) { titleLable_->setText(std::move(title)); }

void PXMenuCell::setLineHidden(bool hidden) { lineView_->setHidden(hidden); }
