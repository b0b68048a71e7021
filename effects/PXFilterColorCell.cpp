/*
 * A cell whose contentView background is the chip's colour, rounded with a corner radius of half
 * the frame width, so a square frame gives a circle.
 */
#include "effects/PXFilterColorCell.h"

PXFilterColorCell::PXFilterColorCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    contentView()->setCornerRadius(frame.width() / 2);
}

std::optional<ui::Colour> PXFilterColorCell::color() { return contentView()->backgroundColour(); }

void PXFilterColorCell::setColor(const std::optional<ui::Colour>& colour) {
    contentView()->setBackgroundColour(colour);
}
