/*
 * Draws and tracks a horizontal slider. The value is held within minimum and maximum; thumbRect
 * places the thumb linearly along the width left over after its diameter, and valueForThumbCentre
 * maps an x position back through the same line. Tracking begins only near the thumb and records
 * the finger's offset from the thumb's centre, so the thumb does not jump under the finger. A
 * continuous slider reports each change while dragged; any other reports once when the touch ends,
 * if the value moved.
 */
#include "platform/ui/Slider.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kTrackHeight = 2;
// Extra room around the thumb that still grabs it.
constexpr double kGrabMargin = 10;
} // namespace

Slider::Slider(const gfx::Rect& frame) : Control(frame) { setOpaque(false); }

// The std::max keeps std::clamp's lower bound no greater than its upper bound even if the range is
// ever inverted.
void Slider::clampValue() { value_ = std::clamp(value_, minimum_, std::max(minimum_, maximum_)); }

void Slider::setValue(double value) {
    const double old = value_;
    value_ = value;
    clampValue();
    // Repaints only when clamping leaves a different value.
    if (value_ != old) setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum) {
    minimum_ = minimum;
    // Raising the minimum past the maximum drags the maximum along: with the range 0 to 1, setting
    // the minimum to 5 leaves the range 5 to 5 and the value 5.
    if (maximum_ < minimum_) maximum_ = minimum_;
    clampValue();
    setNeedsDisplay();
}

void Slider::setMaximumValue(double maximum) {
    maximum_ = maximum;
    if (minimum_ > maximum_) minimum_ = maximum_;
    clampValue();
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColour(const Colour& colour) {
    minimumTint_ = colour;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColour(const Colour& colour) {
    maximumTint_ = colour;
    setNeedsDisplay();
}

void Slider::setThumbTintColour(const Colour& colour) {
    thumbTint_ = colour;
    setNeedsDisplay();
}

gfx::Rect Slider::trackRect() const {
    const gfx::Rect b = bounds();
    return {b.minX(), b.midY() - kTrackHeight / 2, b.width(), kTrackHeight};
}

gfx::Rect Slider::thumbRect() const {
    const gfx::Rect b = bounds();
    // The thumb shrinks to fit a small frame: a slider 20 points high gets a 20-point thumb.
    const double d = std::min(kThumbSize, std::min(b.width(), b.height()));
    const double span = b.width() - d;
    const double range = maximum_ - minimum_;
    // An empty range puts the thumb at the left end. For example, width 200 gives span 172, and
    // value 0.5 in 0 to 1 puts the thumb's left edge 86 points in, with its centre at 100.
    const double t = range > 0 ? (value_ - minimum_) / range : 0;
    return {b.minX() + span * t, b.midY() - d / 2, d, d};
}

double Slider::valueForThumbCentre(double x) const {
    const gfx::Rect b = bounds();
    const double d = thumbRect().width();
    const double span = b.width() - d;
    // When the frame is no wider than the thumb, the thumb cannot travel, so every position maps
    // to the minimum.
    if (!(span > 0)) return minimum_;
    // This is the inverse of thumbRect: the centre lies at minX plus d/2 plus span times t,
    // clamped so a finger past either end gives that end's value.
    const double t = std::clamp((x - b.minX() - d / 2) / span, 0.0, 1.0);
    return minimum_ + t * (maximum_ - minimum_);
}

bool Slider::beginTrackingWithTouch(const Touch& touch, const Event*) {
    const gfx::Point p = touch.locationInView(this);
    // The grab area is the thumb grown by 10 points on every side; a touch outside it does not
    // start tracking.
    const gfx::Rect grab = thumbRect().insetBy(-kGrabMargin, -kGrabMargin);
    if (!grab.contains(p)) return false;
    // Added back to the finger's x in continueTrackingWithTouch, so the thumb keeps the same
    // offset from the finger that it had when grabbed.
    grabOffset_ = thumbRect().midX() - p.x;
    changedWhileTracking_ = false;
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event* event) {
    const double old = value_;
    setValue(valueForThumbCentre(touch.locationInView(this).x + grabOffset_));
    // Only a real change counts, so dragging past an end, where the value stays clamped, sends
    // nothing.
    if (value_ != old) {
        changedWhileTracking_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEventValueChanged, event);
    }
    return true;
}

void Slider::endTrackingWithTouch(const Touch*, const Event* event) {
    if (changedWhileTracking_ && !continuous_)
        sendActionsForControlEvents(ControlEventValueChanged, event);
    // Cleared so the next touch starts fresh.
    changedWhileTracking_ = false;
}

void Slider::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect track = trackRect();
    const gfx::Rect thumb = thumbRect();
    context.setFillColor(minimumTint_);
    // The minimum tint runs from the track's start to the thumb's centre, and the maximum tint
    // runs from there to the track's end.
    context.fillRect({track.minX(), track.minY(), thumb.midX() - track.minX(), track.height()});
    context.setFillColor(maximumTint_);
    context.fillRect({thumb.midX(), track.minY(), track.maxX() - thumb.midX(), track.height()});
    const gfx::Rect knob = thumb.insetBy(1, 1);
    const gfx::Path circle = gfx::Path::ellipse(knob);
    // A disabled slider draws its thumb in light grey instead of its tint.
    context.setFillColor(isEnabled() ? thumbTint_ : Colour::grey(0.9));
    context.fillPath(circle);
    context.setStrokeColor(Colour::grey(0.6));
    context.setLineWidth(0.5);
    context.strokePath(circle);
}

} // namespace ui
