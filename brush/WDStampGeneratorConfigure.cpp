// The configure passes: a medium's default parameter values written into a
// brush. Values go through the parameters, so each is clamped to its range
// and each change is reported by the brush.

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"

#include <optional>

namespace {

struct PassValues {
    float intensity;
    float angle;
    float spacing;
    float rotationalScatter;
    float positionalScatter;
    float angleDynamics;
    float weightDynamics;
    float intensityDynamics;
    std::optional<float> weight;
};

void applyPass(WDBrush& brush, const PassValues& values) {
    brush.intensity()->setValue(values.intensity);
    brush.angle()->setValue(values.angle);
    brush.spacing()->setValue(values.spacing);
    brush.rotationalScatter()->setValue(values.rotationalScatter);
    brush.positionalScatter()->setValue(values.positionalScatter);
    brush.angleDynamics()->setValue(values.angleDynamics);
    brush.weightDynamics()->setValue(values.weightDynamics);
    brush.intensityDynamics()->setValue(values.intensityDynamics);
    if (values.weight) brush.weight()->setValue(*values.weight);
}

} // namespace

void WDStampGenerator::configureBrush(WDBrush& brush) {
    applyPass(brush, {1, 0, 0, 0, 0, 0, 0, 0, std::nullopt});
    brush.setIsWetBrush(false);
    brush.setIsShuiCaiBrush(false);
    brush.setIsNoiseBrush(false);
}

void WDStampGenerator::configureWetBrush(WDBrush& brush) {
    applyPass(brush, {1, 0, 0.1f, 0.4f, 0.15f, 0, 0, 1, 80});
    brush.setIsWetBrush(true);
}

void WDStampGenerator::configureWetScreenBrush(WDBrush& brush) {
    applyPass(brush, {1, 0, 0, 1, 0, 0, 0, 1, 100});
    brush.setIsWetBrush(true);
}

void WDStampGenerator::configureNoiseBrush(WDBrush& brush) {
    applyPass(brush, {1, 0, 0, 1, 0, 0, 0, 1, 100});
    brush.setIsNoiseBrush(true);
}
