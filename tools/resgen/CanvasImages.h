#pragma once

// The canvas's own images: the eight pieces of the sheet's drop shadow, the
// drawing tools' icons and the brush-size preview.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

void addCanvasImages(std::vector<Resource>& all);

} // namespace resgen
