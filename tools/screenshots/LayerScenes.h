#pragma once

// The layers panel for a person to look at, each drawn in a process of its
// own after a fresh start: the layers list with the settings sheet of one
// layer open (layers-pad.png), the pen-path list (paths-phone.png) and the
// selection list (selections-pad.png), each over a painting made for it.

#include "tools/screenshots/Shot.h"

#include <vector>

[[nodiscard]] std::vector<Shot> layerShots();
