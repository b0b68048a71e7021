#pragma once

// The illustrations' one palette (tools/illustration/Palette.h) under the
// generator's own names, for its glyphs and stickers.

#include "tools/illustration/Palette.h"

namespace resgen {

using illustration::Paint;
namespace palette = illustration::palette;

} // namespace resgen
