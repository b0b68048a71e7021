#pragma once

namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Progress (0 to 1) along a curve at a fraction (0 to 1) of its duration.
[[nodiscard]] double curveProgress(AnimationCurve curve, double fraction);

// How a block animation runs besides its duration and delay.
struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool autoreverse = false;
    // How many times the animation runs; values of 1 or less run it once.
    double repeatCount = 0;
    bool allowUserInteraction = false;
};

} // namespace ui
