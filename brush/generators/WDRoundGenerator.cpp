/*
 * Stretches the shared radial fade for the hardness value over the base bounds, with no random
 * draws.
 */
#include "brush/generators/WDRoundGenerator.h"

#include "platform/gfx/Context.h"

void WDRoundGenerator::buildProperties() { addProperty("hardness", "Hardness", 0, 1, 100, false); }

void WDRoundGenerator::renderStamp(gfx::Context& context, WDRandom&) {
    context.drawImage(*radialFadeWithHardness(hardness()->value()), baseBounds());
}
