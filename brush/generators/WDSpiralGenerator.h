#pragma once

// Grey logarithmic spirals at random places.

#include "brush/WDStampGenerator.h"

class WDSpiralGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDSpiralGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;

    [[nodiscard]] std::shared_ptr<WDProperty> density() const { return propertyForKey("density"); }
    // A spiral about the point whose last point lies at the radius.
    void drawSpiralAtPoint(gfx::Point center, float radius, gfx::Context& context,
                           WDRandom& randomizer);
};
