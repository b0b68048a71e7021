// Brush textures and their caches, the generic program set-up's uniforms
// and the dip brush's colour.

#include "GLTestSupport.h"
#include "StrokeTestSupport.h"

#include "engine/BrushUniforms.h"
#include "engine/WDBrushTextures.h"

#include <map>

namespace {

using namespace stroketest;

// A Grey8 bitmap of the given size with every byte set to the level.
gfx::ImagePtr greyImage(int w, int h, uint8_t level) {
    gfx::Bitmap bitmap(w, h, gfx::PixelFormat::Grey8);
    std::fill(bitmap.data(), bitmap.data() + bitmap.byteCount(), level);
    return gfx::Image::create(std::move(bitmap));
}

class BrushSetup : public gltest::GLTest {
protected:
    // The image source counts each request by name in asked, so the tests can tell whether a
    // texture was rebuilt or reused. Only "a" (6×6), "b" (3×2) and "tap" (5×5) exist; any other
    // name answers null.
    void SetUp() override {
        GLTest::SetUp();
        textures.setImageSource([this](const std::string& name) -> gfx::ImagePtr {
            ++asked[name];
            if (name == "a") return greyImage(6, 6, 200);
            if (name == "b") return greyImage(3, 2, 100);
            if (name == "tap") return greyImage(5, 5, 255);
            return nullptr;
        });
    }
    std::shared_ptr<WDBrush> brushWithImages(std::vector<std::string> names) {
        auto brush = makeBrush();
        brush->generator()->setImageNames(std::move(names));
        return brush;
    }
    WDBrushTextures textures;
    std::map<std::string, int> asked;
};

TEST_F(BrushSetup, TexturesAreKeptForTheLastBrushOnly) {
    auto first = brushWithImages({"a", "b"});
    auto second = brushWithImages({"b"});
    const gfx::Size canvas{16, 16};
    auto t = textures.stampTextures(first, canvas);
    // t0 is made from the first image and t1 from the second.
    ASSERT_TRUE(t.t0 && t.t1);
    EXPECT_EQ(t.t0->getWidth(), 6);
    EXPECT_EQ(t.t1->getWidth(), 3);
    // The list is not tied to a brush until the stamp texture is made.
    textures.setLastBrush(first);
    const auto stamp = textures.brushTexture(first);
    textures.stampTextures(first, canvas);
    // The second call reuses what the first made, so "a" has been asked for once.
    EXPECT_EQ(asked["a"], 1) << "reused for the same brush";
    EXPECT_EQ(textures.brushTexture(first), stamp);
    // Switching to the second brush and back drops the first brush's textures, so "a" is asked for
    // a second time.
    textures.setLastBrush(second);
    textures.stampTextures(second, canvas);
    textures.setLastBrush(first);
    textures.stampTextures(first, canvas);
    EXPECT_EQ(asked["a"], 2) << "rebuilt after another brush";
    textures.setLastBrush(second);
    // The stamp texture made for the first brush is gone once another brush becomes the last one.
    EXPECT_NE(textures.brushTexture(first), stamp) << "the stamp texture too";
}

// A brush given another tip (the older brush editor's stamp picker) stays
// the same brush: what was made from its old generator is made again.
TEST_F(BrushSetup, TexturesFollowTheBrushsGenerator) {
    auto brush = brushWithImages({"a", "b"});
    const gfx::Size canvas{16, 16};
    textures.setLastBrush(brush);
    const auto stamp = textures.brushTexture(brush);
    EXPECT_EQ(textures.stampTextures(brush, canvas).t0->getWidth(), 6);
    auto other = makeBrush()->generator();
    other->setImageNames({"b", "a"});
    brush->setGenerator(other);
    // Swapping the generator makes the cached textures count as no longer held, even though the
    // brush object is the same.
    EXPECT_FALSE(textures.holdsStampTextures(brush));
    const auto t = textures.stampTextures(brush, canvas);
    ASSERT_TRUE(t.t0 && t.t1);
    // The new generator lists "b" first, so t0 is the 3-wide image and t1 the 6-wide one.
    EXPECT_EQ(t.t0->getWidth(), 3) << "the new tip";
    EXPECT_EQ(t.t1->getWidth(), 6);
    EXPECT_NE(textures.brushTexture(brush), stamp) << "the stamp texture too";
    EXPECT_TRUE(textures.holdsStampTextures(brush));
}

TEST_F(BrushSetup, AMissingImageIsLeftOutAndTheStampIsTheLastResort) {
    auto brush = brushWithImages({"missing", "b"});
    auto t = textures.stampTextures(brush, {8, 8});
    ASSERT_TRUE(t.t0);
    // The image that does not resolve is dropped rather than leaving a gap, so "b" becomes t0 and
    // t1 stays null.
    EXPECT_EQ(t.t0->getWidth(), 3) << "the second image moved up";
    EXPECT_EQ(t.t1, nullptr);
    auto plain = brushWithImages({});
    t = textures.stampTextures(plain, {8, 8});
    ASSERT_TRUE(t.t0);
    // With no images at all, the generator's own stamp is used: 512 wide, in alpha format.
    EXPECT_EQ(t.t0->getWidth(), 512) << "the generator's stamp";
    EXPECT_EQ(t.t0->format(), GLenum(GL_ALPHA));
}

TEST_F(BrushSetup, AMosaicPatternTilesItsLastImageOverTheCanvas) {
    auto brush = brushWithImages({"a", "b"});
    brush->generator()->setIsMasaicPattern(true);
    const auto& list = textures.brushTextures(brush, {10.7, 5});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->format(), GLenum(GL_ALPHA));
    EXPECT_EQ(list[1]->format(), GLenum(GL_RGBA));
    // The canvas width 10.7 comes out as 10 pixels in the tiled pattern.
    EXPECT_EQ(list[1]->getWidth(), 10);
    EXPECT_EQ(list[1]->getHeight(), 5);
    const auto tiled = patternImageWithImage(greyImage(3, 2, 100), {7, 4});
    ASSERT_TRUE(tiled);
    EXPECT_EQ(tiled->pixelWidth(), 7);
    // Pixel (6, 3) falls at column 6 = 2·3 + 0 and row 3 = 1·2 + 1, inside a whole repeat of the
    // 3×2 tile, so it still reads 100.
    EXPECT_EQ(tiled->bitmap().pixel(6, 3)[0], 100) << "tiles reach the far corner";
    // A zero-width size or a null image gives no pattern.
    EXPECT_EQ(patternImageWithImage(greyImage(3, 2, 100), {0, 4}), nullptr);
    EXPECT_EQ(patternImageWithImage(nullptr, {4, 4}), nullptr);
}

