#pragma once

#include "platform/gfx/Bitmap.h"

namespace gfx {

// The bitmap turned clockwise by quarterTurns × 90 degrees (negative turns
// go anticlockwise, any count is taken modulo 4).
[[nodiscard]] Bitmap rotateQuarterTurns(const Bitmap& source, int quarterTurns);

} // namespace gfx
