// Flattening a 4096 × 4096 painting of 10 visible layers (all normal, then
// nine of them multiply, screen and exclude), without a background, against
// the same 10 blits and a glReadPixels done plainly into a new renderbuffer
// and buffer; and the resident memory the painting holds against the raw RGBA
// of its layers plus the scratch textures a painting of that size keeps,
// measured (as the resident growth of a new empty painting of the size
// beside it) rather than assumed.

#include "BenchReport.h"
#include "ProcessMemory.h"

#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 10;

constexpr double kLayerBytes = double(kSide) * kSide * 4;

struct Fixture {
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDPainting> empty;
    double growth = 0;
    double scratch = 0;
    double memoryRatio = 0;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        WDShaderTool::sharedShader()->makeCurrent();
        const double before = bench::settledResident();
        f.painting = WDPainting::create({kSide, kSide});
        for (int i = 0; i < kLayers; ++i) {
            sys::Data bytes(size_t(kSide) * kSide * 4);
            for (size_t p = 0; p < bytes.size(); p += 4) {
                bytes[p] = uint8_t(i * 20);
                bytes[p + 1] = uint8_t(p >> 12);
                bytes[p + 3] = 200;
            }
            auto layer = WDLayer::layer();
            layer->setPainting(f.painting);
            layer->setImageData(std::make_shared<const sys::Data>(std::move(bytes)));
            f.painting->insertLayer(layer, uint64_t(i));
            layer->activeGLResources();
            layer->setOpacity(0.9f);
        }
        glFinish();
        const double withPainting = bench::settledResident();
        f.growth = withPainting - before;
        f.empty = WDPainting::create({kSide, kSide});
        glFinish();
        f.scratch = bench::settledResident() - withPainting;
        f.memoryRatio = f.growth / (kLayerBytes * kLayers + f.scratch);
        return f;
    }();
    return made;
}

void BM_Flatten(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto bytes = f.painting->imageDataWithSize({kSide, kSide}, nullptr);
        if (!bytes) state.SkipWithError("flatten failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["memory_ratio"] = f.memoryRatio;
}

// The same painting with every layer above the bottom one set to multiply,
// screen or exclude in turn, flattened without a background: each such layer
// is laid once more wherever the pixels below it are not opaque.
void BM_FlattenWithBlendModes(benchmark::State& state) {
    auto& f = fixture();
    const auto& layers = f.painting->layers();
    const int32_t modes[] = {kWDBlendModeMultiply, kWDBlendModeScreen, kWDBlendModeExclude};
    for (size_t i = 1; i < layers.size(); ++i)
        layers[i]->setBlendMode(modes[i % 3]);
    for (auto _ : state) {
        auto bytes = f.painting->imageDataWithSize({kSide, kSide}, nullptr);
        if (!bytes) state.SkipWithError("flatten failed");
        benchmark::DoNotOptimize(bytes);
    }
    for (const auto& layer : layers)
        layer->setBlendMode(kWDBlendModeNormal);
}

void BM_PlainBlitsAndRead(benchmark::State& state) {
    auto& f = fixture();
    auto& painting = *f.painting;
    for (auto _ : state) {
        GLuint framebuffer = 0, renderbuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &renderbuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffer);
        glViewport(0, 0, kSide, kSide);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const auto& layer : painting.layers())
            layer->basicBlit(painting.projection());
        sys::Data bytes(size_t(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        benchmark::DoNotOptimize(bytes);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
}

} // namespace

BENCHMARK(BM_Flatten)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_FlattenWithBlendModes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(BM_PlainBlitsAndRead)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter, "flatten / plain blits and read", "BM_Flatten",
                                    "BM_PlainBlitsAndRead");
        benchreport::printTimeRatio(reporter, "flatten with blend modes / plain blits and read",
                                    "BM_FlattenWithBlendModes", "BM_PlainBlitsAndRead");
        const Fixture& f = fixture();
        std::printf("layers %.0f MiB raw; scratch of a new empty painting %.0f MiB (%.2f "
                    "canvas-sized textures); the painting's growth %.0f MiB\n",
                    kLayerBytes * kLayers / 1048576, f.scratch / 1048576, f.scratch / kLayerBytes,
                    f.growth / 1048576);
        benchreport::printRatio("resident memory / (raw RGBA of layers + measured scratch)",
                                f.memoryRatio);
        std::printf("targets: flatten / plain blits and read at most 1.3, resident memory / raw "
                    "RGBA at most 1.2\n");
    });
}
