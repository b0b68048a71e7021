#pragma once

#include "platform/gfx/Color.h"

namespace ui {

// Views use the drawing layer's colour: straight RGBA doubles.
using Colour = gfx::Color;

} // namespace ui
