/*
 * Places a button's image view and title label by a stored title type on every layout pass, after
 * the base button has placed them, so a known type overrides that placement and an unknown one
 * leaves it. The setters only store the type or the title insets and mark the layout dirty, and
 * the frames change in layoutSubviews. The factory runs attachViews right after construction, so
 * both views exist before any layout.
 */
#include "screens/TitleTypeButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

TitleTypeButton::TitleTypeButton(const gfx::Rect& frame, int titleType)
    : ui::Button(frame), titleType_(titleType) {}

void TitleTypeButton::attachViews() {
    // Asking for the views puts them into the tree.
    (void)imageView();
    titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
}

void TitleTypeButton::setTitleType(int type) {
    titleType_ = type;
    setNeedsLayout();
}

void TitleTypeButton::setTitleInsets(const gfx::EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void TitleTypeButton::layoutSubviews() {
    // The base pass runs first so that the placement below is the one that stands.
    ui::Button::layoutSubviews();
    placeByTitleType();
}

void TitleTypeButton::placeByTitleType() {
    if (titleType_ < 0 || titleType_ > 5) return;
    const gfx::Size size = titleType_ >= 4 ? bounds().size : frame().size;
    const double W = size.width, H = size.height;
    const gfx::EdgeInsets& ie = imageEdgeInsets();
    const gfx::Rect byImageInsets{ie.left, ie.top, W - ie.left - ie.right, H - ie.top - ie.bottom};
    const auto& image = imageView();
    const auto& title = titleLabel();

    switch (titleType_) {
    case 0:
        // With W = 100 the image is {20, 0, 60, 60} and the title {0, 65, 100, 35}; both depend
        // only on the width.
        image->setFrame({0.2 * W, 0, 0.6 * W, 0.6 * W});
        title->setFrame({0, 0.65 * W, W, 0.35 * W});
        title->setTextAlignment(gfx::TextAlignment::Center);
        break;
    case 1:
        image->setFrame({W - 0.65 * H, 0.2 * H, 0.6 * H, 0.6 * H});
        // Without an image the title takes the full width.
        title->setFrame(currentImage() ? gfx::Rect{0, 0, W - 0.6 * H, H} : gfx::Rect{0, 0, W, H});
        title->setTextAlignment(gfx::TextAlignment::Right);
        break;
    case 2: {
        image->setFrame(byImageInsets);
        const gfx::Rect placed = image->frame();
        // With insets left 4, top 4, bottom 4, right 160 on a 200 by 40 button, the image is {4,
        // 4, 36, 32} and x = 4 + 36 + 8 = 48, giving a title 152 wide.
        const double x = float(placed.minX() + placed.width() + 0.2 * H);
        // An image that fills the button pushes the title out past its edge.
        title->setFrame({x, 0, std::max(0.0, W - x), H});
        title->setTextAlignment(gfx::TextAlignment::Left);
        break;
    }
    case 3:
        image->setFrame({0.2 * W, 0.4 * H, 0.6 * W, 0.6 * W});
        title->setFrame({0, 0, W, 0.35 * H});
        title->setTextAlignment(gfx::TextAlignment::Center);
        break;
    default:
        image->setFrame(byImageInsets);
        title->setFrame({titleInsets_.left, titleInsets_.top,
                         W - titleInsets_.left - titleInsets_.right,
                         H - titleInsets_.top - titleInsets_.bottom});
        break;
    }
}
