#pragma once

// Internal to the view toolkit: the pictures of the bar buttons that show a
// symbol instead of a title.

#include "platform/gfx/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Colour.h"

namespace ui {

// The glyph of a system item in a colour, at the main screen's scale;
// nullptr for the items that show a title or nothing.
[[nodiscard]] gfx::ImagePtr systemBarGlyph(BarButtonSystemItem item, const Colour& colour);

} // namespace ui
