// The configure passes: a medium's default parameter values written into a
// brush. Values go through the parameters, so each is clamped to its range
// and each change is reported by the brush.

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/BrushDefaults.h"

void WDStampGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {1, 0, 0, 0, 0, 0, 0, 0});
    brush.setIsWetBrush(false);
    brush.setIsShuiCaiBrush(false);
    brush.setIsNoiseBrush(false);
}

void WDStampGenerator::configureWetBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {1, 0, 0.1f, 0.4f, 0.15f, 0, 0, 1, 80});
    brush.setIsWetBrush(true);
}

void WDStampGenerator::configureWetScreenBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {1, 0, 0, 1, 0, 0, 0, 1, 100});
    brush.setIsWetBrush(true);
}

void WDStampGenerator::configureNoiseBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {1, 0, 0, 1, 0, 0, 0, 1, 100});
    brush.setIsNoiseBrush(true);
}
