#pragma once

// The subpaths the pen tool draws whole (pen types 9 to 15): a rectangle,
// square, circle, ellipse, triangle, hexagon or line from the drag's start
// B and end E, in document coordinates (y up). Every node has pressure 0;
// every shape is closed by the caller.

#include "geometry/WDBezierNode.h"
#include "platform/gfx/Geometry.h"

#include <memory>
#include <vector>

namespace PenShapes {

enum Type {
    Rectangle = 9,
    Square = 10,
    Circle = 11,
    Ellipse = 12,
    Triangle = 13,
    Hexagon = 14,
    Line = 15,
};

using Nodes = std::vector<std::shared_ptr<WDBezierNode>>;

// c1 and c2 are the document points of the view points (E.x, B.y) and
// (B.x, E.y): the rectangle and the ellipse follow the view's axes.
[[nodiscard]] Nodes shapeNodes(int type, gfx::Point b, gfx::Point e, gfx::Point c1, gfx::Point c2);

// A drag narrower or lower than 5 pixels in the view creates nothing (so a
// perfectly horizontal or vertical drag creates nothing).
[[nodiscard]] bool isTooSmall(gfx::Point viewB, gfx::Point viewE, double screenScale);

// Smooth handles for a closed four-node shape: along the neighbours'
// direction, 0.275 of their distance.
void applyFourNodeHandles(Nodes& nodes);

} // namespace PenShapes
