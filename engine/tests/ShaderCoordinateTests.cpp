// The programs whose vertex stage computes the coordinates the fragment
// stage samples at: the document position (crayon), the position within the
// target (xbrush), the stamp centre (scrapBrush), the canvas and smudge
// positions (oilBrush) and the converted view positions with their eight
// neighbours (blitConv, blitConv8). One-colour textures would hide a wrong
// coordinate, so these cases sample textures whose every texel differs and
// draw quads that do not cover the whole target.

#include "GLTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using gltest::RGBA;

constexpr int kSide = 4;
constexpr RGBA kMarker{0.8f, 0.6f, 0.4f, 0.2f};

// Texel (i, j) of the probe: (i / 3, j / 3, 0.5, 1), all distinct.
RGBA probe(int i, int j) { return {i / 3.0f, j / 3.0f, 0.5f, 1}; }

// A texture of side × side texels, row 0 first, sampled without filtering.
std::shared_ptr<WDTexture> texelTexture(int side, const std::function<RGBA(int, int)>& texel) {
    std::vector<uint8_t> pixels;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            for (float channel : texel(i, j))
                pixels.push_back(gltest::toByte(channel));
    auto texture = WDTexture::createWithPixelsWidthHeight(pixels, side, side);
    glBindTexture(GL_TEXTURE_2D, texture->textureName());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

RGBA mix(const RGBA& a, const RGBA& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t,
            a[3] + (b[3] - a[3]) * t};
}

RGBA scaled(const RGBA& c, float k) { return {c[0] * k, c[1] * k, c[2] * k, c[3] * k}; }

