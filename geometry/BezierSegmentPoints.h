#pragma once

// The mathematics of one cubic segment between two nodes, on four plain
// points. Nothing here allocates: hit tests and stroke measuring call these
// for every touch and every stroke piece.

#include "platform/gfx/Geometry.h"

struct BezierSegmentPoints {
    gfx::Point start;     // anchor of the first node
    gfx::Point outHandle; // out handle of the first node
    gfx::Point inHandle;  // in handle of the second node
    gfx::Point end;       // anchor of the second node
};

// Both handles lie on the line through start and end (beyond the ends
// counts), or start and end coincide.
[[nodiscard]] bool bezierSegmentIsStraight(const BezierSegmentPoints& segment);
[[nodiscard]] gfx::Point bezierSegmentPointAtT(const BezierSegmentPoints& segment, float t);
[[nodiscard]] float bezierSegmentDerivativeLength(const BezierSegmentPoints& segment, double t);
// 24-point Gauss–Legendre quadrature of the derivative length.
[[nodiscard]] float bezierSegmentLength(const BezierSegmentPoints& segment);
[[nodiscard]] gfx::Point bezierSegmentSlopeAtT(const BezierSegmentPoints& segment, float t);
// Points from the first usable handle to the start, against the direction
// of travel.
[[nodiscard]] gfx::Point bezierSegmentStartSlope(const BezierSegmentPoints& segment);
// Points from the last usable handle to the end, along the direction of travel.
[[nodiscard]] gfx::Point bezierSegmentEndSlope(const BezierSegmentPoints& segment);
// 0 for a straight segment, otherwise a non-negative turning estimate per
// unit length near t.
[[nodiscard]] float bezierSegmentCurvatureAtT(const BezierSegmentPoints& segment, float t);
// De Casteljau; each half is written only when asked for. Answers the
// point at t.
gfx::Point bezierSegmentSplitAtT(const BezierSegmentPoints& segment, BezierSegmentPoints* left,
                                 BezierSegmentPoints* right, float t);
[[nodiscard]] gfx::Rect bezierSegmentControlBounds(const BezierSegmentPoints& segment);
// Whether the probe lies on the segment within the tolerance; on a hit the
// nearest point and its parameter are written when asked for.
bool bezierSegmentHitTest(const BezierSegmentPoints& segment, gfx::Point* nearest, float* t,
                          gfx::Point probe, float tolerance);
// The recursive worker: `range` is the span of the whole segment's
// parameter this piece covers; on a hit the piece's parameter × range is
// added to the accumulator.
bool bezierSegmentHitTestInRange(const BezierSegmentPoints& segment, gfx::Point* nearest,
                                 float* tAccumulator, gfx::Point probe, float tolerance,
                                 double range);
