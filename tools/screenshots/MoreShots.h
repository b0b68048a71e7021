#pragma once

// The more menu open on a pad (more-pad.png), the settings screen on a
// phone (settings-phone.png) and a floating reference picture on a pad
// (reference-pad.png), each after a fresh start.

#include "tools/screenshots/Shot.h"

#include <vector>

[[nodiscard]] std::vector<Shot> moreShots();
