/*
 * A switch whose size is fixed at kSize: the constructor and setFrame keep only the origin they
 * are given. A touch that ends inside flips the switch and sends a value-changed event, while
 * setOn repaints without sending anything. The switch draws as a pill-shaped track with a round
 * knob at one end.
 */
#include "platform/ui/Switch.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Touch.h"

namespace ui {

Switch::Switch(const gfx::Rect& frame) : Control({frame.origin, kSize}) { setOpaque(false); }

// Only the origin of the given frame is used.
void Switch::setFrame(const gfx::Rect& frame) { Control::setFrame({frame.origin, kSize}); }

void Switch::setOn(bool on) {
    // Setting the same state does not trigger a repaint.
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColour(const Colour& colour) {
    onTint_ = colour;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const Touch* touch, const Event* event) {
    // A touch lifted outside the switch, or no touch at all, leaves it unchanged.
    if (!touch || !isTouchPointInside(touch->locationInView(this))) return;
    setOn(!on_);
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void Switch::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const double h = b.height();
    gfx::Path track;
    track.addRoundedRect(b, h / 2);
    context.setFillColor(on_ ? onTint_ : Colour::grey(0.88));
    context.fillPath(track);
    // The knob is inset by 2 points: at height 31 it is 27 across, sitting at minX+2 when off and
    // at maxX-29 when on.
    const double d = h - 4;
    const double x = on_ ? b.maxX() - 2 - d : b.minX() + 2;
    const gfx::Path knob = gfx::Path::ellipse({x, b.minY() + 2, d, d});
    context.setFillColor(isEnabled() ? Colour::white() : Colour::grey(0.95));
    context.fillPath(knob);
}

} // namespace ui
