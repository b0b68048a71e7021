#pragma once

#include "platform/gfx/Bitmap.h"

#include <cstdint>

namespace gfx {

// The grey level of a colour: (76 R + 150 G + 29 B) / 255. Pure greys keep
// their value, since the weights add up to 255.
[[nodiscard]] constexpr uint8_t greyLevel(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint8_t>((76 * r + 150 * g + 29 * b) / 255);
}

// A Grey8 copy: (76 R + 150 G + 29 B) / 255 of each RGBA8 pixel, taken from
// the stored premultiplied bytes (so a translucent pixel reads as it shows
// over black). Grey8 is copied as it is; Alpha8 gives its alpha values.
[[nodiscard]] Bitmap greyCopy(const Bitmap& source);

} // namespace gfx
