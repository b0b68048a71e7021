#pragma once

// Where the main screen's ruler goes when it is dragged by a pan: it stays
// centred on the part of its line that lies on the screen, and the motion
// along the line becomes the shift of its tick scale.

#include "platform/gfx/Geometry.h"

struct RulerPanPlacement {
    gfx::Point center;
    double moveDistance = 0;
};

// `rotation` is the ruler's angle in radians, `dragged` the centre the finger
// asks for (start centre plus the pan), `start` the centre when the pan
// began, `area` the screen's size.
[[nodiscard]] RulerPanPlacement rulerPanPlacement(double rotation, gfx::Point dragged,
                                                  gfx::Point start, gfx::Size area);
