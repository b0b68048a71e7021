#pragma once

// The sample photos "nature1.jpg" … "nature8.jpg", 1600 × 1200 JPEG: eight
// landscapes drawn from the landscape pieces (meadow, mountains and lake,
// beach, sunset, forest, flower field, winter, night), flat fills with
// ink outlines.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

inline constexpr double kPhotoWidth = 1600;
inline constexpr double kPhotoHeight = 1200;

[[nodiscard]] std::vector<Resource> naturePhotoResources();

} // namespace resgen
