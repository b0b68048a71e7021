/*
 * Drives two synthesized fingers through one gesture: scroll sets the centre at the first scroll
 * and reports Began then Moved touches, end reports Ended and clears the centre, and endDeadline
 * tells the caller when end is due.
 */
#include "platform/host/WheelGesture.h"

#include <algorithm>
#include <cmath>

namespace host {

std::vector<ui::RawTouch> WheelGesture::fingers(ui::TouchPhase phase, double timestamp) const {
    // Half the spread times scale_: at scale 1 each finger sits 50 from the centre, at (c.x ± 50,
    // c.y) when the angle is 0.
    const double half = kStartSpread * scale_ / 2;
    const gfx::Point offset{std::cos(angle_) * half, std::sin(angle_) * half};
    // Dereferenced unchecked, so this is only called while a gesture is active.
    const gfx::Point c = *centre_;
    return {
        {kFirstFinger, phase, c - offset, timestamp, ui::TouchType::Direct, 20},
        {kFirstFinger + 1, phase, c + offset, timestamp, ui::TouchType::Direct, 20},
    };
}

std::vector<ui::RawTouch> WheelGesture::scroll(gfx::Point pointer, double vertical,
                                               double horizontal, double timestamp) {
    // Non-finite notches are dropped before any state changes, so scale_ and angle_ stay finite.
    if (!std::isfinite(vertical) || !std::isfinite(horizontal)) return {};
    std::vector<ui::RawTouch> changes;
    if (!centre_) {
        centre_ = pointer;
        scale_ = 1;
        angle_ = 0;
        // On a first scroll the Began touches come before the Moved ones in the same answer.
        changes = fingers(ui::TouchPhase::Began, timestamp);
    }
    lastScroll_ = timestamp;
    // Kept within a range where the fingers neither meet nor leave any
    // screen: a long spin of the wheel cannot overflow.
    scale_ = std::clamp(scale_ * std::pow(kScalePerNotch, vertical), 0.05, 40.0);
    angle_ += horizontal * kRadiansPerNotch;
    for (const ui::RawTouch& t : fingers(ui::TouchPhase::Moved, timestamp))
        changes.push_back(t);
    return changes;
}

std::vector<ui::RawTouch> WheelGesture::end(double timestamp) {
    if (!centre_) return {};
    auto changes = fingers(ui::TouchPhase::Ended, timestamp);
    centre_.reset();
    return changes;
}

std::optional<double> WheelGesture::endDeadline() const {
    if (!centre_) return {};
    // Measured from the last scroll: a scroll at 3.0 gives 3.25.
    return lastScroll_ + kIdleEnd;
}

} // namespace host
