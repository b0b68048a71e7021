#pragma once

// The smallest window, in points, in which every screen of the application
// lays out whole: the brush chooser keeps its group tabs, the sliders and
// the layers panel's toggle stay on screen. Measured on the pad layout the
// window runs as: below 650 points of height the brush chooser loses its
// group tabs; narrower than about 705 the top row cannot narrow its gaps
// enough to keep the layers toggle clear of the shown layers panel.

#include "platform/gfx/Geometry.h"

inline constexpr gfx::Size kMinimumWindowSize{720, 660};
