/*
 * Drives the records of animated view properties. Each PropertyAnimation maps a clock time to a
 * curved progress between its `from` value and the model value. When it ends, it tells its shared
 * AnimationGroup, which runs its completion once, after the last member has ended. The interpolate
 * overloads blend each kind of animated value. Transforms are split into translation, rotation,
 * scale and shear, blended part by part, and rebuilt.
 */
#include "platform/ui/PropertyAnimation.h"

#include <cmath>
#include <numbers>

namespace ui {

// One removed animation makes the whole group report false. Pending falls by one per ended record,
// and PropertyAnimation::end calls this at most once per record.
void AnimationGroup::animationEnded(bool finishedNormally) {
    if (!finishedNormally) finished = false;
    --pending;
    completeIfDone();
}

// Nothing happens while the block is still collecting, while any animation is pending, or once the
// completion has run. The completion is moved into a local before it is called, so the group no
// longer holds it or what it captures.
void AnimationGroup::completeIfDone() {
    if (collecting || pending > 0 || completed) return;
    completed = true;
    if (completion) {
        auto done = std::move(completion);
        done(finished);
    }
}

// One cycle is the duration, doubled by autoreverse; a repeat count below 1 counts as 1. Example:
// duration 0.5, autoreverse, repeatCount 3 gives 0.5 × 2 × 3 = 3 s.
double PropertyAnimation::activeDuration() const {
    const double cycle = duration * (options.autoreverse ? 2 : 1);
    return cycle * std::max(1.0, options.repeatCount);
}

std::optional<double> PropertyAnimation::progressAt(double now) const {
    if (ended) return std::nullopt;
    // During the delay before `begin`, the value sits at progress 0.
    if (now < begin) return 0.0;
    const double elapsed = now - begin;
    // A zero or negative duration counts as over at once, which also keeps the division below away
    // from zero.
    if (elapsed >= activeDuration() || duration <= 0) return std::nullopt;
    // Within an autoreverse cycle the phase runs from 0 to 2, and values past 1 are mirrored back.
    // Example: duration 1, elapsed 1.6 gives fmod 1.6 and phase 1.6, which becomes 0.4.
    double phase = std::fmod(elapsed, duration * (options.autoreverse ? 2 : 1)) / duration;
    if (phase > 1) phase = 2 - phase;
    return curveProgress(options.curve, phase);
}

void PropertyAnimation::end(bool finishedNormally) {
    // The `ended` flag keeps a second end from decrementing the group's pending count again.
    if (ended) return;
    ended = true;
    if (group) group->animationEnded(finishedNormally);
}

gfx::Point interpolate(gfx::Point a, gfx::Point b, double t) { return a + (b - a) * t; }

double interpolate(double a, double b, double t) { return a + (b - a) * t; }

gfx::Rect interpolate(const gfx::Rect& a, const gfx::Rect& b, double t) {
    return {
        interpolate(a.origin, b.origin, t),
        {interpolate(a.size.width, b.size.width, t), interpolate(a.size.height, b.size.height, t)}};
}

Colour interpolate(const Colour& a, const Colour& b, double t) {
    return {interpolate(a.red, b.red, t), interpolate(a.green, b.green, t),
            interpolate(a.blue, b.blue, t), interpolate(a.alpha, b.alpha, t)};
}

namespace {

struct Decomposed {
    double tx, ty, angle, sx, sy, shear;
};

// Gives the x scale as the length of the first column and the angle as that column's direction.
// The y scale is the determinant over sx, so a reflection gives a negative sy. Shear is the
// columns' dot product over det. If sx is 0, the length of the second column is used instead; if
// det is 0, the shear is 0.
Decomposed decompose(const gfx::AffineTransform& m) {
    Decomposed d{m.tx, m.ty, 0, 0, 0, 0};
    d.sx = std::hypot(m.a, m.b);
    d.angle = std::atan2(m.b, m.a);
    const double det = m.a * m.d - m.b * m.c;
    d.sy = d.sx != 0 ? det / d.sx : std::hypot(m.c, m.d);
    d.shear = det != 0 ? (m.a * m.c + m.b * m.d) / det : 0;
    return d;
}

gfx::AffineTransform compose(const Decomposed& d) {
    // scale, then shear, then rotation, then translation
    const gfx::AffineTransform shear{1, 0, d.shear, 1, 0, 0};
    return gfx::AffineTransform::scale(d.sx, d.sy)
        .concat(shear)
        .concat(gfx::AffineTransform::rotation(d.angle))
        .concat(gfx::AffineTransform::translation(d.tx, d.ty));
}

} // namespace

gfx::AffineTransform interpolate(const gfx::AffineTransform& a, const gfx::AffineTransform& b,
                                 double t) {
    // The end values are returned as given rather than rebuilt, so no rounding from decompose and
    // compose reaches them.
    if (t <= 0) return a;
    if (t >= 1) return b;
    const Decomposed da = decompose(a), db = decompose(b);
    // Example: angles 170° and −170° give a turn of −340°, which becomes +20°, so the blend passes
    // through 180° rather than 0°.
    double turn = db.angle - da.angle;
    // The short way round.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    return compose({interpolate(da.tx, db.tx, t), interpolate(da.ty, db.ty, t), da.angle + turn * t,
                    interpolate(da.sx, db.sx, t), interpolate(da.sy, db.sy, t),
                    interpolate(da.shear, db.shear, t)});
}

} // namespace ui
