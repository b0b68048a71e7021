#pragma once

// A white splat with black splats cut into it.

#include "brush/WDStampGenerator.h"

class WDSplatGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDSplatGenerator"; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;

    [[nodiscard]] std::shared_ptr<WDProperty> splotchiness() const {
        return propertyForKey("splotchiness");
    }
};