TEST_F(BrushSetup, RebuildingFillsTheTapStamps) {
    auto brush = brushWithImages({"a"});
    brush->generator()->setTapImageNames({"tap", "missing", "tap"});
    textures.brushTextures(brush, {8, 8});
    // The name that does not resolve is left out, while the repeated "tap" is kept twice, which
    // gives 2 stamps.
    EXPECT_EQ(brush->tapStamps().size(), 2u);
}

TEST_F(BrushSetup, StoredValuesFeedTheUniformsExceptColourAndMatrix) {
    auto shader = WDShader::createWithVertex(R"(
attribute vec4 inPosition;
uniform mat4 modelViewProjectionMatrix;
uniform vec2 offset;
uniform float opacity;
uniform float weight;
uniform int blendMode;
uniform bool alphaLocked;
void main() { gl_Position = modelViewProjectionMatrix * inPosition + vec4(offset, weight, 0.0); }
)",
                                             R"(
precision highp float;
uniform vec4 color;
uniform float opacity;
uniform int blendMode;
uniform bool alphaLocked;
uniform sampler2D texture;
void main() {
    gl_FragColor = color * opacity * float(blendMode) * (alphaLocked ? 1.0 : 0.5) +
                   texture2D(texture, vec2(0.5));
}
)");
    ASSERT_NE(shader, nullptr);
    shader->use();
    sys::Dictionary stored;
    stored.set("offset", sys::Value(sys::Point{2, 3}));
    // The stored colour is a rect, which has the wrong type for a vec4. The paint colour is set
    // last regardless, as the check below shows.
    stored.set("color", sys::Value(sys::Rect{{9, 9}, {9, 9}}));
    stored.set("weight", sys::Value("not a number"));
    ShaderBrushState state;
    state.paintColor = {0.1f, 0.2f, 0.3f, 0.4f};
    // The orthographic matrix over 0..10 has 2/(10 − 0) = 0.2 as its first entry, and that is what
    // the matrix uniform reads back.
    state.projection = orthoMatrix(0, 10, 0, 10, -1, 1);
    state.layerOpacity = 0.25f;
    state.layerAlphaLocked = true;
    // Layer opacity, blend mode and alpha lock fill their uniforms when nothing is stored under
    // those names.
    state.layerBlendMode = 7;
    setShaderBrushUniforms(*shader, stored, state);
    const GLuint program = shader->program();
    float values[16];
    glGetUniformfv(program, GLint(shader->locationForUniform("color")), values);
    EXPECT_FLOAT_EQ(values[2], 0.3f) << "the paint colour wins";
    glGetUniformfv(program, GLint(shader->locationForUniform("offset")), values);
    EXPECT_FLOAT_EQ(values[1], 3);
    glGetUniformfv(program, GLint(shader->locationForUniform("opacity")), values);
    EXPECT_FLOAT_EQ(values[0], 0.25f);
    glGetUniformfv(program, GLint(shader->locationForUniform("modelViewProjectionMatrix")), values);
    EXPECT_FLOAT_EQ(values[0], 0.2f);
    GLint integer = 0;
    glGetUniformiv(program, GLint(shader->locationForUniform("blendMode")), &integer);
    EXPECT_EQ(integer, 7);
    glGetUniformiv(program, GLint(shader->locationForUniform("alphaLocked")), &integer);
    EXPECT_EQ(integer, 1);

    // A stored value wins over the layer's; one too small is skipped.
    stored.set("opacity", sys::Value(0.75));
    // A single number cannot fill a vec2, so offset keeps the 3 set by the earlier call.
    stored.set("offset", sys::Value(5.0));
    setShaderBrushUniforms(*shader, stored, state);
    glGetUniformfv(program, GLint(shader->locationForUniform("opacity")), values);
    EXPECT_FLOAT_EQ(values[0], 0.75f);
    glGetUniformfv(program, GLint(shader->locationForUniform("offset")), values);
    EXPECT_FLOAT_EQ(values[1], 3);
    // Only stored values for sampler uniforms are listed as image names, so the list is empty
    // until "texture" is stored.
    EXPECT_EQ(samplerImageNames(*shader, stored).size(), 0u);
    stored.set("texture", sys::Value("grain"));
    EXPECT_EQ(samplerImageNames(*shader, stored), (std::vector<std::string>{"grain"}));
}

TEST(DipColor, TheOilColourWeighsAThirdAgainstAnOpaquePaint) {
    const StrokeRGBA paint{1, 0, 0, 1};
    // Opaque red paint with an opaque blue oil colour at 0.5 gives red 2/3 and blue 1/3, with
    // alpha 0.5.
    const auto mixed = dipColor(paint, StrokeRGBA{0, 0, 1, 1}, 0.5f);
    EXPECT_NEAR(mixed[0], 2.0 / 3, 1e-6);
    EXPECT_NEAR(mixed[2], 1.0 / 3, 1e-6);
    EXPECT_NEAR(mixed[3], 0.5, 1e-6);
    // The paint here has alpha 0, and its colour comes back unchanged. With no oil colour at all,
    // the paint comes back as it is.
    const auto clear = dipColor({0.2f, 0.4f, 0.6f, 0}, StrokeRGBA{1, 1, 1, 0}, 1);
    EXPECT_EQ(clear, (StrokeRGBA{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(dipColor(paint, std::nullopt, 0.1f), paint);
}

} // namespace
