#pragma once

// Paper grains: tileable grey textures that the painting samples across the
// canvas, so they must repeat without seams.

#include "tools/resgen/Field.h"

namespace resgen {

// "grain-small-grey": fine paper tooth for the edge-and-grain treatment.
[[nodiscard]] Field paperGrain(int size);
// "grain-pencil": the tooth a grain pencil's graphite catches on, with the
// faint diagonal laid lines of drawing paper.
[[nodiscard]] Field pencilGrain(int size);

} // namespace resgen
