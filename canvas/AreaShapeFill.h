#pragma once

// Fills a selection shape inside a quad into the painting's scratch texture
// (cleared first) and answers the filled rectangle in document pixels. The
// quad is (B, C1, E, C2): the drag's start, the view-aligned corners and its
// end. Rectangles and squares fill the quad, circles and ellipses the
// ellipse inscribed in it, triangles and hexagons the regular figure
// inscribed in it. This stands in for the painting's own quad fill.

#include "platform/gfx/Geometry.h"

#include <array>
#include <cstdint>

class WDPainting;

gfx::Rect strokeAreaWithQuad(WDPainting& painting, int32_t type,
                             const std::array<gfx::Point, 4>& quad);
