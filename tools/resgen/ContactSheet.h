#pragma once

// One picture of every generated image, for a person to look over: tips
// white on black, each pattern and grain repeated 2 × 2 so that a seam would
// show, each with its name.

#include "platform/gfx/Image.h"

namespace resgen {

[[nodiscard]] gfx::ImagePtr makeContactSheet();

} // namespace resgen
