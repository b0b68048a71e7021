#pragma once

// The transform overlay's pictures: the step pad's eleven buttons (arrows,
// turns, scales, flips and reset) and the pivot's "cursor".

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

[[nodiscard]] std::vector<Resource> stepPadResources();

} // namespace resgen
