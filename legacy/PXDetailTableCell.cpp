/*
 * Lays out a detail row as either a word-wrapped paragraph or a picture, always measured against
 * the main screen's width rather than the table's. Each setter empties and zero-sizes the other
 * view, so a reused cell shows only one of them. The static height functions repeat the setters'
 * arithmetic, so a table can size a row before any cell is configured. They must stay in step with
 * the setters.
 */
#include "legacy/PXDetailTableCell.h"

#include "platform/gfx/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cfloat>

PXDetailTableCell::PXDetailTableCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // The label and picture are made here, but only create adds them to the content view.
    textLabel_ = std::make_shared<ui::Label>();
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    imageView_ = std::make_shared<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
}

std::shared_ptr<PXDetailTableCell> PXDetailTableCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<PXDetailTableCell>(reuseIdentifier);
    cell->contentView()->addSubview(cell->textLabel_);
    cell->contentView()->addSubview(cell->imageView_);
    return cell;
}

double PXDetailTableCell::screenWidth() { return ui::Screen::main().bounds().width(); }

gfx::Size PXDetailTableCell::sizeWithString(const std::string& text, const gfx::Font& font,
                                            gfx::Size maxSize) {
    const gfx::Size size = gfx::measureTextInWidth(text, font, maxSize.width);
    // The measured size is clamped to maxSize, so text wider than the limit reports the limit.
    return {std::min(size.width, maxSize.width), std::min(size.height, maxSize.height)};
}

void PXDetailTableCell::setTextWithFontSize(const std::string& text, double fontSize,
                                            int alignment) {
    imageView_->setImage(nullptr);
    imageView_->setFrame({0, 0, 0, 0});
    const gfx::Font font = gfx::Font::systemFont(fontSize);
    const double width = screenWidth();
    const gfx::Size size = sizeWithString(text, font, {width - 20, DBL_MAX});
    // Alignment 1 centres the measured width. On a 375-point screen, a 200-wide paragraph sits at
    // x 87.5.
    const double x = alignment == 1 ? (width - size.width) / 2 : 10;
    textLabel_->setFrame({x, 10, size.width, size.height});
    textLabel_->setFont(font);
    textLabel_->setTextAlignment(alignment == 1 ? gfx::TextAlignment::Center
                                                : gfx::TextAlignment::Left);
    textLabel_->setText(text);
}

void PXDetailTableCell::setImage(const gfx::ImagePtr& image) {
    textLabel_->setText("");
    textLabel_->setFrame({0, 0, 0, 0});
    imageView_->setImage(image);
    if (!image) {
        imageView_->setFrame({0, 0, 0, 0});
        return;
    }
    const double width = screenWidth();
    const gfx::Size size = image->size();
    // A wider picture is scaled to width - 30 with a 15-point margin. On 375 points, a 690 by 400
    // picture becomes 345 by 200 at (15, 5). A narrower picture keeps its size and is centred at y
    // 0.
    if (size.width > width - 30)
        imageView_->setFrame({15, 5, width - 30, size.height * (width - 30) / size.width});
    else
        imageView_->setFrame({(width - size.width) / 2, 0, size.width, size.height});
}

double PXDetailTableCell::cellHeightForText(const std::string& text, double fontSize) {
    // The row is 10 points taller than the text, matching the label's top offset of 10.
    return sizeWithString(text, gfx::Font::systemFont(fontSize), {screenWidth() - 20, DBL_MAX})
               .height +
           10;
}

double PXDetailTableCell::cellHeightForImage(const gfx::ImagePtr& image) {
    if (!image) return 0;
    const double width = screenWidth();
    const gfx::Size size = image->size();
    // A scaled picture adds 5 for its top offset. An unscaled picture sits at y 0 and adds
    // nothing.
    if (size.width > width - 30) return size.height * (width - 30) / size.width + 5;
    return size.height;
}
