#pragma once

// The main screen's button pictures: the six top buttons ("ctl_…"), the
// tool bar's brush, eraser, smudge and ruler buttons in their off and on
// looks, the colour fill modes' off and on looks, and the first sticker,
// which also stands on the shape button.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

[[nodiscard]] std::vector<Resource> toolBarResources();

} // namespace resgen
