#pragma once

// The fast PNG writing: rows filtered with the Sub filter and deflated at
// level 1 in bands of rows on several threads at once, each band ending on
// a byte boundary (a sync flush) so that the bands joined make one zlib
// stream, each band in its own IDAT chunk. Any PNG reader reads the file as
// the one libpng writes at the same settings.

#include "platform/gfx/Bitmap.h"
#include "platform/sys/Error.h"

#include <cstdint>
#include <vector>

namespace gfx {

// Premultiplied to straight colour, rounded to nearest. For any valid
// premultiplied pixel, premultiplying the result again gives the pixel back.
void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width);

// An RGBA8 bitmap (premultiplied; written straight) or a Grey8 one, not
// empty. Fails with the encoder's message.
[[nodiscard]] sys::Expected<std::vector<uint8_t>> encodePNGInBands(const Bitmap& bitmap);

} // namespace gfx
