#pragma once

// The first-run intro's three pictures, each a white card of 560 × 800
// shown at its own size: painting on a canvas ("Intro_1"), a painting's
// layers pulled apart ("Intro_2") and finished paintings going out to be
// shared ("Intro_3"). They hold no words, so the Chinese pages ("…_zh")
// show the same drawings.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

inline constexpr double kIntroWidth = 560;
inline constexpr double kIntroHeight = 800;

[[nodiscard]] std::vector<Resource> introResources();

} // namespace resgen
