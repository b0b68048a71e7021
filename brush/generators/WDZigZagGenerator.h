#pragma once

// A zigzag of white lines across a grid, clipped to a soft disc.

#include "brush/WDStampGenerator.h"

class WDZigZagGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDZigZagGenerator"; }
    [[nodiscard]] bool canRandomize() const override { return false; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> density() const { return propertyForKey("density"); }
};
