#pragma once

// The brush defaults a built-in generator writes in its configure pass:
// eight parameter values in a fixed order; the weight and the medium flags
// are left alone.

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
};

void applyBrushDefaults(WDBrush& brush, const BrushDefaults& defaults);
