/*
 * Builds a stop handle from an arrow view and an icon view and moves it in response to gestures.
 * create lays both out for the default direction 3 and wires pan and tap recognizers to panView
 * and tapView; setDirection lays them out again for another direction. Each drag step asks the
 * delegate for limits, moves the centre along one axis, resets the pan translation and reports
 * back.
 */
#include "screens/UIPositionButton.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/PArrow.h"
#include "screens/PIcon.h"

#include <algorithm>

UIPositionButton::UIPositionButton(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(ui::Colour::clear());
    setOpaque(false);
}

std::shared_ptr<UIPositionButton> UIPositionButton::create(const gfx::Rect& frame) {
    auto handle = std::make_shared<UIPositionButton>(frame);
    const double W = handle->bounds().width(), H = handle->bounds().height();
    // The arrow first, so that the icon lies over it.
    handle->arrow_ = std::make_shared<PArrow>(gfx::Rect{0, W / 2, W, H - W / 2});
    handle->addSubview(handle->arrow_);
    handle->icon_ = std::make_shared<PIcon>(gfx::Rect{0, 0, W, W});
    handle->addSubview(handle->icon_);

    // The handle owns its recognizers, so their actions hold it weakly; a strong capture would
    // keep the handle alive through its own recognizers.
    const std::weak_ptr<UIPositionButton> weak = handle;
    auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->panView(r);
    });
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    handle->addGestureRecognizer(pan);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->tapView(r);
    });
    handle->addGestureRecognizer(tap);
    return handle;
}

void UIPositionButton::setDirection(int32_t direction) {
    direction_ = direction;
    if (arrow_) arrow_->setDirection(direction);
    if (!icon_ || !arrow_) return;
    const double W = bounds().width(), H = bounds().height();
    switch (direction) {
    case 0:
        // For a 60 by 30 handle: icon {30, 0, 30, 30} and arrow {0, 0, 45, 30}, reaching under the
        // icon's left half.
        icon_->setFrame({W - H, 0, H, H});
        arrow_->setFrame({0, 0, W - H / 2, H});
        break;
    case 1:
        arrow_->setFrame({0, 0, W, H - W / 2});
        icon_->setFrame({0, H - W, W, W});
        break;
    case 2:
        icon_->setFrame({0, 0, H, H});
        arrow_->setFrame({H / 2, 0, W - H / 2, H});
        break;
    case 3:
        icon_->setFrame({0, 0, W, W});
        arrow_->setFrame({0, W / 2, W, H - W / 2});
        break;
    default:
        break;
    }
}

void UIPositionButton::setSelected(bool selected) {
    selected_ = selected;
    if (icon_) icon_->setSelected(selected);
}

void UIPositionButton::setIsColorBtn(bool isColorBtn) {
    isColorBtn_ = isColorBtn;
    if (icon_) icon_->setRound(isColorBtn);
}

void UIPositionButton::panView(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const auto owner = delegate();
    const gfx::Point limits = owner ? owner->positionWillChange(*this) : gfx::Point{0, 0};
    const bool limited = !(limits.x == 0 && limits.y == 0);
    const auto within = [&](double value) {
        // max keeps the upper bound no lower than the lower one, as std::clamp requires. With
        // limits (40, 300), a centre at 280 dragged by 50 stops at 300.
        return limited ? std::clamp(value, limits.x, std::max(limits.x, limits.y)) : value;
    };
    const auto parent = superview();
    const gfx::Point translation = pan.translationInView(parent.get());
    gfx::Point centre = center();
    // Directions 1 and 3 move along x, and 0 and 2 along y; any other direction leaves the centre
    // unchanged, yet the step is still reported.
    if (direction_ == 1 || direction_ == 3)
        centre.x = within(centre.x + translation.x);
    else if (direction_ == 0 || direction_ == 2)
        centre.y = within(centre.y + translation.y);
    setCenter(centre);
    // Resetting makes each step's translation relative to the previous step, not to the start of
    // the drag.
    pan.setTranslation({0, 0}, parent.get());
    if (owner) owner->positionDidUpdated(this);
}

void UIPositionButton::tapView(ui::GestureRecognizer& /*recognizer*/) {
    if (const auto owner = delegate()) owner->positionDidSelected(*this);
}
