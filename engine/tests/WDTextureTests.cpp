/*
 * GL tests for texture creation, readback, refusal of bad sizes, mipmap choice and images made
 * from textures, plus CPU-only checks of the matrix, quad-vertex and shadow-segment arithmetic.
 * Texture contents are checked by drawing the texture over a cleared target with the
 * "straightBlit" shader, using replacing blending, and reading the target back. Tests built on
 * WDTextureGL get a current context and a shader tool; the TEST cases need neither.
 */
#include "GLTestSupport.h"

#include "base/WDColor.h"
#include "engine/WDShadowQuad.h"

#include <GLES3/gl31.h>

namespace {

using gltest::GLTest;
using WDTextureGL = GLTest;

// The texture's texels as RGBA, drawn through "straightBlit".
std::vector<uint8_t> readTexture(WDShaderTool& tool, GLuint texture, int width, int height) {
    // The target has the texture's own size, so each texel lands on exactly one target pixel;
    // nearest filtering below keeps the values unblended.
    gltest::Target target(tool, width, height);
    target.clear({0, 0, 0, 0});
    auto shader = tool.getShader("straightBlit");
    shader->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUniform1i(GLint(shader->locationForUniform("texture")), 0);
    // Source replaces destination, so alpha below 255 is read back as stored instead of being
    // mixed with the cleared target.
    glBlendFunc(GL_ONE, GL_ZERO);
    gltest::drawFullQuad(*shader, target);
    return target.read();
}

// One level per row, in list order: {10, 200} gives row 0 all 10 and row 1 all 200. The list must
// hold at least height entries.
gfx::ImagePtr greyImage(int width, int height, std::initializer_list<uint8_t> rows) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::Grey8);
    int y = 0;
    for (uint8_t level : rows)
        std::fill_n(bitmap.row(y++), width, level);
    return gfx::Image::create(std::move(bitmap));
}

// Both empty pixel data and a size alone must give a texture that reads back all zero bytes; the
// white texture reads 255 in every channel, alpha included.
TEST_F(WDTextureGL, TexturesMadeWithoutPixelsReadBackZero) {
    for (auto texture :
         {WDTexture::createWithPixelsWidthHeight({}, 4, 4), WDTexture::textureWithSize({4, 4})}) {
        ASSERT_NE(texture, nullptr);
        for (uint8_t byte : readTexture(*tool, texture->textureName(), 4, 4))
            ASSERT_EQ(byte, 0);
    }
    auto white = WDTexture::whiteTextureWithSize({2, 2});
    for (uint8_t byte : readTexture(*tool, white->textureName(), 2, 2))
        ASSERT_EQ(byte, 255);
}

TEST_F(WDTextureGL, GreyImagesBecomeAlphaTexturesTopRowFirst) {
    auto image = greyImage(1, 2, {10, 200});
    auto alpha = WDTexture::alphaTextureWithImage(image);
    ASSERT_NE(alpha, nullptr);
    // A Grey8 image becomes a one-channel GL_ALPHA texture; the blit returns its level in the
    // alpha byte, so texel index 3 is the first pixel and 7 the second.
    EXPECT_EQ(alpha->format(), GLenum(GL_ALPHA));
    const auto texels = readTexture(*tool, alpha->textureName(), 1, 2);
    EXPECT_EQ(texels[3], 10);
    EXPECT_EQ(texels[7], 200);

    // The same grey image through textureWithImage is expanded to RGBA: red carries the level 10
    // and alpha is opaque.
    auto rgba = WDTexture::textureWithImage(image);
    EXPECT_EQ(rgba->format(), GLenum(GL_RGBA));
    const auto colour = readTexture(*tool, rgba->textureName(), 1, 2);
    EXPECT_EQ(colour[0], 10);
    EXPECT_EQ(colour[3], 255);

    // An image that is already RGBA keeps GL_RGBA even when an alpha texture is asked for; a null
    // image gives null.
    gfx::Bitmap colourBitmap(2, 2, gfx::PixelFormat::RGBA8);
    EXPECT_EQ(WDTexture::alphaTextureWithImage(gfx::Image::create(colourBitmap))->format(),
              GLenum(GL_RGBA));
    EXPECT_EQ(WDTexture::alphaTextureWithImage(nullptr), nullptr);
}

TEST_F(WDTextureGL, OnlyPowerOfTwoSizesGetMipmaps) {
    struct Case {
        int width, height;
        GLint minification;
    };
    // 64 × 64 is a power of two on both sides and gets the mipmapped filter; 100 is not, so 100 ×
    // 64 falls back to plain GL_LINEAR.
    for (const Case c : {Case{64, 64, GL_LINEAR_MIPMAP_LINEAR}, Case{100, 64, GL_LINEAR}}) {
        auto texture = WDTexture::textureWithSize({double(c.width), double(c.height)});
        glBindTexture(GL_TEXTURE_2D, texture->textureName());
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, c.minification) << c.width << " x " << c.height;
    }
}

