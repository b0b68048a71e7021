/*
 * Measures a pinch as the distance between the first two touches divided by that distance when the
 * second finger landed. The velocity is the change in scale per second between moves.
 */
#include "platform/ui/PinchGestureRecognizer.h"

namespace ui {

double PinchGestureRecognizer::spread() const {
    const auto& t = touches();
    return t.size() < 2 ? 0 : t[0]->rootLocation().distanceTo(t[1]->rootLocation());
}

void PinchGestureRecognizer::setScale(double scale) {
    if (!(scale > 0)) return;
    scale_ = scale;
    // Rebases the start so the current spread reads as the given scale: a spread of 200 at scale 2
    // makes the start 100. A non-positive or NaN scale is ignored.
    if (spread() > 0) startSpread_ = spread() / scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (numberOfTouches() == 2 && state() == GestureState::Possible) {
        startSpread_ = spread();
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (numberOfTouches() < 2 || startSpread_ <= 0) return;
    const double d = spread();
    if (state() == GestureState::Possible && std::abs(d - startSpread_) < kHysteresis) return;
    const double scale = d / startSpread_;
    const double dt = event.timestamp() - lastTime_;
    // A scale going from 1.0 to 1.2 in 0.1 seconds gives a velocity of 2 per second.
    velocity_ = dt > 0 ? (scale - scale_) / dt : 0;
    scale_ = scale;
    lastTime_ = event.timestamp();
    setState(state() == GestureState::Possible ? GestureState::Began : GestureState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    size_t left = 0;
    for (const auto& t : touches())
        left += t->isEnded() ? 0 : 1;
    // Once fewer than two fingers remain, the pinch ends, or fails if it never began.
    if (left >= 2) return;
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void PinchGestureRecognizer::reset() {
    startSpread_ = 0;
    scale_ = 1;
    velocity_ = 0;
}

} // namespace ui
