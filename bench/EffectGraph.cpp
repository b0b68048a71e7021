// Every effect project at its defaults over a 2048 × 2048 image, against
// one plain "passthrough" copy drawn by hand (same program, same quad, no
// graph), each timed to glFinish; a copy is timed before every run. The
// counters give the copy's time ("copy_ms"), each project's time as a
// multiple of it ("ratio") and its allowance ("target": twice the texture
// reads a pixel of the project makes; 1.2 for "passthrough_effect").

#include "BenchReport.h"

#include "effects/GPUImageRenderProject.h"
#include "effects/GPUImageRenderSource.h"
#include "engine/WDShaderTool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 2048;

// Texture reads per output pixel at the defaults, summed over every pass the
// project draws (the four projects that never complete count the passes
// they do draw).
const std::map<std::string, double> kReadsPerPixel = {{"passthrough_effect", 1},
                                                      {"gaussianblur_effect", 62},
                                                      {"sharpen_effect", 5},
                                                      {"contrast_effect", 1},
                                                      {"binarization", 1},
                                                      {"sketch_effect", 8},
                                                      {"waterblack_effect", 250},
                                                      {"pixellation_effect", 1},
                                                      {"gray_effect", 1},
                                                      {"colorInvert_effect", 1},
                                                      {"smoothtoon", 83},
                                                      {"vignette_effect", 1},
                                                      {"relie_effect", 2},
                                                      {"scrap_blur", 4},
                                                      {"bilateral", 62},
                                                      {"kuwahara", 1024},
                                                      {"laplacian", 9},
                                                      {"emboss", 9},
                                                      {"convolution", 9},
                                                      {"cgacolorspace", 1},
                                                      {"halftone", 1},
                                                      {"polkadot", 1},
                                                      {"colorSketch_effect", 20},
                                                      {"toon_effect", 1},
                                                      {"posterize_effect", 1},
                                                      {"swirl_effect", 1},
                                                      {"diffuse_blur", 1},
                                                      {"color_balance", 1},
                                                      {"edge_lighten", 12},
                                                      {"contrast_enhance", 24},
                                                      {"high_contrast_hold", 24},
                                                      {"hold_gassian_blur", 35},
                                                      {"USM_Sharpen", 23},
                                                      {"local_binary_pattern", 9},
                                                      {"voronoiConsumer", 11},
                                                      {"erosion", 6},
                                                      {"expansion", 21},
                                                      {"expansionRGB", 21},
                                                      {"expansionColor", 21},
                                                      {"erosionColor", 21},
                                                      {"closing", 70},
                                                      {"opening", 70},
                                                      {"medianBlur", 27}};

struct Fixture {
    std::shared_ptr<WDShaderTool> tool;
    GPUImageRenderFramebufferPtr input;
    GPUImageRenderFramebufferPtr destination;
    double copySeconds = 0;
};

void plainCopy(const Fixture& f, GLuint program, GLint sampler) {
    f.destination->activeForRenderWithBackgroundRed(0, 0, 0, 0);
    glUseProgram(program);
    // Blending stays on in the shared context; nodes composite with this
    // function, so the copy does too.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, f.input->texture());
    glUniform1i(sampler, 1);
    static constexpr float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static constexpr float coordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
}

// Made once: the shared tool, a 2048² input of varied pixels, a destination,
// and a first time of the plain copy (median of nine).
Fixture* fixture() {
    static Fixture* made = [] {
        auto* f = new Fixture;
        f->tool = WDShaderTool::sharedShader();
        if (!f->tool->context()) return f;
        f->tool->makeCurrent();
        std::vector<uint8_t> bytes(size_t(kSide) * kSide * 4);
        uint32_t state = 12345;
        for (auto& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = uint8_t(state >> 24);
        }
        f->input = GPUImageRenderFramebuffer::framebufferWithData(bytes, {kSide, kSide});
        f->destination = GPUImageRenderFramebuffer::framebufferWithSize({kSide, kSide});
        auto program = GPUImageRenderSource::shareGPUImageSource()->programWithName("passthrough");
        const GLint sampler = program->locationOfUniform("inputImageTexture");
        std::vector<double> times;
        for (int i = 0; i < 10; ++i) {
            const auto start = std::chrono::steady_clock::now();
            plainCopy(*f, program->program(), sampler);
            times.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        times.erase(times.begin()); // the first draw compiles the pipeline
        std::sort(times.begin(), times.end());
        f->copySeconds = times[times.size() / 2];
        return f;
    }();
    return made;
}

void PlainPassthroughCopy(benchmark::State& state) {
    Fixture* f = fixture();
    if (!f->input) {
        state.SkipWithError("no GL context");
        return;
    }
    auto program = GPUImageRenderSource::shareGPUImageSource()->programWithName("passthrough");
    const GLint sampler = program->locationOfUniform("inputImageTexture");
    for (auto _ : state)
        plainCopy(*f, program->program(), sampler);
}

void Project(benchmark::State& state, const std::string& name) {
    Fixture* f = fixture();
    auto process = GPUImageRenderProject::createAdjustProcessWithName(name);
    if (!f->input || !process) {
        state.SkipWithError("no GL context or project");
        return;
    }
    // One run first: the renderer compiles its pipeline on the first draw.
    {
        GPUImageRenderProcess::Inputs inputs{f->input};
        process->processFramebuffers(inputs, nullptr, nullptr, nullptr, f->destination);
        glFinish();
    }
    // The copy is timed right before each run, so that both figures see the
    // same load on the machine; the benchmark's own time is the run's.
    auto program = GPUImageRenderSource::shareGPUImageSource()->programWithName("passthrough");
    const GLint sampler = program->locationOfUniform("inputImageTexture");
    double seconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        plainCopy(*f, program->program(), sampler);
        copySeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        GPUImageRenderProcess::Inputs inputs{f->input};
        process->processFramebuffers(inputs, nullptr, nullptr, nullptr, f->destination);
        glFinish();
        const double run =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += run;
        state.SetIterationTime(run);
    }
    const double ratio = seconds / copySeconds;
    const double target = name == "passthrough_effect" ? 1.2 : kReadsPerPixel.at(name) * 2;
    state.counters["ratio"] = ratio;
    state.counters["target"] = target;
    state.counters["within"] = ratio <= target ? 1 : 0;
    state.counters["copy_ms"] = copySeconds * 1000 / double(state.iterations());
}

int registerAll() {
    benchmark::RegisterBenchmark("PlainPassthroughCopy", PlainPassthroughCopy)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const auto& [name, reads] : kReadsPerPixel)
        benchmark::RegisterBenchmark(
            ("Project/" + name).c_str(),
            [name = name](benchmark::State& state) { Project(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime(0.3);
    return 0;
}

const int registered = registerAll();

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