class ShaderCoordinates : public gltest::GLTest {
protected:
    // Makes the program current on a cleared 4 × 4 target, binds the
    // textures to units 0, 1, … in order and sets the matrix.
    std::shared_ptr<WDShader>
    prepare(const char* program, const gltest::Target& target,
            const std::vector<std::pair<const char*, std::shared_ptr<WDTexture>>>& textures,
            const GLMatrix& matrix) {
        auto shader = tool->getShader(program);
        EXPECT_NE(shader, nullptr) << program;
        if (!shader) return nullptr;
        EXPECT_TRUE(target.complete());
        target.clear(kMarker);
        glBlendFunc(GL_ONE, GL_ZERO);
        shader->use();
        for (size_t unit = 0; unit < textures.size(); ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, textures[unit].second->textureName());
            glUniform1i(GLint(shader->locationForUniform(textures[unit].first)), GLint(unit));
        }
        glActiveTexture(GL_TEXTURE0);
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, matrix.data());
        for (GLuint index = 2; index < 4; ++index)
            glDisableVertexAttribArray(index);
        return shader;
    }

    // Draws the quad over the upper right quarter of the target, texture
    // coordinates 0..1 across it, so that pixel (2, 2) has texture
    // coordinate (0.25, 0.25) but lies at (0.625, 0.625) of the target.
    void drawQuarter() {
        drawTransformedQuad(gfx::AffineTransform::identity(), {2, 2, 2, 2});
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

const GLMatrix kPixels = orthoMatrix(0, kSide, 0, kSide, -1, 1);

TEST_F(ShaderCoordinates, CrayonReadsTheCanvasAtTheDocumentPositionOverTheSize) {
    gltest::Target target(*tool, kSide, kSide);
    auto canvas = texelTexture(kSide, probe);
    auto grain = gltest::solidTexture({0, 0, 0, 1});
    auto shader = prepare("crayon", target, {{"texture", canvas}, {"texture2", grain}}, kPixels);
    ASSERT_NE(shader, nullptr);
    glUniform4f(GLint(shader->locationForUniform("color")), 1, 0, 0, 1);
    glUniform4f(GLint(shader->locationForUniform("wet")), 0, 0, 0, 1);
    // Document positions 2.5 and 3.5 over a size of 8 both fall in texel 1;
    // the stamp coordinate would give texels 1 and 3, the target position 2
    // and 3.
    glUniform2f(GLint(shader->locationForUniform("size")), 8, 8);
    glVertexAttrib4f(2, 1, 0, 0, 1);
    drawQuarter();
    for (auto [x, y] : {std::pair{2, 2}, {3, 3}, {2, 3}, {3, 2}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        gltest::expectNear(target.pixel(x, y), probe(1, 1));
    }
    gltest::expectNear(target.pixel(0, 0), kMarker);
}

TEST_F(ShaderCoordinates, XbrushReadsTheMaskAtThePositionWithinTheTarget) {
    gltest::Target target(*tool, kSide, kSide);
    auto stamp = gltest::solidTexture({0, 0, 0, 0.5f});
    // White only at texels (3, 2) and (2, 3): there p = 0.5 × 2 ≥ 0.3 and the
    // stamp is opaque; over black p = 0.5 × 0.333 < 0.3 and it is clear.
    auto mask = texelTexture(kSide, [](int i, int j) {
        const bool white = (i == 3 && j == 2) || (i == 2 && j == 3);
        return white ? RGBA{1, 1, 1, 1} : RGBA{0, 0, 0, 1};
    });
    auto shader =
        prepare("dissolveMaskBrush", target, {{"texture", stamp}, {"mask", mask}}, kPixels);
    ASSERT_NE(shader, nullptr);
    glUniform4f(GLint(shader->locationForUniform("color")), 1, 0, 0, 1);
    glVertexAttrib4f(2, 1, 0, 0, 1);
    drawQuarter();
    const RGBA opaque{0, 0, 0, 1}, clear{0, 0, 0, 0};
    gltest::expectNear(target.pixel(2, 2), clear);
    gltest::expectNear(target.pixel(3, 2), opaque);
    gltest::expectNear(target.pixel(2, 3), opaque);
    gltest::expectNear(target.pixel(3, 3), clear);
}

TEST_F(ShaderCoordinates, ScrapBrushTakesTheLayerColourUnderTheStampCentre) {
    gltest::Target target(*tool, kSide, kSide);
    auto stamp = gltest::solidTexture({0, 0, 0, 0.5f});
    auto layer = texelTexture(kSide, probe);
    auto shader =
        prepare("scrapBrush", target, {{"texture", stamp}, {"layerTexture", layer}}, kPixels);
    ASSERT_NE(shader, nullptr);
    glVertexAttrib4f(2, 1.5f, 2.5f, 0, 1); // the centre, in texel (1, 2)
    glVertexAttrib4f(3, 1, 0, 0, 1);       // intensity
    drawQuarter();
    for (auto [x, y] : {std::pair{2, 2}, {3, 3}, {2, 3}, {3, 2}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        gltest::expectNear(target.pixel(x, y), scaled(probe(1, 2), 0.5f));
    }
}

TEST_F(ShaderCoordinates, OilBrushMixesTheCanvasTexelWithTheOneAtTheSmudgePosition) {
    gltest::Target target(*tool, kSide, kSide);
    auto tip = gltest::solidTexture({0, 0, 0, 1});
    auto active = texelTexture(kSide, probe);
    auto shader =
        prepare("oilBrush", target, {{"tipTexture", tip}, {"activeTexture", active}}, kPixels);
    ASSERT_NE(shader, nullptr);
    // Mode 25: act(V) × (1 − k) + act(S) × k with k = tip × opacitys[0].
    glUniform1i(GLint(shader->locationForUniform("paintingMode")), 25);
    glUniform4f(GLint(shader->locationForUniform("color")), 1, 0, 0, 1);
    glUniform4f(GLint(shader->locationForUniform("opacitys")), 0.25f, 1, 0, 0);
    glVertexAttrib4f(2, 0.5f, 3.5f, 0, 1); // the smudge position, in texel (0, 3)
    drawQuarter();
    for (auto [x, y] : {std::pair{2, 2}, {3, 3}, {2, 3}, {3, 2}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        gltest::expectNear(target.pixel(x, y), mix(probe(x, y), probe(0, 3), 0.25f));
    }
}

// A selection of texels 2..5 on both axes in an 8 × 8 alpha texture.
constexpr int kAreaSide = 8;
bool inSquare(int i, int j) { return i >= 2 && i <= 5 && j >= 2 && j <= 5; }

// The outline's alpha at every pixel, and a check that its colour is one
// of the two stripe colours.
std::vector<int> outlineAlpha(const gltest::Target& target) {
    std::vector<int> alpha;
    for (int y = 0; y < kAreaSide; ++y)
        for (int x = 0; x < kAreaSide; ++x) {
            const RGBA c = target.pixel(x, y);
            EXPECT_TRUE(c[3] < 0.01f || c[3] > 0.99f) << x << ", " << y;
            if (c[3] > 0.99f) {
                EXPECT_TRUE(c[0] < 0.01f || c[0] > 0.99f) << x << ", " << y;
            }
            alpha.push_back(c[3] > 0.5f ? 1 : 0);
        }
    return alpha;
}

// 1 on the one-texel border of the square moved right by `shift` pixels.
std::vector<int> borderOfSquare(int shift) {
    std::vector<int> alpha;
    for (int y = 0; y < kAreaSide; ++y)
        for (int x = 0; x < kAreaSide; ++x) {
            const int i = x - shift;
            const bool border = inSquare(i, y) && (i == 2 || i == 5 || y == 2 || y == 5);
            alpha.push_back(border ? 1 : 0);
        }
    return alpha;
}

std::shared_ptr<WDTexture> areaTexture() {
    return texelTexture(kAreaSide, [](int i, int j) {
        return inSquare(i, j) ? RGBA{1, 1, 1, 1} : RGBA{0, 0, 0, 0};
    });
}

TEST_F(ShaderCoordinates, AreaOutlineFromTextureCoordinatesAndNeighbours) {
    gltest::Target target(*tool, kAreaSide, kAreaSide);
    auto area = areaTexture();
    const GLMatrix matrix = orthoMatrix(0, kAreaSide, 0, kAreaSide, -1, 1);
    auto shader = prepare("areaBlitW", target, {{"texture", area}}, matrix);
    ASSERT_NE(shader, nullptr);
    glUniform2f(GLint(shader->locationForUniform("texelSize")), 1.0f / kAreaSide, 1.0f / kAreaSide);
    glUniform1f(GLint(shader->locationForUniform("time")), 0);
    for (int reverse : {0, 1}) {
        SCOPED_TRACE(reverse);
        target.clear({0, 0, 0, 0});
        shader->use();
        glUniform1i(GLint(shader->locationForUniform("reverse")), reverse);
        drawTransformedQuad(gfx::AffineTransform::identity(), {0, 0, kAreaSide, kAreaSide});
        EXPECT_EQ(outlineAlpha(target), borderOfSquare(0));
    }
}

TEST_F(ShaderCoordinates, AreaOutlineFromConvertedViewPositions) {
    gltest::Target target(*tool, kAreaSide, kAreaSide);
    auto area = areaTexture();
    const GLMatrix matrix = orthoMatrix(0, kAreaSide, 0, kAreaSide, -1, 1);
    auto shader = prepare("areaBlit", target, {{"texture", area}}, matrix);
    ASSERT_NE(shader, nullptr);
    // View pixel p lies at texture pixel 2p − (4, 0) of a 16 × 16 texture
    // space: texel x − 2 of the 8 × 8 texture, one view pixel being one
    // texel. The outline moves right by two pixels.
    const GLMatrix convert = matrixFromAffineTransform(
        gfx::AffineTransform::scale(2, 2).concat(gfx::AffineTransform::translation(-4, 0)));
    glUniformMatrix4fv(GLint(shader->locationForUniform("convertMatrix")), 1, GL_FALSE,
                       convert.data());
    glUniform4f(GLint(shader->locationForUniform("view")), kAreaSide, kAreaSide, 16, 16);
    glUniform2f(GLint(shader->locationForUniform("texelSize")), 1.0f / kAreaSide, 1.0f / kAreaSide);
    glUniform1f(GLint(shader->locationForUniform("time")), 0);
    glUniform1i(GLint(shader->locationForUniform("reverse")), 0);
    drawTransformedQuad(gfx::AffineTransform::identity(), {0, 0, kAreaSide, kAreaSide});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(outlineAlpha(target), borderOfSquare(2));
}

} // namespace
