#pragma once

// Vector drawing into a plane through platform/gfx: a grey bitmap context
// whose white is full coverage.

#include "platform/gfx/Context.h"
#include "tools/resgen/Field.h"

#include <functional>

namespace resgen {

using DrawFunction = std::function<void(gfx::Context&)>;

// A width × height plane, black, with `draw` run on a grey bitmap context
// over it (y up, origin at the bottom-left; colours become their grey).
[[nodiscard]] Field drawn(int width, int height, const DrawFunction& draw);

// The same, for a tile: the drawing is repeated at the eight neighbouring
// tile offsets as well, so that whatever crosses an edge comes back on the
// opposite edge and the tile repeats without a seam.
[[nodiscard]] Field drawnTileable(int width, int height, const DrawFunction& draw);

} // namespace resgen
