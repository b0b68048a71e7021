/*
 * Declares the column-of-dots generator, whose one property is read back by key.
 */
#pragma once

// One centred column of grey dots.

#include "brush/WDStampGenerator.h"

class WDVerticalBristleGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDVerticalBristleGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    // Looked up under the key that buildProperties registers.
    [[nodiscard]] std::shared_ptr<WDProperty> bristleDensity() const {
        return propertyForKey("bristleDensity");
    }
};
