#pragma once

// The outline shapes the area tool drags out (rectangle, square, circle,
// ellipse, triangle, hexagon), as the vertices the painting draws into the
// live-stroke texture and the rectangle it answers for them.
//
// Points are document pixels, y up. Turns are counter-clockwise for positive
// angles in that space.

#include "platform/gfx/Geometry.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <vector>

struct AreaShape {
    // Area pen types of the active state.
    static constexpr int32_t kFreehand = 8;
    static constexpr int32_t kRectangle = 9;
    static constexpr int32_t kSquare = 10;
    static constexpr int32_t kCircle = 11;
    static constexpr int32_t kEllipse = 12;
    static constexpr int32_t kTriangle = 13;
    static constexpr int32_t kHexagon = 14;

    // The shape for the pen type from the drag's four corners: start, next
    // corner, current point, remaining corner. Nothing to draw (and the zero
    // rectangle) for freehand and for 0.
    static AreaShape forPenType(int32_t penType, const std::array<gfx::Point, 4>& quad);

    // Drawing order.
    std::vector<gfx::Point> vertices;
    GLenum primitive = GL_TRIANGLE_STRIP;
    // The circle and the ellipse fill the ellipse inscribed in their quad, from
    // corner coordinates (-1, -1), (1, -1), (-1, 1), (1, 1); the others are
    // flat white.
    bool inscribedEllipse = false;
    // What the drawing answers: the quad's integral bounds for the rectangle
    // and the ellipse; the shape's own bounds, not made integral, otherwise.
    gfx::Rect rect;
};
