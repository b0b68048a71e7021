#pragma once

// The fill buckets' two halves, shared by the freehand tool and by a replayed
// stroke record: the fill mask at a point, made into the painting's fill
// texture, and the commit of that texture into the active layer.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>

class WDBrush;
class WDColor;
class WDPainting;

// The two colour fills and the erasing fill build a mask instead of
// committing the painted stroke.
[[nodiscard]] bool isFillBrushType(int32_t type);

// Asks the painting for the mask the fill type calls for (1 the active
// layer's pixels, 2 the user layer's, any other the whole layer), at the
// point (document pixels), with the brush's size value as strength, and
// makes it the painting's fill texture, cut to a visible selection area.
// Answers the filled rectangle rounded outward to whole pixels, or the zero
// rectangle when nothing was filled (the fill texture is then none).
gfx::Rect makeFillMask(WDPainting& painting, gfx::Point point, const WDBrush& brush,
                       int32_t colorFillType);

// Commits the fill texture into the active layer: the colour fills in the
// colour (black when none), the erasing fill clears through it. Answers
// whether anything was committed.
bool commitFillMask(WDPainting& painting, int32_t type, const gfx::Rect& bounds,
                    const std::shared_ptr<WDColor>& color, bool undoable);
