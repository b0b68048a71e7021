#pragma once

// Turns sampled points into a few smooth nodes that stay within a given
// deviation of them.

#include "geometry/WDNodeList.h"
#include "platform/gfx/Geometry.h"

#include <memory>
#include <vector>

class FitBezierCurve {
public:
    // The threshold bounds the squared distance of every point from the
    // fitted curve; a negative one counts as 0. Nodes carry pressure 0.
    static std::shared_ptr<WDNodeList> fitWithCGPoints(const std::vector<gfx::Point>& points,
                                                       double errorThreshold);
};
