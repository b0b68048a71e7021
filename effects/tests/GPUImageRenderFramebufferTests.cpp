/*
 * Checks how GPUImageRenderFramebuffer objects are made and owned on the shared effect context,
 * reading GL state and pixels back. Framebuffers are built from bytes, sizes, images and existing
 * GL names. The tests cover refused input raising no GL error, fractional sizes kept in size() but
 * truncated for the viewport, image row order and grey-to-alpha uploads, and which objects an
 * owner or wrapper deletes. They also cover clearing, and making the effect context current again
 * after another context or from another thread.
 */
#include "effects/tests/EffectTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/sys/RunLoop.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using fxtest::EffectTest;

namespace {

class FramebufferTest : public EffectTest {};

// Binds the texture on the active unit to read one parameter, then unbinds it so later tests do
// not inherit the binding.
GLint textureParameter(GLuint texture, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST_F(FramebufferTest, DataBecomesTextureRowsInOrderWithLinearClampedSampling) {
    const auto pixels = fxtest::distinctPixels(3, 2);
    auto framebuffer = GPUImageRenderFramebuffer::framebufferWithData(pixels, {3, 2});
    ASSERT_NE(framebuffer, nullptr);
    // Framebuffers made from data own their GL objects.
    EXPECT_TRUE(framebuffer->shouldRelease());
    EXPECT_NE(framebuffer->texture(), 0u);
    EXPECT_NE(framebuffer->framebuffer(), 0u);
    EXPECT_EQ(framebuffer->size().width, 3);
    EXPECT_EQ(framebuffer->originSize().height, 2);
    EXPECT_EQ(fxtest::readPixels(*framebuffer), pixels);
    for (GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        EXPECT_EQ(textureParameter(framebuffer->texture(), parameter), GL_LINEAR);
    for (GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        EXPECT_EQ(textureParameter(framebuffer->texture(), parameter), GL_CLAMP_TO_EDGE);
}

TEST_F(FramebufferTest, RefusesShortDataAndUnusableSizesBeforeAnyGLCall) {
    const auto pixels = fxtest::distinctPixels(4, 4);
    // A span one byte short of 4×4×4 must be refused by both byte-based constructors.
    const std::span<const uint8_t> shortSpan(pixels.data(), pixels.size() - 1);
    EXPECT_EQ(GPUImageRenderFramebuffer::framebufferWithData(shortSpan, {4, 4}), nullptr);
    EXPECT_EQ(GPUImageRenderFramebuffer::framebufferWithPixel(shortSpan, {4, 4}), nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN, negative, over-large and infinite sizes must each be refused; the failure message names
    // the size.
    for (gfx::Size size : {gfx::Size{nan, 4}, gfx::Size{4, -1}, gfx::Size{1e9, 4},
                           gfx::Size{4, std::numeric_limits<double>::infinity()}})
        EXPECT_EQ(GPUImageRenderFramebuffer::framebufferWithSize(size), nullptr)
            << size.width << " × " << size.height;
    // No GL error is pending afterwards, which shows the refusals raised no GL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FramebufferTest, FractionalSizesAreTruncatedOnlyForGL) {
    auto framebuffer = GPUImageRenderFramebuffer::framebufferWithSize({100.7, 50.2});
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_DOUBLE_EQ(framebuffer->size().width, 100.7);
    EXPECT_DOUBLE_EQ(framebuffer->size().height, 50.2);
    glBindTexture(GL_TEXTURE_2D, framebuffer->texture());
    // Activating sets the viewport to the truncated 100×50, while size() still answers 100.7×50.2.
    framebuffer->activateFramebuffer();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    EXPECT_EQ(fxtest::readPixels(*framebuffer).size(), size_t(100 * 50 * 4));
    // Unbinds so later tests start on the default framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(FramebufferTest, ImagesKeepTheirTopRowAsRowZeroAndGreyBecomesAlpha) {
    gfx::Bitmap colour(2, 2, gfx::PixelFormat::RGBA8);
    // Four texels with alpha 255, 255, 128 and 4; the exact read-back shows colour beside a
    // partial alpha is stored unchanged.
    const uint8_t texels[16] = {10, 20, 30, 255, 40, 50, 60, 255, 7, 8, 9, 128, 1, 2, 3, 4};
    std::copy(texels, texels + 16, colour.data());
    auto rgba = GPUImageRenderFramebuffer::framebufferWithImage(gfx::Image::create(colour));
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(fxtest::readPixels(*rgba), std::vector<uint8_t>(texels, texels + 16));

    gfx::Bitmap grey(3, 1, gfx::PixelFormat::Grey8);
    grey.data()[0] = 0;
    grey.data()[1] = 100;
    grey.data()[2] = 255;
    auto alpha = GPUImageRenderFramebuffer::framebufferWithImage(gfx::Image::create(grey));
    ASSERT_NE(alpha, nullptr);
    // An ALPHA texture samples as (0, 0, 0, grey); draw it through
    // "passthrough" to see what it holds.
    auto program = source->programWithName("passthrough");
    ASSERT_NE(program, nullptr);
    auto target = GPUImageRenderFramebuffer::framebufferWithSize({3, 1});
    // Clearing to zero first means any texel the draw misses reads back as zero.
    target->activeForRenderWithBackgroundRed(0, 0, 0, 0);
    program->use();
    // Blending is off so the sampled alpha is written unchanged; it is turned back on after the
    // draw.
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, alpha->texture());
    // The alpha texture is sampled from unit 1 through the program's single sampler.
    glUniform1i(program->locationOfUniform("inputImageTexture"), 1);
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const float coordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Attributes 0 and 1 carry the full-target quad and its texture coordinates.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_BLEND);
    const auto drawn = fxtest::readPixels(*target);
    EXPECT_EQ((std::vector<uint8_t>{drawn[3], drawn[7], drawn[11]}),
              (std::vector<uint8_t>{0, 100, 255}));
    // The red byte of the second texel stays 0, since an ALPHA texture samples with zero colour.
    EXPECT_EQ(drawn[4], 0);
    EXPECT_EQ(GPUImageRenderFramebuffer::framebufferWithImage(nullptr), nullptr);
}

TEST_F(FramebufferTest, WrappersNeverDeleteWhatTheyWrap) {
    auto owner = GPUImageRenderFramebuffer::framebufferWithSize({4, 4});
    const GLuint texture = owner->texture();
    const GLuint object = owner->framebuffer();
    {
        // A wrapper around existing names does not own them; leaving the scope must not delete the
        // texture or the framebuffer object.
        auto wrapper = GPUImageRenderFramebuffer::framebufferTextureSize(object, texture, {4, 4});
        EXPECT_FALSE(wrapper->shouldRelease());
        EXPECT_EQ(wrapper->texture(), texture);
        EXPECT_EQ(wrapper->originSize().width, 4);
    }
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsFramebuffer(object));

    // A handed-over texture outlives its owned framebuffer; the object does not.
    const GLuint handed = owner->getTexture();
    EXPECT_EQ(owner->texture(), 0u);
    owner.reset();
    EXPECT_TRUE(glIsTexture(handed));
    EXPECT_FALSE(glIsFramebuffer(object));

    // A texture wrapper made to release deletes the texture.
    {
        // Passing true makes the wrapper release the texture; it makes no framebuffer object of
        // its own.
        auto releasing = GPUImageRenderFramebuffer::framebufferWithTexture(handed, {4, 4}, true);
        EXPECT_EQ(releasing->framebuffer(), 0u);
    }
    EXPECT_FALSE(glIsTexture(handed));
}

TEST_F(FramebufferTest, ClearingToZeroLeavesTransparentBlack) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    auto framebuffer = GPUImageRenderFramebuffer::framebufferWithData(white, {4, 4});
    // The white data is cleared entirely to zero, alpha included.
    framebuffer->activeForRenderWithBackgroundRed(0, 0, 0, 0);
    EXPECT_EQ(fxtest::readPixels(*framebuffer), std::vector<uint8_t>(4 * 4 * 4, 0));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(FramebufferTest, CreationMakesTheEffectContextCurrent) {
    // Creating another context makes it current, so the creation below must switch back to the
    // effect context.
    auto other = gles::Context::createHeadless();
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value()->isCurrent());
    auto framebuffer = GPUImageRenderFramebuffer::framebufferWithSize({2, 2});
    EXPECT_TRUE(tool->context()->isCurrent());
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_TRUE(glIsTexture(framebuffer->texture()));
}

TEST_F(FramebufferTest, AnotherThreadsFramebufferIsMadeOnTheContextThread) {
    // The main queue runs the GL part; this thread pumps it meanwhile.
    GPUImageRenderFramebufferPtr made;
    std::atomic<bool> done = false;
    // The worker creates the framebuffer away from the context thread, and waits while the main
    // queue runs the GL part.
    std::thread worker([&] {
        made = GPUImageRenderFramebuffer::framebufferWithSize({3, 3});
        done = true;
    });
    // Pumping the main run loop while waiting lets the queued GL work run; done is atomic because
    // the worker thread sets it.
    while (!done)
        sys::RunLoop::main().runUntilIdle();
    worker.join();
    EXPECT_TRUE(glIsTexture(made->texture()));
    EXPECT_TRUE(tool->context()->isCurrent());
}

} // namespace
