/*
 * Builds one option cell: a white round mark with a black border holding an inner dot, and a label
 * to its right. placeParts derives every frame from the cell's size, so the constructor and each
 * layout pass place the parts the same way. setWin only recolours the inner dot.
 */
#include "screens/PXSwitchCell.h"

#include "platform/gfx/Text.h"
#include "platform/ui/Label.h"

std::shared_ptr<PXSwitchCell> PXSwitchCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXSwitchCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->addSubview(cell->radio_);
    cell->contentView()->addSubview(cell->label_);
    return cell;
}

PXSwitchCell::PXSwitchCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    setBackgroundColour(ui::Colour::clear());
    radio_ = ui::View::create({});
    radio_->setBackgroundColour(ui::Colour::white());
    radio_->setBorderColour(ui::Colour::black());
    radio_->setBorderWidth(1);
    selected_ = ui::View::create({});
    selected_->setBackgroundColour(ui::Colour::clear());
    radio_->addSubview(selected_);
    label_ = std::make_shared<ui::Label>(gfx::Rect{});
    placeParts(frame.size);
}

void PXSwitchCell::placeParts(gfx::Size size) {
    const double w = size.width, h = size.height;
    // For a 20-point cell: the inset is 2.4 and the side 15.2, the inner dot is 9.12 across, and
    // the label starts at x 20 with a height of 16.
    const double inset = float(0.12 * h);
    const double side = h - 2 * inset;
    radio_->setFrame({inset, inset, side, side});
    radio_->setCornerRadius(side / 2);
    // A fifth of the mark's side stays free around the dot on every side.
    const gfx::Rect inner = radio_->bounds().insetBy(0.2 * side, 0.2 * side);
    selected_->setFrame(inner);
    selected_->setCornerRadius(inner.width() / 2);
    const double right = radio_->frame().maxX();
    label_->setFrame({right + inset, 2, w - (right + 2), h - 4});
}

void PXSwitchCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // A reused cell may stand for an option of another width.
    placeParts(bounds().size);
}

gfx::Size PXSwitchCell::estimateBoundSizeForCellWithText(const std::string& text, double fontSize) {
    if (fontSize <= 0) fontSize = gfx::Font::kSystemFontSize;
    const gfx::Size measured = gfx::measureText(text, gfx::Font::systemFont(fontSize));
    // The 4 extra points match the label's 2-point margins above and below. The width adds h so
    // the square mark fits before the text: text of 40×16 gives 60×20.
    const double h = float(measured.height + 4);
    return {measured.width + h, h};
}

void PXSwitchCell::setWin(bool win) {
    win_ = win;
    selected_->setBackgroundColour(win ? kChosenColour : ui::Colour::clear());
    // Asks for a redraw of the dot so the new colour gets drawn.
    selected_->setNeedsDisplay();
}

void PXSwitchCell::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
}
