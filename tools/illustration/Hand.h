#pragma once

// A pointing hand for the scenes that show a gesture: the index finger's
// pad on the point touched, the rest of the hand behind it, in the
// palette's flat fills with ink outlines; and the marks of the gesture
// round the touched point.

#include "platform/gfx/Context.h"

namespace illustration {

// The hand touching `tip`, its finger turned `angle` radians from pointing
// straight up (y down: positive turns clockwise), `size` times its natural
// size (a finger 46 units wide), outlined `outline` units wide.
void drawHand(gfx::Context& context, gfx::Point tip, double angle, double size, double outline);

// A press held: a ring round the point and three quarters of a wider one,
// as a timer that fills.
void drawLongPressMark(gfx::Context& context, gfx::Point at, double size = 1);

// Two taps: two rings, one inside the other.
void drawDoubleTapMark(gfx::Context& context, gfx::Point at, double size = 1);

} // namespace illustration
