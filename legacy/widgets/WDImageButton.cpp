/*
 * Makes picture buttons and shows or hides their corner check mark.
 */
#include "legacy/widgets/WDImageButton.h"

#include "legacy/widgets/CornerCheckMark.h"

std::shared_ptr<WDImageButton> WDImageButton::imageButtonWithImage(const gfx::ImagePtr& image) {
    // Without an image the button is 100 × 120 points.
    const gfx::Size size = image ? image->size() : gfx::Size{100, 120};
    auto button = std::make_shared<WDImageButton>(gfx::Rect{0, 0, size.width, size.height});
    button->setImage(image, ui::ControlStateNormal);
    return button;
}

void WDImageButton::setMarked(bool marked) {
    // Setting the same value again does nothing.
    if (marked == marked_) return;
    marked_ = marked;
    showCornerCheckMark(*this, markView_, marked);
}
