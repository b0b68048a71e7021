/*
 * Builds the step pad's buttons and gestures and turns touches into WDPlaceAdjustResult values for
 * the delegate. Every recognizer, timer and delayed block holds only a weak pointer, so none of
 * them keeps the pad alive. A touch goes through hitTypeAt, which picks and dims a button, then
 * through send, which drops the result when no delegate is alive; restoreAlphaLater undims the
 * buttons after kUndimDelay. A hold sends state 1, then state 2 from a repeating timer or, past a
 * 20 point drag, from the drag distance; flips send only state 3 on release. setPair and
 * setNeedReset add the optional buttons, and updateUIs lays them out.
 */
#include "canvas/WDPlaceStepAdjustmentView.h"

#include "base/BundleImage.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/sys/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace {

// At 0.05 s a hold sends 20 repeats a second, with the value rising by one each time, so it reads
// 20 after one second.
constexpr double kRepeatInterval = 0.05;
constexpr double kUndimDelay = 0.2;
constexpr float kDragThreshold = 20;

std::shared_ptr<ui::ImageView> buttonView(const char* image, const gfx::Rect& frame) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(bundleImageNamed(image));
    return view;
}

bool isFlip(int32_t type) {
    return type == WDPlaceStepAdjustmentView::HorizFlip ||
           type == WDPlaceStepAdjustmentView::VerticalFlip;
}

} // namespace

// Each cell is a third of the frame width. Only the arrows exist at this point, and create must
// add them as subviews and attach the gestures, since restoreAlphaLater and longPressBegan need
// shared ownership through shared_from_this.
WDPlaceStepAdjustmentView::WDPlaceStepAdjustmentView(const gfx::Rect& frame) : ui::View(frame) {
    const double c = frame.width() / 3;
    left_ = buttonView("step_left", {0, c, c, c});
    up_ = buttonView("step_up", {c, 0, c, c});
    right_ = buttonView("step_right", {2 * c, c, c, c});
    down_ = buttonView("step_down", {c, 2 * c, c, c});
}

WDPlaceStepAdjustmentView::~WDPlaceStepAdjustmentView() { stopTimer(); }

std::shared_ptr<WDPlaceStepAdjustmentView>
WDPlaceStepAdjustmentView::create(const gfx::Rect& frame) {
    auto pad = std::make_shared<WDPlaceStepAdjustmentView>(frame);
    for (const auto& arrow : {pad->left_, pad->up_, pad->right_, pad->down_})
        pad->addSubview(arrow);
    std::weak_ptr<WDPlaceStepAdjustmentView> weak = pad;
    pad->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            if (self && g.state() == ui::GestureRecognized)
                self->tapView(g.locationInView(self.get()));
        }));
    pad->addGestureRecognizer(
        std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            if (!self) return;
            // Pan locations are taken in the superview, so moving the pad does not move the
            // reference point. The pad's center follows the finger: began at (100, 100) with
            // center (50, 50), a finger at (110, 95) gives center (60, 45).
            const auto parent = self->superview();
            const auto location = g.locationInView(parent.get());
            if (g.state() == ui::GestureState::Began) {
                self->panBeginPoint_ = location;
                self->panBeginCenter_ = self->center();
            } else {
                self->setCenter({self->panBeginCenter_.x + location.x - self->panBeginPoint_.x,
                                 self->panBeginCenter_.y + location.y - self->panBeginPoint_.y});
            }
        }));
    pad->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            if (!self) return;
            // Cancelled ends a hold the same way Ended does.
            switch (g.state()) {
            case ui::GestureState::Began:
                self->longPressBegan(g.locationInView(self.get()));
                break;
            case ui::GestureState::Changed:
                self->longPressChanged(g.locationInView(self.get()));
                break;
            case ui::GestureState::Ended:
            case ui::GestureState::Cancelled:
                self->longPressEnded();
                break;
            default:
                break;
            }
        }));
    return pad;
}

// Nothing happens when flag already equals on. New pair views start at the origin as squares a
// third of the height, until updateUIs, which runs on both paths, places them.
void WDPlaceStepAdjustmentView::setPair(bool& flag, bool on, std::shared_ptr<ui::ImageView>& first,
                                        std::shared_ptr<ui::ImageView>& second,
                                        const char* firstImage, const char* secondImage) {
    if (flag == on) return;
    flag = on;
    if (on) {
        const double side = bounds().height() / 3;
        first = buttonView(firstImage, {0, 0, side, side});
        second = buttonView(secondImage, {0, 0, side, side});
        addSubview(first);
        addSubview(second);
    } else {
        first->removeFromSuperview();
        second->removeFromSuperview();
        first.reset();
        second.reset();
    }
    updateUIs();
}

