/*
 * canRandomize answers false. The star depends only on the rounded pointCount, and its renderStamp
 * never reads the random source.
 */
#pragma once

// A white star with the given number of points.

#include "brush/WDStampGenerator.h"

class WDStarGenerator : public WDStampGenerator {
public:
    [[nodiscard]] std::string className() const override { return "WDStarGenerator"; }
    [[nodiscard]] bool canRandomize() const override { return false; }
    void buildProperties() override;
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    void configureBrush(WDBrush& brush) override;

    [[nodiscard]] std::shared_ptr<WDProperty> pointCount() const {
        return propertyForKey("pointCount");
    }
};
