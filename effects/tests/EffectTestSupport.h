#pragma once

// What the effect tests share: the one headless context, made current
// through the shader tool (which builds the effect graph on it), and small
// framebuffer helpers.

#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderSource.h"
#include "engine/WDShaderTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fxtest {

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = WDShaderTool::sharedShader();
        if (!tool->context()) GTEST_FAIL() << "no GL context";
        tool->makeCurrent();
        source = GPUImageRenderSource::shareGPUImageSource();
        ASSERT_NE(source, nullptr);
    }
    std::shared_ptr<WDShaderTool> tool;
    std::shared_ptr<GPUImageRenderSource> source;
};

// Reads a framebuffer's texture back, rows in texture order.
inline std::vector<uint8_t> readPixels(const GPUImageRenderFramebuffer& framebuffer) {
    GLuint scratch = 0;
    glGenFramebuffers(1, &scratch);
    glBindFramebuffer(GL_FRAMEBUFFER, scratch);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           framebuffer.texture(), 0);
    const int width = framebuffer.pixelWidth();
    const int height = framebuffer.pixelHeight();
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &scratch);
    return pixels;
}

// Texels that all differ: each channel of each texel its own value.
inline std::vector<uint8_t> distinctPixels(int width, int height, unsigned seed = 1) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        pixels[i] = static_cast<uint8_t>(state >> 24);
    }
    return pixels;
}

} // namespace fxtest
