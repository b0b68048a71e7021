/*
 * Places the picture in a square whose side is 80% of the button's height, centred across, under a
 * strip for the dots. It keeps the dots' visibility tied to isMore and their selection tied to the
 * button's. The dots view is made lazily in buttonWithType and setFrame, once the button is owned.
 * layoutSubviews puts both views back in place and keeps the dots in front.
 */
#include "app/PXToolButton.h"

#include "app/PXMoreDotsView.h"
#include "platform/ui/ImageView.h"

PXToolButton::PXToolButton(const gfx::Rect& frame) : ui::Button(frame) {}

// The type is not used.
std::shared_ptr<PXToolButton> PXToolButton::buttonWithType(ui::ButtonType /*type*/) {
    auto button = std::make_shared<PXToolButton>();
    (void)button->imageView(); // puts the content views in place
    button->makeDotsViewIfNeeded();
    return button;
}

PXToolButton::Placement PXToolButton::placement() const {
    const gfx::Rect f = frame();
    // Example with a frame 60 wide and 50 high: d = 10, side = 40, x = 10. The dots go at (10, 0,
    // 40, 7) and the picture at (10, 10, 40, 40).
    const float d = float(f.height()) * 0.2f;
    const float side = float(f.height()) - d;
    const float x = (float(f.width()) - side) / 2;
    return {{x, 0, side, double(d) * 0.7}, {x, d, side, side}};
}

void PXToolButton::makeDotsViewIfNeeded() {
    // A view can only take subviews once something owns it.
    if (dotsView_ || weak_from_this().expired()) return;
    const Placement place = placement();
    dotsView_ = std::make_shared<PXMoreDotsView>(place.dots);
    // The dots start selected and hidden; setIsMore(true) shows them.
    dotsView_->setSelected(true);
    dotsView_->setHidden(true);
    addSubview(dotsView_);
    // The picture moves at once rather than waiting for the next layout.
    imageView()->setFrame(place.image);
}

void PXToolButton::setFrame(const gfx::Rect& frame) {
    ui::Button::setFrame(frame);
    makeDotsViewIfNeeded();
}

void PXToolButton::setIsMore(bool more) {
    isMore_ = more;
    if (dotsView_) dotsView_->setHidden(!more);
}

void PXToolButton::setSelected(bool selected) {
    ui::Button::setSelected(selected);
    if (dotsView_) dotsView_->setSelected(selected);
}

void PXToolButton::layoutSubviews() {
    // The base layout runs first, so the frames set here win over its placement of the picture
    // view.
    ui::Button::layoutSubviews();
    const Placement place = placement();
    if (dotsView_) {
        bringSubviewToFront(dotsView_);
        dotsView_->setFrame(place.dots);
    }
    imageView()->setFrame(place.image);
}
