#pragma once

// The zigzag stroke and the canvas of the stroke benchmark.

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "engine/GLMatrix.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <memory>
#include <vector>

namespace strokebench {

constexpr int kSide = 2048;

// Twenty legs across the canvas, pressure 1, spacing a tenth of the
// diameter (at least a pixel).
inline std::shared_ptr<WDPath> zigzag(float diameter) {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    generator->setSeed(11);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(diameter);
    brush->intensity()->setValue(1);
    brush->spacing()->setValue(0.1f);
    for (const auto& p :
         {brush->rotationalScatter(), brush->positionalScatter(), brush->sizeScatter(),
          brush->weightDynamics(), brush->intensityDynamics(), brush->angleDynamics()})
        p->setValue(0);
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

inline std::vector<gfx::Point> zigzagCentres(float diameter) {
    auto path = zigzag(diameter);
    auto random = path->newRandomizer();
    std::vector<gfx::Point> centres;
    WDStrokeNumbers sizes, alphas, angles;
    path->getPathInfo(*random, centres, sizes, alphas, angles);
    return centres;
}

// A 2048 × 2048 target with the "brush" program and the round tip bound.
class Canvas {
public:
    Canvas() {
        tool_ = WDShaderTool::sharedShader();
        shader_ = tool_->getShader("brush");
        const auto texture = tool_->generateTexture(nullptr, {kSide, kSide});
        if (!tool_->context() || !shader_ || !texture) return;
        texture_ = *texture;
        tip_ =
            WDTexture::alphaTextureWithImage(WDStampGenerator::create<WDRoundGenerator>()->stamp());
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        glViewport(0, 0, kSide, kSide);
        shader_->use();
        const GLMatrix matrix = orthoMatrix(0, kSide, 0, kSide, -1, 1);
        glUniformMatrix4fv(GLint(shader_->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, matrix.data());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tip_ ? tip_->textureName() : 0);
        glUniform1i(GLint(shader_->locationForUniform("texture")), 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ready_ = tip_ != nullptr;
    }
    ~Canvas() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (texture_) glDeleteTextures(1, &texture_);
    }
    [[nodiscard]] bool ready() const { return ready_; }
    void clear() const {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gfx::Rect paint(WDPath& path, WDRandom& random) const { return path.paint(random); }

private:
    std::shared_ptr<WDShaderTool> tool_;
    std::shared_ptr<WDShader> shader_;
    std::shared_ptr<WDTexture> tip_;
    GLuint texture_ = 0, framebuffer_ = 0;
    bool ready_ = false;
};

} // namespace strokebench
