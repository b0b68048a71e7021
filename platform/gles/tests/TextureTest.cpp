/*
 * Tests Texture creation, upload and read-back against a live context. The patterned bytes make
 * any shift, flip or swizzle fail the comparison. Further cases cover padded strides, zero
 * initialisation, rectangle reads through a Framebuffer, the Alpha8 restriction, rejected sizes
 * and data, and restoring the caller's state. Each test resets the state it changes to what the
 * others expect.
 */
#include "platform/gles/Texture.h"
#include "platform/gles/Framebuffer.h"
#include "platform/gles/GLError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace gles {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every byte different, so a flipped, shifted or swizzled read-back shows.
Bytes pattern(size_t count, std::uint8_t seed) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

TEST(TextureTest, UploadReadsBackExactBytesRowZeroFirst) {
    for (PixelFormat format : {PixelFormat::RGBA8, PixelFormat::Red8}) {
        SCOPED_TRACE(static_cast<int>(format));
        // A width of 5 gives 20-byte RGBA rows and 5-byte Red8 rows. The second breaks 4-byte
        // alignment unless the pixel store sets alignment 1.
        const int width = 5, height = 3; // odd widths exercise byte alignment
        const Bytes pixels = pattern(width * height * bytesPerPixel(format), 11);
        auto texture = Texture::create(width, height, format, pixels);
        ASSERT_TRUE(texture.ok()) << texture.error().description();
        auto back = texture->readBack();
        ASSERT_TRUE(back.ok()) << back.error().description();
        EXPECT_EQ(back.value(), pixels);

        const Bytes replaced = pattern(pixels.size(), 99);
        // upload returns nullopt on success.
        ASSERT_FALSE(texture->upload(replaced).has_value());
        EXPECT_EQ(texture->readBack().value(), replaced);
    }
}

TEST(TextureTest, RowStrideSkipsPadding) {
    const int width = 3, height = 2;
    // The stride is 20 bytes, of which the 3-pixel row uses 12, leaving 8 bytes of padding.
    const size_t rowBytes = 4 * 5; // two pixels of padding after each row
    const Bytes padded = pattern(rowBytes * height, 3);
    auto texture = Texture::create(width, height, PixelFormat::RGBA8, padded, rowBytes);
    ASSERT_TRUE(texture.ok()) << texture.error().description();
    Bytes expected;
    for (int row = 0; row < height; ++row) {
        // Only the first width*4 bytes of each padded row are expected back.
        expected.insert(expected.end(), padded.begin() + row * rowBytes,
                        padded.begin() + row * rowBytes + width * 4);
    }
    EXPECT_EQ(texture->readBack().value(), expected);
}

TEST(TextureTest, NewTextureIsTransparentBlack) {
    auto texture = Texture::create(4, 4, PixelFormat::RGBA8);
    ASSERT_TRUE(texture.ok());
    EXPECT_EQ(texture->readBack().value(), Bytes(4 * 4 * 4, 0));
}

TEST(TextureTest, ReadsBackAnyRectangleOfAFramebuffer) {
    const Bytes pixels = pattern(4 * 3 * 4, 1);
    auto texture = Texture::create(4, 3, PixelFormat::RGBA8, pixels).value();
    auto framebuffer = Framebuffer::create(texture);
    ASSERT_TRUE(framebuffer.ok()) << framebuffer.error().description();
    // Pixel (2, 1): row 1, column 2.
    auto one = framebuffer->readPixels(2, 1, 1, 1);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value(),
              Bytes(pixels.begin() + (1 * 4 + 2) * 4, pixels.begin() + (1 * 4 + 3) * 4));

    // These cases fail in turn because of a negative x, a width of 5 beyond 4, a right edge at 3+2
    // beyond 4, and a zero width.
    for (auto [x, y, w, h] : {std::array{-1, 0, 1, 1}, {0, 0, 5, 1}, {3, 2, 2, 1}, {0, 0, 0, 1}}) {
        EXPECT_FALSE(framebuffer->readPixels(x, y, w, h).ok())
            << x << "," << y << " " << w << "x" << h;
    }
}

TEST(TextureTest, AlphaTextureUploadsButCannotBeReadBack) {
    auto texture = Texture::create(3, 3, PixelFormat::Alpha8, pattern(9, 0));
    ASSERT_TRUE(texture.ok()) << texture.error().description();
    EXPECT_FALSE(texture->readBack().ok());
    EXPECT_FALSE(Framebuffer::create(texture.value()).ok());
    // The refused attachment must leave no GL error pending.
    EXPECT_TRUE(checkError("alpha texture"));
}

TEST(TextureTest, RefusesBadSizesAndShortData) {
    // 1<<30 exceeds any GL_MAX_TEXTURE_SIZE.
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {1 << 30, 1}}) {
        EXPECT_FALSE(Texture::create(w, h, PixelFormat::RGBA8).ok()) << w << "x" << h;
    }
    // 15 bytes, where a 2x2 RGBA texture needs 16.
    const Bytes pixels(2 * 2 * 4 - 1);
    EXPECT_FALSE(Texture::create(2, 2, PixelFormat::RGBA8, pixels).ok()); // one byte short
    const Bytes enough(64);
    EXPECT_FALSE(Texture::create(2, 2, PixelFormat::RGBA8, enough, 7).ok()); // not whole pixels
    // Width 4 needs a 16-byte tight row, but the stride is only 8.
    EXPECT_FALSE(Texture::create(4, 2, PixelFormat::RGBA8, enough, 8).ok()); // shorter than a row
    // A stride may leave the last row unpadded.
    EXPECT_TRUE(Texture::create(2, 2, PixelFormat::Red8, Bytes(5), 3).ok());

    auto texture = Texture::create(2, 2, PixelFormat::RGBA8).value();
    // 3 bytes cannot cover a 2x2 RGBA texture, so upload returns an error.
    EXPECT_TRUE(texture.upload(Bytes(3)).has_value());
    EXPECT_FALSE(Texture().readBack().ok());
    EXPECT_TRUE(checkError("refused input"));
}

// The caller's state is set to values other than what setPlainPixelStore uses, so a failure to
// restore shows.
TEST(TextureTest, LeavesCallersBindingsAndPixelStoreAlone) {
    auto bound = Texture::create(1, 1, PixelFormat::RGBA8).value();
    glBindTexture(GL_TEXTURE_2D, bound.name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);

    auto other = Texture::create(3, 1, PixelFormat::Red8, pattern(3, 0)).value();
    ASSERT_TRUE(other.readBack().ok());

    GLint texture = 0, unpack = 0, pack = 0, framebuffer = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(static_cast<GLuint>(texture), bound.name());
    EXPECT_EQ(unpack, 4);
    EXPECT_EQ(pack, 8);
    // The framebuffer used by readBack must not stay bound.
    EXPECT_EQ(framebuffer, 0);
    // Restores the GL default alignment of 4 and an unbound texture for the tests that follow.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace
} // namespace gles
