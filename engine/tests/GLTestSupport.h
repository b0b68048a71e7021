/*
 * Test support for drawing on one shared headless GL context. The fixture fetches the process-wide
 * shader tool and makes its context current before each test body runs. The helpers build
 * one-pixel textures and offscreen RGBA8 targets, draw a full-target quad through a program, and
 * compare colours within a tolerance. Target rebinds its framebuffer and viewport on every call,
 * so tests can draw through other code in between and still read the right pixels.
 */
#pragma once

// Helpers for tests that draw on the shared headless context.

#include "engine/GLMatrix.h"
#include "engine/GLQuad.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace gltest {

using RGBA = std::array<float, 4>;

// Every GL test starts from the shared tool, its context current.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = WDShaderTool::sharedShader();
        // A fatal failure in SetUp makes gtest skip the test body, and makeCurrent is never
        // reached without a context.
        if (!tool->context()) GTEST_FAIL() << "no GL context";
        tool->makeCurrent();
    }
    std::shared_ptr<WDShaderTool> tool;
};

inline uint8_t toByte(float value) {
    // Clamps to 0..1 before scaling, so out-of-range input saturates; 0.5 gives 127.5, which
    // lround makes 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A 1 × 1 RGBA texture: sampled anywhere it answers the one colour.
inline std::shared_ptr<WDTexture> solidTexture(const RGBA& colour) {
    return WDTexture::createWithPixelsWidthHeight(
        {toByte(colour[0]), toByte(colour[1]), toByte(colour[2]), toByte(colour[3])}, 1, 1);
}

// An RGBA8 texture with a framebuffer, to draw into and read back.
class Target {
public:
    Target(WDShaderTool& tool, int width, int height) : width_(width), height_(height) {
        // The texture is allocated without pixels at the target size, and 0 is used if none is
        // produced; complete() then reports whether the attachment took.
        texture_ = tool.generateTexture(nullptr, {double(width), double(height)}).value_or(0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        // The constructor leaves the new framebuffer bound with a matching viewport, so drawing
        // can start straight away.
        glViewport(0, 0, width, height);
    }
    ~Target() {
        // Unbinding first leaves the default framebuffer current once this one is deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
    }
    void bind() const {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, width_, height_);
    }
    [[nodiscard]] bool complete() const {
        bind();
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void clear(const RGBA& colour) const {
        bind();
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    [[nodiscard]] std::vector<uint8_t> read() const {
        bind();
        // Four bytes per pixel for the whole target; the size_t cast keeps width times height out
        // of int arithmetic.
        std::vector<uint8_t> pixels(size_t(width_) * height_ * 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    [[nodiscard]] RGBA pixel(int x, int y) const {
        const auto pixels = read();
        // glReadPixels fills rows from the framebuffer's bottom row up, so y counts from there; on
        // a 32-wide target, (4, 4) starts at byte (4 × 32 + 4) × 4 = 528. Each call reads back the
        // whole target.
        const uint8_t* p = pixels.data() + (size_t(y) * width_ + x) * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    [[nodiscard]] GLuint texture() const { return texture_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    int width_, height_;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
};

// Draws the whole target with texture coordinates 0..1 through the
// program, whose matrix maps target pixels to clip space.
inline void drawFullQuad(const WDShader& shader, const Target& target) {
    target.bind();
    shader.use();
    // Maps x in 0..width and y in 0..height to clip space, so the quad rectangle below is given in
    // target pixels.
    const GLMatrix matrix = orthoMatrix(0, float(target.width()), 0, float(target.height()), -1, 1);
    glUniformMatrix4fv(GLint(shader.locationForUniform("modelViewProjectionMatrix")), 1, GL_FALSE,
                       matrix.data());
    drawTransformedQuad(gfx::AffineTransform::identity(),
                        {0, 0, double(target.width()), double(target.height())});
}

// The default is just over 3/255 ≈ 0.0118, which allows about three steps of 8-bit rounding per
// channel.
inline void expectNear(const RGBA& actual, const RGBA& expected, float tolerance = 0.012f) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << "channel " << i << " of (" << actual[0] << ", " << actual[1] << ", " << actual[2]
            << ", " << actual[3] << ")";
}

} // namespace gltest
