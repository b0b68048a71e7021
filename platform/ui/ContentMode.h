#pragma once

#include "platform/gfx/Geometry.h"

namespace ui {

// How content of one size is placed in bounds of another.
enum class ContentMode {
    ScaleToFill = 0,     // stretched to the bounds
    ScaleAspectFit = 1,  // as large as fits whole, centred
    ScaleAspectFill = 2, // as small as covers the bounds, centred
    Center = 4,          // its own size, centred
};

// Where content of `contentSize` lands in `bounds` under `mode`. Empty
// content gives an empty rectangle at the bounds' centre.
[[nodiscard]] gfx::Rect contentModeRect(ContentMode mode, gfx::Size contentSize,
                                        const gfx::Rect& bounds);

} // namespace ui
