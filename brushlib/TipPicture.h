#pragma once

// The picture a generator's strokes lay as their tip. The painting stamps a
// generator's named images, not its drawn stamp, whenever it names them: the
// first is the tip, and when it is missing the second takes its place.

#include "platform/gfx/Image.h"

#include <cstddef>

class WDStampGenerator;

// The named image at `first` (0 or 1), else the other of the first two; none
// when the generator names no image that loads.
[[nodiscard]] gfx::ImagePtr tipPicture(const WDStampGenerator& generator, size_t first = 0);
