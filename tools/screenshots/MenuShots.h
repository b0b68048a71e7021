#pragma once

// The menus and panels of selections, pen paths, lasso cuts and effects,
// and the single-row bar design: the selection menu with its mode row, the
// pen-path menu with its grid, the scissor bar, the filters panel on a pad
// and on a 320-wide phone, the single-row bar with its mask panel, and the
// brush bar.

#include "tools/screenshots/Shot.h"

#include <vector>

[[nodiscard]] std::vector<Shot> menuShots();
