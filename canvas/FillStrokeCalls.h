#pragma once

// What the freehand tool asks of the painting for the fill buckets: a fill
// mask at the end of the touch, turned into the painting's fill texture, and
// the commit of that texture into the active layer.

#include "engine/FillStrokes.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>

class WDBrush;
class WDColor;
class WDPainting;

// The mask of the active state's fill type at the point (document pixels),
// with the brush's size value as strength (see makeFillMask).
gfx::Rect prepareFillStroke(WDPainting& painting, gfx::Point point, const WDBrush& brush);

// Commits the fill texture into the active layer (undoable): the colour
// fills in the colour, the erasing fill clears through it. Answers whether
// anything was committed.
bool commitFillStroke(WDPainting& painting, int32_t type, const gfx::Rect& bounds,
                      const std::shared_ptr<WDColor>& color);
