#pragma once

// The zigzag stroke and the painting of the stroke benchmarks.

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/generators/WDRoundGenerator.h"
#include "engine/WDPainting.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <memory>
#include <vector>

namespace strokebench {

constexpr int kSide = 2048;

// A round tip whose own dry pass spaces stamps a tenth of their size apart
// (the base generator's pass spaces them 1 px apart).
class SpacedRoundGenerator : public WDRoundGenerator {
public:
    void configureBrush(WDBrush& brush) override {
        WDRoundGenerator::configureBrush(brush);
        brush.spacing()->setValue(0.1f);
    }
};

inline std::shared_ptr<WDBrush> roundBrush(float diameter) {
    auto generator = WDStampGenerator::create<SpacedRoundGenerator>();
    generator->setSeed(11);
    if (auto hardness = generator->propertyForKey("hardness")) hardness->setValue(0.8f);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(diameter);
    return brush;
}

// Twenty legs across the canvas at pressure 1.
inline std::shared_ptr<WDPath> zigzag(const std::shared_ptr<WDBrush>& brush) {
    auto nodes = std::make_shared<WDNodeList>();
    for (int i = 0; i <= 20; ++i) {
        const float x = (i % 2 == 0) ? 100.0f : 1948.0f;
        const float y = 100.0f + float(i) * 92.0f;
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(x, y, 1)));
    }
    auto path = WDPath::pathWithNodes(nodes);
    path->setBrush(brush);
    return path;
}

} // namespace strokebench
