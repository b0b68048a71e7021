#include "canvas/PartView.h"

PartView::PartView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

bool PartView::isFilledShape() const {
    return partType_ == 2 || partType_ == 6 || partType_ == 8 || partType_ == 10 || partType_ == 12;
}

double PartView::scale() {
    if (scale_ <= 0) scale_ = 1;
    return scale_;
}
