#pragma once

// The cubic segment from one node to the next: the first node's anchor and
// out handle, the second node's in handle and anchor.

#include "geometry/BezierSegmentPoints.h"
#include "geometry/WDBezierNode.h"
#include "platform/gfx/Path.h"

[[nodiscard]] inline BezierSegmentPoints segmentBetween(const WDBezierNode& a,
                                                        const WDBezierNode& b) {
    return {a.anchorPoint()->CGPoint(), a.outPoint()->CGPoint(), b.inPoint()->CGPoint(),
            b.anchorPoint()->CGPoint()};
}

// A segment is drawn as a curve when either of its handles is present,
// otherwise as a line.
inline void appendSegment(gfx::Path& path, const WDBezierNode& a, const WDBezierNode& b) {
    if (a.hasOutPoint() || b.hasInPoint())
        path.curveTo(a.outPoint()->CGPoint(), b.inPoint()->CGPoint(), b.anchorPoint()->CGPoint());
    else
        path.lineTo(b.anchorPoint()->CGPoint());
}
