#pragma once

// What the freehand tool asks of the painting for the fill buckets: a fill
// mask at the end of the touch, turned into the painting's fill texture, and
// the commit of that texture into the active layer.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>

class WDBrush;
class WDColor;
class WDPainting;

// The two colour fills and the erasing fill build a mask instead of
// committing the painted stroke.
[[nodiscard]] bool isFillBrushType(int32_t type);

// Asks the painting for the mask the active state's fill type calls for, at
// the point (document pixels), with the brush's size value as strength, and
// makes it the painting's fill texture, cut to a visible selection area.
// Answers the filled rectangle rounded outward to whole pixels, or the zero
// rectangle when nothing was filled (the fill texture is then none).
gfx::Rect prepareFillStroke(WDPainting& painting, gfx::Point point, const WDBrush& brush);

// Commits the fill texture into the active layer (undoable): the colour
// fills in the colour, the erasing fill clears through it. Answers whether
// anything was committed.
bool commitFillStroke(WDPainting& painting, int32_t type, const gfx::Rect& bounds,
                      const std::shared_ptr<WDColor>& color);
