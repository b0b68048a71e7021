/*
 * Each accessor looks up a property by the key string that buildProperties registers. A rename
 * must change both.
 */
#pragma once

// Overlapping translucent grey splats.

#include "brush/WDStampGenerator.h"

class WDSplotchGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDSplotchGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> splotchiness() const {
        return propertyForKey("splotchiness");
    }
};
