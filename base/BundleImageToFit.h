#pragma once

// A bundle image for a place smaller than its pixels, decoded straight to
// the size it is shown there.

#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/Image.h"

#include <string_view>

// The image of that name (as bundleImageNamed finds it) no larger than
// `fit` pixels, with `scale`, that of the screen it is drawn on; nullptr
// when the name is refused, the file is missing or it does not decode.
[[nodiscard]] gfx::ImagePtr bundleImageToFit(std::string_view name, gfx::PixelSize fit,
                                             double scale);
