#pragma once

// Internal to the view toolkit: where a popover goes.

#include "platform/gfx/Geometry.h"

namespace ui {

struct PopoverPlacement {
    gfx::Rect frame;          // the popover with its arrow, in the area's coordinates
    gfx::Rect contentFrame;   // the content, in the popover's coordinates
    unsigned arrow = 0;       // a PopoverArrowDirection
    double arrowPosition = 0; // the arrow tip along its edge, in the popover's coordinates
};

// Places content of a size next to an anchor within an area: the first of the
// permitted directions (up, down, left, right) with room, else the one with
// the most room, the content shrunk to fit. When even that side cannot hold
// half the content, the content goes over the anchor, centred in the area,
// with no arrow (PopoverArrowDirectionUnknown).
[[nodiscard]] PopoverPlacement placePopover(const gfx::Rect& anchor, gfx::Size contentSize,
                                            const gfx::Rect& area, unsigned permitted);

} // namespace ui
