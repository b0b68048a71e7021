#pragma once

#include "platform/ui/DrawList.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

// The frame pixels that can show any of `texels` (top row first) of the
// picture of width × height texels that `item` draws: exactly those they
// land on for a picture on whole pixels, else every pixel whose filtering
// may read one of them. Nothing when that cannot be told for sure.
[[nodiscard]] std::optional<PixelBox> pixelsShowingTexels(const DrawItem& item,
                                                          const gfx::AffineTransform& toPixels,
                                                          int width, int height,
                                                          const PixelBox& texels);

// The pixels in which a frame of the quads `now` can differ from one of the
// quads `before`, both recorded for the same target: every quad must be the
// same in all but the picture it shows, and `pictureChange(i)` answers the
// frame pixels in which the picture of quad i changed between the two.
// Nothing when anything else differs or a picture's change is not known.
[[nodiscard]] std::optional<PixelBox>
pixelsChangedBetween(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now,
                     const std::function<std::optional<PixelBox>(size_t)>& pictureChange);

} // namespace ui