void WDPlaceStepAdjustmentView::setNeedRotate(bool on) {
    setPair(needRotate_, on, rotateLeft_, rotateRight_, "rotate_left", "rotate_right");
}

void WDPlaceStepAdjustmentView::setNeedScale(bool on) {
    setPair(needScale_, on, scaleDown_, scaleUp_, "scale_down", "scale_up");
}

void WDPlaceStepAdjustmentView::setNeedFlip(bool on) {
    setPair(needFlip_, on, horizFlip_, verticalFlip_, "horiz_flip", "vertical_flip");
}

// Unlike the pairs, the reset button is framed at the center here, and updateUIs is not run.
void WDPlaceStepAdjustmentView::setNeedReset(bool on) {
    if (needReset_ == on) return;
    needReset_ = on;
    if (on) {
        const double h = bounds().height(), w = bounds().width(), side = h / 3;
        reset_ = buttonView("scale_reset", {(w - side) / 2, (h - side) / 2, side, side});
        addSubview(reset_);
    } else {
        reset_->removeFromSuperview();
        reset_.reset();
    }
}

// The cell b is a third of the height, and the width is 5 cells with any pair or 3 without, kept
// about the same center. For example, height 90 gives b 30 and width 150, with arrows around x 75
// and pair columns at x 0 and 120.
void WDPlaceStepAdjustmentView::updateUIs() {
    const double h = bounds().height();
    const double b = h / 3;
    const double w = anyPair() ? 5 * b : 3 * b;
    const gfx::Point keep = center();
    setBounds({0, 0, w, h});
    setCenter(keep);
    const double cx = w / 2, cy = h / 2;
    left_->setFrame({cx - 1.5 * b, cy - 0.5 * b, b, b});
    up_->setFrame({cx - 0.5 * b, cy - 1.5 * b, b, b});
    right_->setFrame({cx + 0.5 * b, cy - 0.5 * b, b, b});
    down_->setFrame({cx - 0.5 * b, cy + 0.5 * b, b, b});
    if (reset_) reset_->setFrame({(w - b) / 2, (h - b) / 2, b, b});

    const double top = cy - 1.5 * b, middle = cy - 0.5 * b, bottom = cy + 0.5 * b;
    auto place = [&](const std::shared_ptr<ui::ImageView>& first,
                     const std::shared_ptr<ui::ImageView>& second, double y) {
        first->setFrame({cx - 2.5 * b, y, b, b});
        second->setFrame({cx + 1.5 * b, y, b, b});
    };
    // Three pairs fill the top, middle and bottom rows, two pairs use top and bottom, and a single
    // pair sits in the middle. With rotate and one other pair, the other takes the bottom.
    const int pairs = int(needRotate_) + int(needScale_) + int(needFlip_);
    if (pairs == 3) {
        place(rotateLeft_, rotateRight_, top);
        place(horizFlip_, verticalFlip_, middle);
        place(scaleDown_, scaleUp_, bottom);
    } else if (pairs == 2) {
        if (needRotate_) {
            place(rotateLeft_, rotateRight_, top);
            if (needScale_) place(scaleDown_, scaleUp_, bottom);
            if (needFlip_) place(horizFlip_, verticalFlip_, bottom);
        } else {
            place(scaleDown_, scaleUp_, top);
            place(horizFlip_, verticalFlip_, bottom);
        }
    } else if (pairs == 1) {
        if (needRotate_) place(rotateLeft_, rotateRight_, middle);
        if (needScale_) place(scaleDown_, scaleUp_, middle);
        if (needFlip_) place(horizFlip_, verticalFlip_, middle);
    }
}

std::shared_ptr<ui::ImageView> WDPlaceStepAdjustmentView::buttonOfType(int32_t type) const {
    switch (type) {
    case Left:
        return left_;
    case Up:
        return up_;
    case Right:
        return right_;
    case Down:
        return down_;
    case RotateLeft:
        return rotateLeft_;
    case RotateRight:
        return rotateRight_;
    case ScaleDown:
        return scaleDown_;
    case ScaleUp:
        return scaleUp_;
    case HorizFlip:
        return horizFlip_;
    case VerticalFlip:
        return verticalFlip_;
    case Reset:
        return reset_;
    default:
        return nullptr;
    }
}

