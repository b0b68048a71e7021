#pragma once

#include "platform/ui/DrawList.h"

#include <array>
#include <vector>

namespace ui {

// The pixels of a box less a hole inside it, as at most four boxes: the
// rows above and below the hole across the whole width, and the pieces
// left and right of it.
struct PixelBands {
    std::array<PixelBox, 4> boxes;
    int count = 0;
};
[[nodiscard]] PixelBands bandsAround(const PixelBox& reach, const PixelBox& hole);

// Notes as the hole of a quad the largest box in the middle of its reach
// that a later opaque quad hides (one hidden along a whole side is trimmed
// by cullHiddenDraws already), when it is big enough to pay for drawing
// the quad as the bands around it: a tile's shadow, say, is then drawn only
// where it shows past the tile. Run after cullHiddenDraws; the picture stays
// the same to the last bit.
void punchHiddenHoles(std::vector<DrawItem>& items);

} // namespace ui
