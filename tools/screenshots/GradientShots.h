#pragma once

// The gradient tool's pictures: the overlay on a pad, its strip beside the
// painting's frame, and on a phone with a square painting, the strip
// stacked above the frame with the picker open on a colour stop.

#include "tools/screenshots/Shot.h"

#include <vector>

[[nodiscard]] std::vector<Shot> gradientShots();
