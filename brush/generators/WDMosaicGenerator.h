/*
 * The accessors look properties up by the same key strings that buildProperties registers. A key
 * renamed in one place must be renamed in the other.
 */
#pragma once

// A grid of grey squares, inset at random.

#include "brush/WDStampGenerator.h"

class WDMosaicGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDMosaicGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> density() const { return propertyForKey("density"); }
    [[nodiscard]] std::shared_ptr<WDProperty> deviation() const {
        return propertyForKey("deviation");
    }
};
