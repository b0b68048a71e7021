#include "platform/ui/LongPressGestureRecognizer.h"

#include <algorithm>

namespace ui {

bool LongPressGestureRecognizer::heldUntilTimeBy(const TouchSet& touches) const {
    return heldUntil_ && std::any_of(touches.begin(), touches.end(), [this](const auto& t) {
               return t->timestamp() >= *heldUntil_;
           });
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    double latest = 0;
    for (const auto& t : touches) {
        starts_[t.get()] = t->rootLocation();
        latest = std::max(latest, t->timestamp());
    }
    if (state() != GestureState::Possible) return;
    if (numberOfTouches() > size_t(touchesRequired_)) return setState(GestureState::Failed);
    if (numberOfTouches() == size_t(touchesRequired_)) {
        heldUntil_ = latest + minimumDuration_;
        // The clock's turn comes a whole time after the press is heard,
        // never before its time by the touches' clock.
        startTimer(minimumDuration_, [this] {
            if (state() == GestureState::Possible) setState(GestureState::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    if (state() == GestureState::Possible) {
        if (!heldUntilTimeBy(touches)) {
            for (const auto& t : touches) {
                auto start = starts_.find(t.get());
                if (start != starts_.end() &&
                    start->second.distanceTo(t->rootLocation()) > allowableMovement_) {
                    return setState(GestureState::Failed);
                }
            }
            return;
        }
        // The fingers stayed still until the time was up; this move came
        // after it.
        setState(GestureState::Began);
        if (state() != GestureState::Began) return;
    }
    setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    if (state() == GestureState::Possible) {
        if (heldUntilTimeBy(touches)) setState(GestureState::Began);
        // Lifted early, or refused: nothing is left to wait for.
        if (state() != GestureState::Began) return setState(GestureState::Failed);
    }
    setState(GestureState::Ended);
}

} // namespace ui
