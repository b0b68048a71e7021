/*
 * canRandomize answers false. The bar comes from the width property and the blur radius alone,
 * with no random draws.
 */
#pragma once

// A centred vertical bar of the full height.

#include "brush/WDStampGenerator.h"

class WDRectGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDRectGenerator"; }
    [[nodiscard]] bool canRandomize() const override { return false; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> width() const { return propertyForKey("width"); }
};
