/*
 * Writes a configure pass's values into the brush, one parameter after another in a fixed order.
 * The weight is written only when the pass supplies one.
 */
#include "brush/generators/BrushDefaults.h"

#include "brush/WDBrush.h"

void applyBrushDefaults(WDBrush& brush, const BrushDefaults& defaults) {
    brush.intensity()->setValue(defaults.intensity);
    brush.angle()->setValue(defaults.angle);
    brush.spacing()->setValue(defaults.spacing);
    brush.rotationalScatter()->setValue(defaults.rotationalScatter);
    brush.positionalScatter()->setValue(defaults.positionalScatter);
    brush.angleDynamics()->setValue(defaults.angleDynamics);
    brush.weightDynamics()->setValue(defaults.weightDynamics);
    brush.intensityDynamics()->setValue(defaults.intensityDynamics);
    // A pass with only eight values leaves the weight as it was. For example, configureBrush
    // leaves it unchanged, while configureWetBrush sets it to 80.
    if (defaults.weight) brush.weight()->setValue(*defaults.weight);
}
