/*
 * canRandomize answers false. The renderStamp override never reads its random source, so the shape
 * depends only on sideCount.
 */
#pragma once

// A white regular polygon.

#include "brush/WDStampGenerator.h"

class WDPolygonGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDPolygonGenerator"; }
    [[nodiscard]] bool canRandomize() const override { return false; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> sideCount() const {
        return propertyForKey("sideCount");
    }
};
