/*
 * Provides the rows of the pop-up lists. Each row has a wrapping label inset 2 points inside a
 * light-grey rounded content view. The list sets alignment, font and text for text rows, and a
 * colour for colour rows, which adds a swatch the first time.
 */
#include "screens/TextCell.h"

#include "platform/ui/Label.h"

#include <algorithm>

namespace {

gfx::TextAlignment alignmentOf(int value) {
    switch (value) {
    case 0:
        return gfx::TextAlignment::Left;
    case 2:
        return gfx::TextAlignment::Right;
    default:
        // Every value besides 0 and 2 is centred, so 5 centres too.
        return gfx::TextAlignment::Center;
    }
}

} // namespace

std::shared_ptr<TextCell> TextCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<TextCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->setBackgroundColour(ui::Colour::grey(0.95));
    cell->contentView()->setCornerRadius(2);
    cell->contentView()->addSubview(cell->label_);
    return cell;
}

TextCell::TextCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    // Zero lines lets a long name wrap over as many lines as it needs.
    label_ = std::make_shared<ui::Label>(bounds().insetBy(2, 2));
    label_->setNumberOfLines(0);
    label_->setTextColour(ui::Colour::black());
    label_->setFont(gfx::Font::systemFont(kFontSize));
    // With alignment_ defaulting to 1, a new cell starts centred.
    label_->setTextAlignment(alignmentOf(alignment_));
}

void TextCell::setText(std::string text) {
    text_ = std::move(text);
    // text() gives back the bare text, without the label's prefix.
    label_->setText("Font字体:" + text_);
}

void TextCell::setFontName(std::string name) {
    label_->setFont(gfx::Font::named(name, kFontSize));
    fontName_ = std::move(name);
}

void TextCell::setTextAlignment(int alignment) {
    alignment_ = alignment;
    label_->setTextAlignment(alignmentOf(alignment));
}

void TextCell::setTextColor(const ui::Colour& colour) {
    if (!colorView_) {
        const double w = bounds().width(), h = bounds().height();
        // The swatch is 80% of the cell on each side, laid along its longer side: a 300 × 30 cell
        // gets a 240 × 24 swatch at (30, 3).
        const double a = std::max(0.8 * w, 0.8 * h), b = std::min(0.8 * w, 0.8 * h);
        colorView_ = ui::View::create({(w - a) / 2, (h - b) / 2, a, b});
        // Added on the cell itself, outside the content view.
        addSubview(colorView_);
    }
    colorView_->setBackgroundColour(colour);
}
