#pragma once

// Internal to the view toolkit: the record of one animated view property.

#include "platform/gfx/Geometry.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Colour.h"

#include <functional>
#include <memory>
#include <variant>

namespace ui {

// Everything one animation block started; its completion runs once, when the
// last of them has ended.
struct AnimationGroup {
    std::function<void(bool)> completion;
    int pending = 0;
    bool collecting = true; // the block's changes are still running
    bool finished = true;   // false once one of its animations was removed
    bool completed = false;

    void animationEnded(bool finishedNormally);
    void completeIfDone();
};

using AnimatedValue = std::variant<gfx::Point, gfx::Rect, gfx::AffineTransform, double, Colour>;

struct PropertyAnimation {
    int property = 0;
    AnimatedValue from;
    std::shared_ptr<AnimationGroup> group;
    double begin = 0; // clock time the motion starts, after the delay
    double duration = 0;
    AnimationOptions options;
    bool ended = false;

    [[nodiscard]] double activeDuration() const;
    // Progress from `from` (0) to the model value (1) at a clock time, with
    // the curve, autoreverse and repeats applied; nullopt once it is over.
    [[nodiscard]] std::optional<double> progressAt(double now) const;
    void end(bool finishedNormally);
};

[[nodiscard]] gfx::Point interpolate(gfx::Point a, gfx::Point b, double t);
[[nodiscard]] gfx::Rect interpolate(const gfx::Rect& a, const gfx::Rect& b, double t);
[[nodiscard]] double interpolate(double a, double b, double t);
[[nodiscard]] Colour interpolate(const Colour& a, const Colour& b, double t);
// Through translation, rotation and scale, so a turning view does not shear.
[[nodiscard]] gfx::AffineTransform interpolate(const gfx::AffineTransform& a,
                                               const gfx::AffineTransform& b, double t);

} // namespace ui
