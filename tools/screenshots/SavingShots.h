#pragma once

// Saving and sharing for a person to look at, each drawn in a process of
// its own after a fresh start: the in-screen gallery of a small library
// (gallery-pad.png), the new-painting size chooser (sizes-phone.png) and
// the share panel over a painting (share-pad.png).

#include "tools/screenshots/Shot.h"

#include <vector>

[[nodiscard]] std::vector<Shot> savingShots();