TEST_F(WDTextureGL, OversizedOrDamagedRequestsAreRefused) {
    // The refusals below write to stderr, so it is captured to keep the test output quiet.
    testing::internal::CaptureStderr();
    EXPECT_EQ(WDTexture::textureWithSize({4097, 1}), nullptr);
    EXPECT_EQ(WDTexture::createWithPixelsWidthHeight({}, 1, 5000), nullptr);
    // 2 × 2 RGBA needs 16 bytes; 3 is refused, and so are 15 in setImageData below.
    EXPECT_EQ(WDTexture::createWithPixelsWidthHeight(std::vector<uint8_t>(3), 2, 2), nullptr);
    EXPECT_EQ(WDTexture::imageWithTexture(0, {1e9, 1}, nullptr), nullptr);
    auto texture = WDTexture::textureWithSize({2, 2});
    EXPECT_FALSE(texture->setImageData(std::vector<uint8_t>(15)));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(texture->setImageData(std::vector<uint8_t>(16, 9)));
    // Byte 5 is the green channel of the second texel, proving the 16 bytes of 9 were uploaded.
    EXPECT_EQ(readTexture(*tool, texture->textureName(), 2, 2)[5], 9);
}

TEST_F(WDTextureGL, ImagesOfTexturesOverABackground) {
    // Texel 0 is opaque red, texel 1 fully transparent.
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 0, 0};
    auto texture = WDTexture::createWithPixelsWidthHeight(pixels, 2, 1);
    auto plain = texture->image();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pixelWidth(), 2);
    const uint8_t* clear = plain->bitmap().pixel(1, 0);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0);
    EXPECT_EQ(plain->bitmap().pixel(0, 0)[0], 255);

    // Over white, the transparent texel comes back opaque white and the red one opaque, so the
    // background fills wherever the texture lets it through.
    auto onWhite =
        WDTexture::imageWithTexture(texture->textureName(), {2, 1}, WDColor::whiteColor());
    ASSERT_NE(onWhite, nullptr);
    EXPECT_EQ(onWhite->bitmap().pixel(0, 0)[3], 255);
    EXPECT_EQ(onWhite->bitmap().pixel(1, 0)[3], 255);
    EXPECT_EQ(onWhite->bitmap().pixel(1, 0)[0], 255);
}

