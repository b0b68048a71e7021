#pragma once

// A grid of grey dots of random size and grey.

#include "brush/WDStampGenerator.h"

class WDSquareBristleGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDSquareBristleGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> bristleDensity() const {
        return propertyForKey("bristleDensity");
    }
};
