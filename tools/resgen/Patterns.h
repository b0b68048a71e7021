#pragma once

// The 48 colour patterns "pattern0" … "pattern47": tiles that repeat
// without seams, drawn from periodic functions and tile-wrapped shapes.

#include "platform/gfx/Bitmap.h"

namespace resgen {

inline constexpr int kPatternCount = 48;
inline constexpr int kPatternSize = 256;

// Pattern n (0 ≤ n < kPatternCount) as an opaque RGBA8 tile.
[[nodiscard]] gfx::Bitmap makePattern(int n);

} // namespace resgen
