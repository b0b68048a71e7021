#include "legacy/widgets/WDImageButton.h"

#include "base/ImageAdditions.h"
#include "base/ViewAdditions.h"

std::shared_ptr<WDImageButton> WDImageButton::imageButtonWithImage(const gfx::ImagePtr& image) {
    const gfx::Size size = image ? image->size() : gfx::Size{100, 120};
    auto button = std::make_shared<WDImageButton>(gfx::Rect{0, 0, size.width, size.height});
    button->setImage(image, ui::ControlStateNormal);
    return button;
}

void WDImageButton::setMarked(bool marked) {
    if (marked == marked_) return;
    marked_ = marked;
    if (marked) {
        if (!markView_)
            markView_ = std::make_shared<ui::ImageView>(relevantImageNamed("checkmark.png"));
        addSubview(markView_);
        const gfx::Rect b = bounds();
        setSharpCenter(*markView_, {b.maxX() - 12, b.maxY() - 12});
    } else if (markView_) {
        markView_->removeFromSuperview();
        markView_ = nullptr;
    }
}
