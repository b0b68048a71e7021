#pragma once

// The main screen's button pictures: the six top buttons ("ctl_…"), the
// tool bar's brush, eraser, smudge and ruler buttons in their off and on
// looks and the colour fill modes' off and on looks.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

[[nodiscard]] std::vector<Resource> toolBarResources();

} // namespace resgen
