#pragma once

// The brush bar's pictures "b_…": each brush of the catalogue as an object,
// standing upright with its tip down, 120 × 180, in the illustrations'
// palette with ink outlines; and the older brush rows' tool pictures
// ("Scrivlet.tool.…@3x") at the same size, a grey and a coloured one per
// tool.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

inline constexpr double kBrushPictureWidth = 120;
inline constexpr double kBrushPictureHeight = 180;

[[nodiscard]] std::vector<Resource> brushPictureResources();

} // namespace resgen
