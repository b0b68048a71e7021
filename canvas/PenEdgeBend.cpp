/*
 * Moves a cubic Bézier edge's four control points by delta, each weighted by its Bernstein term at
 * t, with selected anchors pinned.
 */
#include "canvas/PenEdgeBend.h"

PenEdgeBend::Result PenEdgeBend::bent(float t, gfx::Point delta, bool leftSelected,
                                      bool rightSelected) const {
    const float a = 1 - t;
    const float leftEnd = a * a * a;
    // A pinned anchor's weight passes to its handle: at t = 0.5 the handle gets 0.375 + 0.125 =
    // 0.5.
    const float leftHandle = 3 * a * a * t + (leftSelected ? leftEnd : 0);
    const float rightEnd = t * t * t;
    const float rightHandle = 3 * a * t * t + (rightSelected ? rightEnd : 0);
    auto moved = [&](gfx::Point p, float weight) { return p + delta * double(weight); };
    return {leftSelected ? leftAnchor : moved(leftAnchor, leftEnd), moved(leftOut, leftHandle),
            moved(rightIn, rightHandle),
            rightSelected ? rightAnchor : moved(rightAnchor, rightEnd)};
}
