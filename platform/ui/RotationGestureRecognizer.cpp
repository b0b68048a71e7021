/*
 * Reports how far two touches have turned since they went down. Each move measures the angle of
 * the line from the first touch to the second and unwraps it against the last rotation. Once the
 * turn passes kHysteresis, the recognizer moves from Possible to Began, then Changed. Velocity
 * comes from the event timestamps.
 */
#include "platform/ui/RotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace ui {

double RotationGestureRecognizer::angle() const {
    const auto& t = touches();
    if (t.size() < 2) return 0;
    const gfx::Point v = t[1]->rootLocation() - t[0]->rootLocation();
    return std::atan2(v.y, v.x);
}

void RotationGestureRecognizer::setRotation(double radians) {
    rotation_ = radians;
    // startAngle_ is rebased so the next move continues from the given rotation instead of
    // jumping.
    startAngle_ = angle() - radians;
}

void RotationGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (numberOfTouches() == 2 && state() == GestureState::Possible) {
        startAngle_ = angle();
        lastTime_ = event.timestamp();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (numberOfTouches() < 2) return;
    // Unwrap so that a turn through ±π keeps counting.
    double r = angle() - startAngle_;
    // Example: rotation_ 3.0 and raw r −3.1 differ by −6.1, below −π, so r becomes about 3.18.
    while (r - rotation_ > std::numbers::pi)
        r -= 2 * std::numbers::pi;
    while (r - rotation_ < -std::numbers::pi)
        r += 2 * std::numbers::pi;
    if (state() == GestureState::Possible && std::abs(r) < kHysteresis) return;
    const double dt = event.timestamp() - lastTime_;
    velocity_ = dt > 0 ? (r - rotation_) / dt : 0;
    rotation_ = r;
    lastTime_ = event.timestamp();
    setState(state() == GestureState::Possible ? GestureState::Began : GestureState::Changed);
}

void RotationGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    size_t left = 0;
    for (const auto& t : touches())
        left += t->isEnded() ? 0 : 1;
    // The gesture lasts while at least two touches are still down. Ending while still Possible
    // means it never passed the hysteresis, so it fails.
    if (left >= 2) return;
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void RotationGestureRecognizer::reset() { startAngle_ = rotation_ = velocity_ = 0; }

} // namespace ui
