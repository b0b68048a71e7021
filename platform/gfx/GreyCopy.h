#pragma once

#include "platform/gfx/Bitmap.h"

namespace gfx {

// A Grey8 copy: (76 R + 150 G + 29 B) / 255 of each RGBA8 pixel, taken from
// the stored premultiplied bytes (so a translucent pixel reads as it shows
// over black). Grey8 is copied as it is; Alpha8 gives its alpha values.
[[nodiscard]] Bitmap greyCopy(const Bitmap& source);

} // namespace gfx
