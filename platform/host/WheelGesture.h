#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/TouchDispatcher.h"

#include <optional>
#include <vector>

namespace host {

// Turns scroll-wheel and trackpad scrolling into two synthesized fingers
// around the pointer, so the touch routing sees an ordinary pinch (vertical
// scrolling) or rotation (horizontal scrolling). The fingers go down at the
// first scroll, move with each one and lift once scrolling has paused.
class WheelGesture {
public:
    // The fingers start this far apart.
    static constexpr double kStartSpread = 100;
    // One wheel notch scales by this factor, or turns by this angle.
    static constexpr double kScalePerNotch = 1.1;
    static constexpr double kRadiansPerNotch = 0.087266462599716474; // 5 degrees
    // A pause this long ends the gesture.
    static constexpr double kIdleEnd = 0.25;
    // Identifiers of the two fingers, apart from those of real input.
    static constexpr uint64_t kFirstFinger = uint64_t(1) << 62;

    // A scroll of `notches` at the pointer; positive vertical notches
    // spread the fingers, positive horizontal ones turn them clockwise.
    // Answers the touch changes to dispatch.
    [[nodiscard]] std::vector<ui::RawTouch> scroll(gfx::Point pointer, double vertical,
                                                   double horizontal, double timestamp);
    // The touches that end a gesture in progress (after the pause, or before
    // other input); none when there is none.
    [[nodiscard]] std::vector<ui::RawTouch> end(double timestamp);
    [[nodiscard]] bool isActive() const { return centre_.has_value(); }
    // When the gesture should end if no scroll comes first.
    [[nodiscard]] std::optional<double> endDeadline() const;

private:
    [[nodiscard]] std::vector<ui::RawTouch> fingers(ui::TouchPhase phase, double timestamp) const;

    std::optional<gfx::Point> centre_;
    double scale_ = 1;
    double angle_ = 0;
    double lastScroll_ = 0;
};

} // namespace host
