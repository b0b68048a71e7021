#pragma once

// Brushes and pieces for the stroke tests: every parameter set by hand, no
// scatter unless a test asks for it.

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace stroketest {

// Reads a texture of the given size back (GL rows, row 0 at y = 0).
inline std::vector<uint8_t> readTexture(GLuint texture, int width, int height) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

struct BrushSetup {
    float weight = 40;
    float intensity = 1;
    float angle = 0;
    float spacing = 0.1f;
    float rotationalScatter = 0;
    float positionalScatter = 0;
    float sizeScatter = 0;
    float angleDynamics = 0;
    float weightDynamics = 0;
    float intensityDynamics = 0;
    float limitPaintWeight = 0;
    uint32_t seed = 7;
    // A hard round tip, so that drawn stamps show.
    float hardness = 1;
};

inline std::shared_ptr<WDBrush> makeBrush(const BrushSetup& s = {}) {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    generator->setSeed(s.seed);
    if (auto hardness = generator->propertyForKey("hardness")) hardness->setValue(s.hardness);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(s.weight);
    brush->intensity()->setValue(s.intensity);
    brush->angle()->setValue(s.angle);
    brush->spacing()->setValue(s.spacing);
    brush->rotationalScatter()->setValue(s.rotationalScatter);
    brush->positionalScatter()->setValue(s.positionalScatter);
    brush->sizeScatter()->setValue(s.sizeScatter);
    brush->angleDynamics()->setValue(s.angleDynamics);
    brush->weightDynamics()->setValue(s.weightDynamics);
    brush->intensityDynamics()->setValue(s.intensityDynamics);
    brush->limitPaintWeight()->setValue(s.limitPaintWeight);
    return brush;
}

struct Node {
    float x, y, pressure;
};

// Corner nodes, so the polyline runs straight from anchor to anchor.
inline std::shared_ptr<WDPath> makePath(std::initializer_list<Node> nodes,
                                        std::shared_ptr<WDBrush> brush) {
    auto list = std::make_shared<WDNodeList>();
    for (const auto& n : nodes)
        list->push_back(WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(n.x, n.y, n.pressure)));
    auto path = WDPath::pathWithNodes(list);
    path->setBrush(std::move(brush));
    return path;
}

} // namespace stroketest
