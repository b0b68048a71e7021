#pragma once

#include "platform/gfx/Geometry.h"

// The smallest window the application lets a person make, in points: every
// screen lays itself out to show its controls whole at this size.
inline constexpr gfx::Size kMinimumWindowSize{800, 600};
