#pragma once

// The vertical flip about a painting's centre: a pen path's fill rendered
// through it lands on the rows the path is drawn on.

#include "engine/WDPainting.h"
#include "platform/gfx/Geometry.h"

inline gfx::AffineTransform paintingFlip(const WDPainting& painting) {
    const gfx::Point centre = painting.bounds().center();
    return gfx::AffineTransform::identity()
        .translated(centre.x, centre.y)
        .scaled(1, -1)
        .translated(-centre.x, -centre.y);
}
