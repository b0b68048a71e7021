/*
 * Each accessor looks a property up by the same key string that buildProperties registers, so a
 * renamed key must be changed in both places.
 */
#pragma once

// Grey circles scattered inside the inscribed disc.

#include "brush/WDStampGenerator.h"

class WDBristleGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDBristleGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> bristleDensity() const {
        return propertyForKey("bristleDensity");
    }
    [[nodiscard]] std::shared_ptr<WDProperty> bristleSize() const {
        return propertyForKey("bristleSize");
    }
};
