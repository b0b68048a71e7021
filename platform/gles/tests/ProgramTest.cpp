/*
 * Exercises Program linking and drawing through Framebuffers into Textures. A full-viewport quad
 * is drawn with a pattern or copy shader, and the pixels are compared byte for byte. The tests pin
 * the row convention: window row 0, texture row 0 and the first read-back row all coincide. They
 * also check attribute binding order and how compile and link failures are reported.
 */
#include "platform/gles/Program.h"
#include "platform/gles/Framebuffer.h"
#include "platform/gles/GLError.h"
#include "platform/gles/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gles {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The attribute names match quadAttributes below, whose order fixes their locations.
constexpr const char* quadVertex = R"(#version 100
attribute vec2 position;
attribute vec2 inputTextureCoordinate;
varying vec2 textureCoordinate;
void main() {
    textureCoordinate = inputTextureCoordinate;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Red on the bottom window row, blue in the leftmost column, green elsewhere.
constexpr const char* edgeFragment = R"(#version 100
precision mediump float;
void main() {
    float bottom = gl_FragCoord.y < 1.0 ? 1.0 : 0.0;
    float left = gl_FragCoord.x < 1.0 ? 1.0 : 0.0;
    gl_FragColor = vec4(bottom, 1.0 - max(bottom, left), left, 1.0);
}
)";

// Samples at the interpolated coordinate. With nearest filtering and matching sizes, this
// reproduces the source exactly.
constexpr const char* copyFragment = R"(#version 100
precision mediump float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate); }
)";

// Position comes first in the list, so it gets location 0 and the coordinate gets location 1,
// which are the indices drawQuad uses.
const std::vector<std::string> quadAttributes = {"position", "inputTextureCoordinate"};

// A full-viewport quad: positions -1..1, texture coordinates 0..1, drawn
// from client memory.
void drawQuad() {
    // Vertices in triangle-strip order: bottom-left, bottom-right, top-left, top-right.
    // Coordinates 0..1 map t = 0 to the bottom edge.
    static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // With no array buffer bound, the attribute pointers are read as client addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Blending is turned off so the fragment colour is written unchanged and can be compared
    // exactly.
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
}

// The 3x4 size is not square, so swapped rows and columns would show in the comparison.
TEST(ProgramTest, DrawsIntoFramebufferWithRowZeroAtTheBottom) {
    auto program = Program::link(quadVertex, edgeFragment, quadAttributes, "edges");
    ASSERT_TRUE(program.ok()) << program.error().description();
    // Only position is checked here; the list-order test covers both attributes.
    EXPECT_EQ(program->attributeLocation("position"), 0);

    const int width = 3, height = 4;
    auto target = Texture::create(width, height, PixelFormat::RGBA8).value();
    auto framebuffer = Framebuffer::create(target).value();
    framebuffer.bind();
    program->use();
    drawQuad();
    // Rebinding framebuffer 0 leaves the default binding for later tests, which expect it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_TRUE(checkError("draw edges"));

    // Worked example: pixel (0,0) is both bottom and left, giving (255, 0, 255, 255). Pixel (1,0)
    // is bottom only, giving (255, 0, 0, 255). Pixel (1,1) is neither, giving (0, 255, 0, 255).
    Bytes expected;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const bool bottom = row == 0, left = column == 0;
            expected.insert(expected.end(),
                            {std::uint8_t(bottom ? 255 : 0), std::uint8_t(bottom || left ? 0 : 255),
                             std::uint8_t(left ? 255 : 0), 255});
        }
    }
    auto pixels = target.readBack();
    ASSERT_TRUE(pixels.ok());
    EXPECT_EQ(pixels.value(), expected);
    // Reading through the framebuffer directly must agree with readBack.
    EXPECT_EQ(framebuffer.readPixels(0, 0, width, height).value(), expected);
}

// Sampling and drawing agree with upload: texture row 0 is t = 0, which a
// quad puts on window row 0, so a copy through a program is exact.
TEST(ProgramTest, SampledTextureCopiesRowForRow) {
    auto program = Program::link(quadVertex, copyFragment, quadAttributes, "copy");
    ASSERT_TRUE(program.ok()) << program.error().description();
    const int width = 4, height = 3;
    Bytes pixels(width * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 5 + 1);
    auto source = Texture::create(width, height, PixelFormat::RGBA8, pixels).value();
    auto target = Texture::create(width, height, PixelFormat::RGBA8).value();
    auto framebuffer = Framebuffer::create(target).value();

    framebuffer.bind();
    program->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.name());
    glUniform1i(program->uniformLocation("inputImageTexture").value(), 0);
    drawQuad();
    // Unbinding the source leaves texture binding 0 for later tests.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_TRUE(checkError("copy"));
    EXPECT_EQ(target.readBack().value(), pixels);
}

TEST(ProgramTest, BindsAttributesInListOrder) {
    const std::vector<std::string> reversed = {"inputTextureCoordinate", "position"};
    // Reversing the list must reverse the locations, which shows that they come from list order
    // rather than declaration order.
    auto program = Program::link(quadVertex, copyFragment, reversed, "reversed");
    ASSERT_TRUE(program.ok());
    EXPECT_EQ(program->attributeLocation("inputTextureCoordinate"), 0);
    EXPECT_EQ(program->attributeLocation("position"), 1);
    // An unknown uniform yields nullopt instead of a location.
    EXPECT_EQ(program->uniformLocation("unknown"), std::nullopt);
}

// Covers a vertex compile error, a fragment compile error, an empty source, and a link failure
// between shaders that each compile. Each failure must appear both in the returned error and in
// stderr, with the label.
TEST(ProgramTest, CompileAndLinkFailuresAreLoggedAndAnswered) {
    const struct {
        const char* label;
        const char* vertex;
        const char* fragment;
        const char* expectedLog;
    } cases[] = {
        {"vertex typo", "#version 100\nvoid main() { gl_Position = vec4(undeclared); }\n",
         edgeFragment, "vertex shader does not compile"},
        {"fragment typo", quadVertex, "#version 100\nvoid main() { gl_FragColor = 1; }\n",
         "fragment shader does not compile"},
        {"empty fragment", quadVertex, "", "fragment shader does not compile"},
        // Compiles, but the fragment reads a varying the vertex never writes.
        {"varying mismatch", quadVertex,
         "#version 100\nprecision mediump float;\nvarying vec3 missing;\n"
         "void main() { gl_FragColor = vec4(missing, 1.0); }\n",
         "program does not link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ::testing::internal::CaptureStderr();
        auto program = Program::link(c.vertex, c.fragment, quadAttributes, c.label);
        const std::string logged = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(program.ok());
        EXPECT_NE(program.error().description().find(c.expectedLog), std::string::npos)
            << program.error().description();
        // The log must carry the caller's label followed by ": ", matching the "label: kind
        // shader" text that Shader::compile builds.
        EXPECT_NE(logged.find(std::string(c.label) + ": "), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.expectedLog), std::string::npos) << logged;
    }
    // The failures must leave no GL error pending and the context usable.
    EXPECT_TRUE(checkError("after failed builds"));
    // The context still works afterwards.
    EXPECT_TRUE(Program::link(quadVertex, edgeFragment, quadAttributes, "after").ok());
}

} // namespace
} // namespace gles
