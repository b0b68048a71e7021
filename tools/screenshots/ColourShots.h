#pragma once

// The colour tools' pictures: the palette on a pad and on a phone, the full
// picker on a pad and on a phone in landscape, and the compact picker.

#include "tools/screenshots/Shot.h"

#include <vector>

[[nodiscard]] std::vector<Shot> colourShots();
