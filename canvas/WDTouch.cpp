/*
 * Builds a touch record and refreshes it. Each query re-reads the platform touch's location in the
 * remembered view, or its timestamp, stores it as the last value, and compares it with the values
 * stored at creation or at the latest reset.
 */
#include "canvas/WDTouch.h"

std::shared_ptr<WDTouch> WDTouch::touch(std::shared_ptr<ui::Touch> touch,
                                        const std::shared_ptr<ui::View>& view) {
    auto record = std::make_shared<WDTouch>();
    // The view is held weakly. Once it is released, location() passes a null view to the platform
    // touch.
    record->view_ = view ? view : touch->view();
    record->touch_ = std::move(touch);
    // The location is read only after touch_ is set, since location() dereferences it.
    record->beginPoint_ = record->lastPoint_ = record->location();
    record->beginTimestamp_ = record->lastTimestamp_ = record->touch_->timestamp();
    return record;
}

gfx::Point WDTouch::location() const {
    const auto view = view_.lock();
    return touch_->locationInView(view.get());
}

bool WDTouch::isTouchOutOfSlop() {
    lastPoint_ = location();
    // Strictly greater: with the default slop of 20, a touch exactly 20 points from where it began
    // is still inside the slop.
    return lastPoint_.distanceTo(beginPoint_) > touchSlop_;
}

bool WDTouch::isMoved() {
    lastPoint_ = location();
    return lastPoint_ != beginPoint_;
}

bool WDTouch::isTimeOutOfSlop() {
    lastTimestamp_ = touch_->timestamp();
    return lastTimestamp_ - beginTimestamp_ > timeSlop_;
}

void WDTouch::reset() {
    beginPoint_ = lastPoint_ = location();
    beginTimestamp_ = lastTimestamp_ = touch_->timestamp();
}

void WDTouch::update() {
    lastPoint_ = location();
    lastTimestamp_ = touch_->timestamp();
}

gfx::Point WDTouch::currentPoint() {
    lastPoint_ = location();
    return lastPoint_;
}
