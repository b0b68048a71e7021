#pragma once

// The sticker pictures "sticker0" … "sticker135": die-cut stickers of one
// family at 512 × 512, the size the chooser's largest cells need. The first,
// a yellow star, also stands on the main screen's shape button.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

inline constexpr double kStickerSide = 512;

[[nodiscard]] std::vector<Resource> stickerResources();

} // namespace resgen
