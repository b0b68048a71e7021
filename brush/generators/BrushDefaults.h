#pragma once

// The brush defaults a configure pass writes: eight parameter values in a
// fixed order, and the weight where the pass sets one; the medium flags are
// left to the pass.

#include <optional>

class WDBrush;

struct BrushDefaults {
    float intensity;
    float angle;
    float spacing;
    float rotationalScatter;
    float positionalScatter;
    float angleDynamics;
    float weightDynamics;
    float intensityDynamics;
    std::optional<float> weight = std::nullopt;
};

void applyBrushDefaults(WDBrush& brush, const BrushDefaults& defaults);