// The arrow area is the whole pad without pairs, or else the strip between the side columns.
// Inside it, reset wins first; otherwise the angle from the center, turned by 45 degrees, picks an
// arrow, so corners also map to arrows.
int32_t WDPlaceStepAdjustmentView::hitTypeAt(gfx::Point p) {
    const double h = bounds().height(), w = bounds().width();
    const double b = static_cast<float>(h / 3);
    int32_t type = None;
    if (!anyPair() || (b < p.x && p.x < w - b)) {
        if (reset_ && reset_->frame().contains(p)) {
            type = Reset;
        } else {
            const double pi = std::numbers::pi;
            // With y pointing down: right of center gives theta pi/4, so Right; below gives 3pi/4,
            // so Down; above gives -pi/4, so Up; left gives 5pi/4, wrapped to -3pi/4, so Left.
            double theta = std::atan2(p.y - h / 2, p.x - w / 2) + pi / 4;
            if (theta > pi) theta -= 2 * pi;
            if (theta >= 0)
                type = theta < pi / 2 ? Right : Down;
            else
                type = theta >= -pi / 2 ? Up : Left;
        }
    } else {
        // In the side columns, the first pair button containing the point wins; a point on no pair
        // button gives None.
        for (int32_t candidate :
             {RotateLeft, RotateRight, ScaleDown, ScaleUp, HorizFlip, VerticalFlip}) {
            const auto button = buttonOfType(candidate);
            if (button && button->frame().contains(p)) {
                type = candidate;
                break;
            }
        }
    }
    // None dims nothing; restoreAlphaLater undims later.
    if (const auto button = buttonOfType(type)) button->setAlpha(0.5);
    return type;
}

void WDPlaceStepAdjustmentView::send(int32_t state, int32_t type, double value) {
    auto d = delegate();
    if (!d) return;
    WDPlaceAdjustResult result;
    result.state = state;
    result.type = type;
    result.value = value;
    d->placeAdjustWithResult(result);
}

void WDPlaceStepAdjustmentView::restoreAlphaLater() {
    std::weak_ptr<WDPlaceStepAdjustmentView> weak =
        std::static_pointer_cast<WDPlaceStepAdjustmentView>(shared_from_this());
    sys::Queue::main().after(kUndimDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Every present button is undimmed, not only the one that was hit.
        for (int32_t type = Left; type <= Reset; ++type)
            if (const auto button = self->buttonOfType(type)) button->setAlpha(1);
    });
}

void WDPlaceStepAdjustmentView::tapView(gfx::Point p) {
    send(0, hitTypeAt(p), 1);
    restoreAlphaLater();
}

// A double tap sends a larger step: 19 for arrows, 89 for rotation, 4 for scale, and 1 for
// anything else.
void WDPlaceStepAdjustmentView::doubleTapView(gfx::Point p) {
    const int32_t type = hitTypeAt(p);
    double value = 1;
    if (type >= Left && type <= Down) value = 19;
    if (type == RotateLeft || type == RotateRight) value = 89;
    if (type == ScaleDown || type == ScaleUp) value = 4;
    send(0, type, value);
    restoreAlphaLater();
}

void WDPlaceStepAdjustmentView::stopTimer() {
    if (longPressTimer_) longPressTimer_->invalidate();
    longPressTimer_.reset();
}

void WDPlaceStepAdjustmentView::longPressBegan(gfx::Point p) {
    longPressMoved_ = false;
    longPressBegin_ = p;
    longPressValue_ = 0;
    longPressAdjustType_ = hitTypeAt(p);
    // A flip press sends nothing on begin and starts no timer; its only result is state 3 at the
    // end.
    if (isFlip(longPressAdjustType_)) return;
    send(1, longPressAdjustType_, 0);
    stopTimer();
    std::weak_ptr<WDPlaceStepAdjustmentView> weak =
        std::static_pointer_cast<WDPlaceStepAdjustmentView>(shared_from_this());
    // Each tick raises longPressValue_ by one and posts state 2 with the type and value captured
    // at that tick.
    longPressTimer_ = sys::Timer::scheduled(kRepeatInterval, true, [weak](sys::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        self->longPressValue_ += 1;
        const int32_t type = self->longPressAdjustType_;
        const double value = self->longPressValue_;
        // Delivered after whatever is already queued on the main queue.
        sys::Queue::main().async([weak, type, value] {
            if (auto pad = weak.lock()) pad->send(2, type, value);
        });
    });
}

void WDPlaceStepAdjustmentView::longPressChanged(gfx::Point p) {
    if (isFlip(longPressAdjustType_)) return;
    float distance = std::hypot(static_cast<float>(p.x - longPressBegin_.x),
                                static_cast<float>(p.y - longPressBegin_.y));
    if (std::isnan(distance)) distance = 0;
    // Once past 20 points, the hold becomes a drag for good: the timer stops, and every later move
    // sends the distance from the press point, even after the finger comes back within 20.
    if (distance > kDragThreshold || longPressMoved_) {
        longPressMoved_ = true;
        stopTimer();
        send(2, longPressAdjustType_, distance);
    }
}

void WDPlaceStepAdjustmentView::longPressEnded() {
    // The type returns to None after a flip is reported, so isFlip tests false until the next
    // press.
    if (isFlip(longPressAdjustType_)) send(3, longPressAdjustType_, 0);
    stopTimer();
    longPressAdjustType_ = None;
    restoreAlphaLater();
}
