#pragma once

// A soft round tip: the shared radial fade at its hardness.

#include "brush/WDStampGenerator.h"

class WDRoundGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDRoundGenerator"; }
    [[nodiscard]] bool canRandomize() const override { return false; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;

    [[nodiscard]] std::shared_ptr<WDProperty> hardness() const {
        return propertyForKey("hardness");
    }
};
