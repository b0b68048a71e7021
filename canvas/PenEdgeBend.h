#pragma once

// Bending an edge of a pen subpath (pen type 6): the point of the edge at
// curve parameter t follows the finger. The drag Δ is shared among the four
// control points by their cubic Bernstein weights at t; a selected end node
// is held in place and its share goes to its handle.

#include "platform/gfx/Geometry.h"

struct PenEdgeBend {
    // The edge as it was when the bend began.
    gfx::Point leftAnchor, leftOut, rightIn, rightAnchor;

    struct Result {
        gfx::Point leftAnchor, leftOut, rightIn, rightAnchor;
    };

    [[nodiscard]] Result bent(float t, gfx::Point delta, bool leftSelected,
                              bool rightSelected) const;
};