TEST(GLMatrix, OrthographicProjectionOfTheCanvas) {
    // The canvas 0…1024 × 0…768 maps to clip space −1…1; the matrix is column-major, so x' uses
    // elements 0, 4 and 12.
    const GLMatrix m = orthoMatrix(0, 1024, 0, 768, -1, 1);
    auto project = [&m](float x, float y) {
        return std::pair{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
    };
    EXPECT_EQ(project(0, 0), (std::pair{-1.0f, -1.0f}));
    EXPECT_EQ(project(1024, 768), (std::pair{1.0f, 1.0f}));
}

TEST(GLMatrix, MultiplicationAndAffineTransforms) {
    const GLMatrix identity = matrixFromAffineTransform(gfx::AffineTransform::identity());
    const GLMatrix some = orthoMatrix(-3, 5, 2, 9, -1, 4);
    EXPECT_EQ(multiplyMatrix(identity, some), some);
    EXPECT_EQ(multiplyMatrix(some, identity), some);

    const GLMatrix moved = matrixFromAffineTransform(gfx::AffineTransform::translation(10, 20));
    EXPECT_EQ(moved[12], 10.0f);
    EXPECT_EQ(moved[13], 20.0f);
    const GLMatrix scaled = matrixFromAffineTransform(gfx::AffineTransform::scale(2, 3));
    // moved × scaled applies the scale first, so the translation stays 10; in the other order it
    // would be scaled to 20.
    const GLMatrix both = multiplyMatrix(moved, scaled);
    EXPECT_EQ(both[0], 2.0f);
    EXPECT_EQ(both[5], 3.0f);
    EXPECT_EQ(both[12], 10.0f);
}

TEST(GLQuad, TextureCoordinatesFromASourceRect) {
    // Each vertex is x, y, u, v for corners top-left, top-right, bottom-left, bottom-right. The
    // source rect 64…128 of a 256-wide texture gives u = 0.25…0.5, and its full height gives v =
    // 0…1.
    const QuadVertices v = quadVerticesWithTexRect({64, 0, 64, 64}, {0, 0, 32, 32}, {256, 64});
    const QuadVertices expected = {0, 0,  0.25f, 0, 32, 0,  0.5f, 0,
                                   0, 32, 0.25f, 1, 32, 32, 0.5f, 1};
    EXPECT_EQ(v, expected);

    const QuadVertices moved =
        transformedQuadVertices(gfx::AffineTransform::translation(5, 7), {0, 0, 2, 3});
    // Rect 2 × 3 moved by (5, 7) spans x 5…7 and y 7…10, with the whole texture mapped.
    const QuadVertices movedExpected = {5, 7, 0, 0, 7, 7, 1, 0, 5, 10, 0, 1, 7, 10, 1, 1};
    EXPECT_EQ(moved, movedExpected);
}

TEST(WDShadowQuad, SegmentRectsAreDimensionOverScaleThick) {
    auto quad = WDShadowQuad::imageQuadWithImage(nullptr, 20, 0);
    quad->setShadowedRect({0, 0, 100, 50});
    // With dimension 20 at scale 2 each band is 10 thick: corners, then edges running along the
    // rect's 100 or 50, in order top-left, top, top-right, right, bottom-right, bottom,
    // bottom-left, left, and a ninth segment at the origin.
    const gfx::Rect expected[] = {{-10, -10, 10, 10}, {0, -10, 100, 10}, {100, -10, 10, 10},
                                  {100, 0, 10, 50},   {100, 50, 10, 10}, {0, 50, 100, 10},
                                  {-10, 50, 10, 10},  {-10, 0, 10, 50},  {0, 0, 10, 10}};
    for (int segment = 0; segment < 9; ++segment) {
        quad->setSegment(segment);
        EXPECT_EQ(quad->rectWithScale(2), expected[segment]) << "segment " << segment;
    }
}

TEST_F(WDTextureGL, ShadowQuadDrawsItsImage) {
    gfx::Bitmap bitmap(2, 2, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[1] = p[3] = 255;
        }
    auto quad = WDShadowQuad::imageQuadWithImage(gfx::Image::create(std::move(bitmap)), 4, 0);
    quad->setShadowedRect({4, 4, 4, 4});
    gltest::Target target(*tool, 8, 8);
    target.clear({0, 0, 0, 0});
    glBlendFunc(GL_ONE, GL_ZERO);
    WDShadowQuad::configureBlit(orthoMatrix(0, 8, 0, 8, -1, 1), *tool->getShader("straightBlit"));
    // Drawing twice with replacing blending must give the same picture as drawing once; the repeat
    // checks that a second blit still works.
    quad->blitWithScale(1);
    quad->blitWithScale(1);
    gltest::expectNear(target.pixel(1, 1), {0, 1, 0, 1});
    gltest::expectNear(target.pixel(6, 6), {0, 0, 0, 0});
    quad->freeGLResources();
    // Freeing the quad's GL resources after drawing must raise no GL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A shadow is drawn with linear minification from level 0 only: its
// texture has no mipmaps to make, whatever the size, and draws the same.
TEST_F(WDTextureGL, LinearTexturesHaveNoMipmapsAndDrawTheirImage) {
    gfx::Bitmap bitmap(4, 4, gfx::PixelFormat::RGBA8);
    bitmap.fill(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.pixel(x, y)[0] = bitmap.pixel(x, y)[3] = 255;
    const auto image = gfx::Image::create(std::move(bitmap));
    // Reports the width of mip level 1, which GL gives as 0 when that level does not exist,
    // together with the minification filter.
    const auto levelOneWidth = [](GLuint name) {
        glBindTexture(GL_TEXTURE_2D, name);
        GLint width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return std::pair{width, filter};
    };
    auto mipmapped = WDTexture::textureWithImage(image);
    // A 4 × 4 image gets mipmaps, so level 1 is 2 wide.
    EXPECT_EQ(levelOneWidth(mipmapped->textureName()), std::pair(2, GL_LINEAR_MIPMAP_LINEAR));
    auto linear = WDTexture::linearTextureWithImage(image);
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(levelOneWidth(linear->textureName()), std::pair(0, GL_LINEAR));
    linear->freeGLResources();
    // After its GL resources are freed, asking for the texture name makes the texture again, still
    // without mipmaps and with linear filtering.
    EXPECT_EQ(levelOneWidth(linear->textureName()), std::pair(0, GL_LINEAR)) << "made again";
    const auto texels = readTexture(*tool, linear->textureName(), 4, 4);
    // Byte 0 is red and byte 3 alpha of the first texel, both 255 from the fill above.
    EXPECT_EQ(texels[0], 255);
    EXPECT_EQ(texels[3], 255);

    auto quad = WDShadowQuad::imageQuadWithImage(image, 2, 0);
    quad->setShadowedRect({2, 2, 2, 2});
    gltest::Target target(*tool, 4, 4);
    target.clear({0, 0, 0, 0});
    glBlendFunc(GL_ONE, GL_ZERO);
    WDShadowQuad::configureBlit(orthoMatrix(0, 4, 0, 4, -1, 1), *tool->getShader("straightBlit"));
    quad->blitWithScale(1); // a 4 × 4 picture drawn 2 × 2
    gltest::expectNear(target.pixel(1, 1), {1, 0, 0, 1});
    // The shadow quad's own texture must also be linear without mip levels.
    EXPECT_EQ(levelOneWidth(quad->texture()->textureName()), std::pair(0, GL_LINEAR));
    quad->freeGLResources();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
