#pragma once

// Grey circle outlines at random places.

#include "brush/WDStampGenerator.h"

class WDCirclesGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDCirclesGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;

    [[nodiscard]] std::shared_ptr<WDProperty> density() const { return propertyForKey("density"); }
    // Strokes the circle in a random grey at least 0.5.
    void drawCircleAtPoint(gfx::Point center, float radius, float width, gfx::Context& context,
                           WDRandom& randomizer);
};
