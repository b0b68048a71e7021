// Stamps per second: 10,000 stamp quads laid into a 2048 × 2048 texture
// with the "brush" program, as a stroke lays them into the scratch texture.

#include "BenchReport.h"

#include "engine/GLMatrix.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kCanvasSide = 2048;
// With a 32 px quad, the placement range is 0 to 2016, so every quad lies fully inside the 2048 px
// target.
constexpr int kStamps = 10000;
constexpr float kStampSize = 32;

// Six vertices a stamp (two triangles): x, y, u, v, intensity.
std::vector<float> stampVertices() {
    // A fixed seed gives the same quad layout on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0, kCanvasSide - kStampSize);
    std::vector<float> vertices;
    // Six vertices of five floats each: 10,000 × 30 = 300,000 floats.
    vertices.reserve(size_t(kStamps) * 6 * 5);
    for (int i = 0; i < kStamps; ++i) {
        const float x = place(random), y = place(random), s = kStampSize;
        // The two triangles share the diagonal from (x+s, y) to (x, y+s), and u and v run from 0
        // to 1, so each quad samples the whole stamp texture.
        const float corners[6][4] = {{x, y, 0, 0},     {x + s, y, 1, 0}, {x, y + s, 0, 1},
                                     {x + s, y, 1, 0}, {x, y + s, 0, 1}, {x + s, y + s, 1, 1}};
        for (const auto& c : corners)
            vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], 0.5f});
    }
    return vertices;
}

void StampQuads(benchmark::State& state) {
    auto tool = WDShaderTool::sharedShader();
    auto shader = tool->getShader("brush");
    const auto target = tool->generateTexture(nullptr, {kCanvasSide, kCanvasSide});
    // Any of the three may be missing without a usable context, and every GL call below needs
    // them.
    if (!tool->context() || !shader || !target) {
        state.SkipWithError("no GL context or program");
        return;
    }
    // A 64 × 64 alpha stamp at full coverage, so each quad's strength comes only from its 0.5
    // intensity.
    std::vector<uint8_t> stampPixels(64 * 64, 255);
    auto stamp = WDTexture::alphaTextureWithPixels(stampPixels.data(), {64, 64});

    GLuint framebuffer = 0, buffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Attaching the target means the draws land in the 2048 × 2048 texture; the viewport below
    // matches its size.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *target, 0);
    glViewport(0, 0, kCanvasSide, kCanvasSide);

    const auto vertices = stampVertices();
    glBindVertexArray(0);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // Stride is 20 bytes: position at offset 0, texture coordinate at 8 and intensity at 16, on
    // attribute locations 0, 1 and 2.
    const GLsizei stride = 5 * sizeof(float);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);

    shader->use();
    // Maps pixel coordinates 0 to 2048 onto clip space, so the vertex positions can stay in canvas
    // pixels.
    const GLMatrix matrix = orthoMatrix(0, kCanvasSide, 0, kCanvasSide, -1, 1);
    glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1, GL_FALSE,
                       matrix.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stamp->textureName());
    glUniform1i(GLint(shader->locationForUniform("texture")), 0);
    // Keeps destination × (1 − source alpha) under each new stamp, the premultiplied "over" blend.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLES, 0, kStamps * 6);
        // Without glFinish an iteration would time only the queuing of the 60,000 vertices, not
        // their drawing.
        glFinish();
    }
    // The rate counter multiplies 10,000 by the iteration count and divides by the elapsed time,
    // which gives stamps per second.
    state.counters["stamps_per_second"] =
        benchmark::Counter(double(kStamps), benchmark::Counter::kIsIterationInvariantRate);

    for (GLuint i = 0; i < 3; ++i)
        glDisableVertexAttribArray(i);
    glDeleteBuffers(1, &buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // glDeleteTextures takes a pointer, so the target's name is copied into a local first.
    GLuint targetName = *target;
    glDeleteTextures(1, &targetName);
}

// Real time: the software renderer draws on threads of its own.
BENCHMARK(StampQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
