#pragma once

// The smallest window, in points, in which every screen of the application
// lays out whole: the brush chooser keeps its group tabs, the sliders stand
// on screen and the shown layers panel leaves every button of the top row
// and of the tool bar uncovered. Measured on the pad layout the window runs
// as. The width is what the tool bar needs: it keeps the size it was laid
// out with at the window's first size (1024 x 768), and narrower than about
// 708 it no longer fits beside the shown layers panel. The height keeps a
// margin over what the main screen needs (its sliders, about 520).

#include "platform/gfx/Geometry.h"

inline constexpr gfx::Size kMinimumWindowSize{720, 660};
