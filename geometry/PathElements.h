#pragma once

// Walking and measuring a platform path element by element: its elements as
// objects, its subpaths, its approximate length and the point at a fraction
// of that length. Coordinates are the path's own.

#include "geometry/BezierElement.h"
#include "platform/gfx/Path.h"

#include <cstdint>
#include <vector>

[[nodiscard]] BezierElementList elements(const gfx::Path& path);
[[nodiscard]] std::vector<gfx::Path> subpaths(const gfx::Path& path);
[[nodiscard]] double pathLength(const gfx::Path& path);
// The point at fraction f of the length; (+∞, +∞) past the end. A path
// without elements answers (+∞, +∞).
[[nodiscard]] gfx::Point pointAtPercent(const gfx::Path& path, double f, gfx::Point* slope);
// Length of the elements i to j, both included; 0 unless i < j.
[[nodiscard]] double pathLengthFrom(const gfx::Path& path, int64_t i, int64_t j);
// The point at fraction f of the length of elements i to j. A path without
// elements answers (+∞, +∞).
[[nodiscard]] gfx::Point pointFromIndex(const gfx::Path& path, int64_t i, int64_t j, double f,
                                        gfx::Point* slope);
