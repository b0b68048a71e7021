#pragma once

// The arithmetic of the oil, clay and smudge media, apart from GL: how an
// oil stroke is cut into stretches, how a stretch tapers and which exemplar
// records it spans, how a point is found on an exemplar by arc length, how
// picked-up colour mixes into the brush, and the smudge buffer's size and
// squares. The painting's media operations draw with these.

#include "geometry/WDPath.h"
#include "platform/gfx/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class PXOilSegment;

namespace OilMedia {

// ---- Oil and clay stroke cutting ----

// The turn between two key angles, |b − a| reduced to 0..π.
[[nodiscard]] double turn(double a, double b);
// Key indexes where the stroke turns by 2 radians or more, at least two keys
// from the start and from the previous corner.
[[nodiscard]] std::vector<int64_t> corners(const WDStrokeNumbers& angles);
// The position of the first smooth point equal to the key point, if any.
[[nodiscard]] std::optional<int64_t> smoothIndexOfKey(const WDPath& path, int64_t key);

// One call of the stretch drawing.
struct Stretch {
    int64_t keycount = 0;
    int64_t smoothfrom = 0;
    int64_t smoothto = 0;
    bool transi = false;
    bool incorner = false;
    bool outcorner = false;
    bool active = false;
    bool update = false;
    friend bool operator==(const Stretch&, const Stretch&) = default;
};

// Cuts the segment's collected keys at corners and into chunks of 14 keys,
// draws every stretch with `draw` and the still open tail last, dropping
// what was drawn from the segment. `fullChunk` adds the one smooth point
// more that devices outside the phone family draw at a chunk's end.
// Answers the union of the drawn rectangles, made integral.
gfx::Rect cut(PXOilSegment& segment, bool fullChunk,
              const std::function<gfx::Rect(const Stretch&)>& draw,
              const std::function<void()>& updateStroke);

// ---- One stretch ----

// The sizes of smooth stamps f..t; within one size of a corner end the size
// follows a circle, z √(q (2 − q)).
[[nodiscard]] WDStrokeNumbers taperedSizes(const WDPath& path, int64_t f, int64_t t, bool incorner,
                                           bool outcorner);

// The exemplar record ranges O..P (in-stroke) and D..E (out-stroke), each
// relative to its exemplar's first record.
struct Ranges {
    int64_t inFrom = 0, inTo = 0, outFrom = 0, outTo = 0;
    bool inRepaired = false, outRepaired = false; // "trans error 1!" / "trans error 2!"
};
[[nodiscard]] Ranges ranges(int64_t inStart, int64_t keycount, int64_t inCount, int64_t outStart,
                            int64_t outCount, bool blending);
// The out-stroke range of an ending clay stroke.
[[nodiscard]] std::pair<int64_t, int64_t> endRange(int64_t outCount, int64_t endCrop);

// In-stroke weights of n samples (the out-stroke's are 1 − each).
[[nodiscard]] WDStrokeNumbers inWeights(int64_t n, bool blending);

// The point at fraction p of the arc length of one side (0 left, 1 spine,
// 2 right) of records r..s. Reads stay within first..last (clamped and
// logged); r ≥ s, or a target never reached, gives record r's left point.
[[nodiscard]] gfx::Point strokePoint(const float* records, int64_t first, int64_t last, int side,
                                     int64_t r, int64_t s, double p);

// ---- Colour ----

using RGBA = std::array<float, 4>; // the same as the stroke colours of the brush uniforms

// The "color" of the oil programs: (L* clamped to 0..100, a*, b*, alpha).
[[nodiscard]] RGBA labColor(const RGBA& paint);

// The oil colour after picking up sample S (none when there was none yet).
[[nodiscard]] std::optional<RGBA> pickUp(const std::optional<RGBA>& oil, const RGBA& sample);
// The brush colour: the paint colour mixed with the oil colour (as the dip
// brush mixes it) when the oil colour is not transparent; else the paint
// colour as it is.
[[nodiscard]] RGBA mixedBrushColor(const RGBA& paint, const std::optional<RGBA>& oil,
                                   float brushAlpha);

// ---- The pen stroke's taper ----

// Raises the first and last eight key sizes toward the weight-limited end
// sizes. Answers how many keys to draw now; clears the flags it used.
[[nodiscard]] int64_t penTaper(WDStrokeNumbers& sizes, double weight, bool& isStart, bool& isEnd);

// ---- Smudge ----

// 0 reads as 200, below 20 as 20, odd as the next even number.
[[nodiscard]] uint32_t smudgeSize(uint32_t stored);
// The canvas square a smudge stamp reads and mixes back.
[[nodiscard]] gfx::Rect smudgeSquare(const gfx::Point& point, double size, double spacing);
// The smudge amount after one piece.
[[nodiscard]] float smudgeAmount(float amount, bool starting);

// The corners (min x, min y), (max x, min y), (min x, max y), (max x, max y)
// of a stamp's square of the given size, turned by the angle about its point.
[[nodiscard]] std::array<gfx::Point, 4> turnedSquare(const gfx::Point& point, double size,
                                                     double angle);

} // namespace OilMedia
