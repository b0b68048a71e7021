// A 4096 × 4096 layer read back: a 256 × 256 rectangle and the whole layer
// through imageDataInRect, against glReadPixels of that rectangle (the
// texture attached) into a buffer reused from run to run; a thumbnail
// against glReadPixels of the whole layer. And the resident memory of 10 filled layers (textures
// made, thumbnails built, writes done) against their raw RGBA, and what
// parking one gives back.

#include "BenchReport.h"

#include "document/WDPaintingFragment.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 10;
constexpr double kLayerBytes = double(kSide) * kSide * 4;

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

struct Fixture {
    std::shared_ptr<WDPainting> painting;
    double memoryRatio = 0;
    // The same split into what the first layer brings along once (the
    // canvas-sized scratch texture of pixel edits, the renderer's compiled
    // code) and what each further layer adds.
    double setUpMiB = 0;
    double perLayerRatio = 0;
    double parkedMiB = 0;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        WDShaderTool::sharedShader()->makeCurrent();
        f.painting = WDPainting::create({kSide, kSide});
        glFinish();
        const size_t before = residentBytes();
        size_t afterFirst = before;
        for (int i = 0; i < kLayers; ++i) {
            auto layer = WDLayer::layer();
            layer->setPainting(f.painting);
            f.painting->insertLayer(layer, uint64_t(i));
            layer->modifyWithBlock(
                [i](GLuint) {
                    glClearColor(float(i) / kLayers, 0.5f, 0.25f, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                },
                false, false);
            (void)layer->thumbnail();
            if (i == 0) {
                glFinish();
                afterFirst = residentBytes();
            }
        }
        glFinish();
        sys::RunLoop::main().runUntilIdle();
        const size_t filled = residentBytes();
        f.memoryRatio = double(filled - before) / (kLayerBytes * kLayers);
        f.setUpMiB = (double(afterFirst) - double(before) - kLayerBytes) / (1024.0 * 1024.0);
        f.perLayerRatio = (double(filled) - double(afterFirst)) / (kLayerBytes * (kLayers - 1));
        const size_t beforePark = residentBytes();
        auto parked = f.painting->layers().back();
        parked->freezen();
        parked->fragment()->waitUntilWritten();
        sys::RunLoop::main().runUntilIdle();
        // The software renderer lets go of the last render target's storage
        // only at the next draw into another target: the next frame.
        auto& other = *f.painting->layers().front();
        other.invalidateThumbnail();
        (void)other.thumbnail();
        glFinish();
        f.parkedMiB = (double(beforePark) - double(residentBytes())) / (1024.0 * 1024.0);
        (void)parked->textureName();
        return f;
    }();
    return made;
}

WDLayer& firstLayer() { return *fixture().painting->layers().front(); }

void readPlainly(int x, int y, int w, int h) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           firstLayer().textureName(), 0);
    // Into a buffer made once and reused, as the layer's own read-back reuses
    // its pooled buffer: neither side pays for a new zero-filled allocation.
    static sys::Data bytes(size_t(kSide) * kSide * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    benchmark::DoNotOptimize(bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

void BM_ImageDataInRect256(benchmark::State& state) {
    (void)fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(firstLayer().imageDataInRect({1000, 1000, 256, 256}));
    state.counters["memory_ratio"] = fixture().memoryRatio;
    state.counters["parked_MiB"] = fixture().parkedMiB;
}

void BM_ReadPixels256(benchmark::State& state) {
    for (auto _ : state)
        readPlainly(1000, 1000, 256, 256);
}

void BM_ImageDataInRectWhole(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(firstLayer().imageDataInRect({0, 0, kSide, kSide}));
}

void BM_ReadPixelsWhole(benchmark::State& state) {
    for (auto _ : state)
        readPlainly(0, 0, kSide, kSide);
}

void BM_Thumbnail(benchmark::State& state) {
    auto& layer = firstLayer();
    for (auto _ : state) {
        layer.setOpacity(layer.opacity() == 1 ? 0.99f : 1.0f);
        layer.changedOpacity(layer.opacity());
        layer.invalidateThumbnail();
        benchmark::DoNotOptimize(layer.thumbnail());
    }
}

} // namespace

BENCHMARK(BM_ImageDataInRect256)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ReadPixels256)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ImageDataInRectWhole)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_ReadPixelsWhole)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_Thumbnail)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(3);

int main(int argc, char** argv) {
    // The fastest of each run's repetitions: other work on the machine only
    // slows a run down.
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        constexpr auto fastest = benchreport::Reporter::Pick::Fastest;
        benchreport::printTimeRatio(reporter, "imageDataInRect 256 / glReadPixels 256",
                                    "BM_ImageDataInRect256", "BM_ReadPixels256", fastest);
        benchreport::printTimeRatio(reporter, "imageDataInRect whole / glReadPixels whole",
                                    "BM_ImageDataInRectWhole", "BM_ReadPixelsWhole", fastest);
        benchreport::printTimeRatio(reporter, "thumbnail / glReadPixels whole", "BM_Thumbnail",
                                    "BM_ReadPixelsWhole", fastest);
        benchreport::printRatio("resident memory of 10 filled layers / their raw RGBA",
                                fixture().memoryRatio);
        benchreport::printRatio("resident memory each further layer adds / its raw RGBA",
                                fixture().perLayerRatio);
        std::printf("the first layer brought along %.0f MiB besides its pixels (edit scratch "
                    "canvas, renderer code)\n",
                    fixture().setUpMiB);
        std::printf("targets: imageDataInRect / glReadPixels at most 1.5 (256 and whole), "
                    "thumbnail / glReadPixels whole below 1, resident memory / raw RGBA at most "
                    "1.1\n");
        std::printf("parking one layer gave back %.0f MiB (target 64)\n", fixture().parkedMiB);
    });
}
