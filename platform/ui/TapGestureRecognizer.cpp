/*
 * Recognizes a run of taps, each with exactly the required number of fingers. Each touch's start
 * is kept in root coordinates, and the gesture fails when a finger strays too far, too many
 * fingers come down, or a tap begins too far from the first. When every finger has lifted, a
 * finished tap is counted; the last one needed recognizes, otherwise a timer fails the gesture
 * unless touchesBegan cancels it first.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/TouchDispatcher.h"

namespace ui {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    cancelTimer();
    // The peak finger count within one tap, so lifting one finger and adding another still counts
    // both.
    mostTouches_ = std::max(mostTouches_, numberOfTouches());
    if (mostTouches_ > size_t(touchesRequired_)) return setState(GestureState::Failed);
    for (const auto& t : touches) {
        starts_[t.get()] = t->rootLocation();
        // Set by the first touch of the first tap and cleared only by reset, so every later tap is
        // measured against that spot.
        if (!firstTapLocation_) firstTapLocation_ = t->rootLocation();
        if (firstTapLocation_->distanceTo(t->rootLocation()) > TouchDispatcher::kMultiTapDistance) {
            return setState(GestureState::Failed);
        }
    }
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (const auto& t : touches) {
        auto start = starts_.find(t.get());
        if (start != starts_.end() &&
            start->second.distanceTo(t->rootLocation()) > kAllowableMovement) {
            return setState(GestureState::Failed);
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // The tap is complete when every finger of it has lifted.
    size_t stillDown = 0;
    for (const auto& t : this->touches()) {
        if (!t->isEnded()) ++stillDown;
    }
    if (stillDown > 0) return;
    // With two fingers required, a tap made with one fails here.
    if (mostTouches_ != size_t(touchesRequired_)) return setState(GestureState::Failed);
    mostTouches_ = 0;
    if (++tapsDone_ >= taps_) return setState(GestureRecognized);
    // The lifted touches' starts are dropped before the next tap.
    starts_.clear();
    startTimer(kMaximumTapInterval, [this] { setState(GestureState::Failed); });
}

void TapGestureRecognizer::reset() {
    tapsDone_ = 0;
    mostTouches_ = 0;
    firstTapLocation_.reset();
    starts_.clear();
}

} // namespace ui
