// A bucket fill's commit into a 4096 × 4096 layer: a 64 × 64 region laid
// through the fill mask in the paint colour, against a read-back of the
// whole layer (64 MiB), which is what sampling the pixels for the next fill
// costs. A commit reads nothing back: the main thread's processor time of
// one is a small part of a read-back's. Its real time also holds the
// renderer's own work on the layer's textures (the software renderer does it
// on threads of its own). The fill's own flood is bench_FloodFill's.

#include "BenchReport.h"
#include "bench/PaintingBenchSupport.h"

#include "base/WDColor.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"
#include "platform/sys/RunLoop.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kRegion = 64;

struct Fixture {
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
    std::shared_ptr<WDTexture> mask;
    // The least main-thread processor time of a whole-layer read-back.
    double readBackSeconds = 0;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        const auto made = bench::oneLayerPainting(kSide);
        f.painting = made.painting;
        f.layer = made.layer;
        // The mask covers the region at the canvas's middle.
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4, 0);
        for (int y = kSide / 2; y < kSide / 2 + kRegion; ++y)
            std::fill_n(pixels.begin() + (ptrdiff_t(y) * kSide + kSide / 2) * 4, kRegion * 4,
                        uint8_t{255});
        f.mask = WDTexture::textureWithPixels(pixels.data(), {kSide, kSide});
        glFinish();
        sys::RunLoop::main().runUntilIdle();
        std::vector<double> reads;
        for (int i = 0; i < 5; ++i) {
            const double start = bench::threadSeconds();
            benchmark::DoNotOptimize(f.layer->imageData());
            reads.push_back(bench::threadSeconds() - start);
        }
        f.readBackSeconds = *std::min_element(reads.begin(), reads.end());
        return f;
    }();
    return made;
}

void BM_FillCommit(benchmark::State& state) {
    auto& f = fixture();
    const gfx::Rect region{kSide / 2, kSide / 2, kRegion, kRegion};
    int turn = 0;
    const double start = bench::threadSeconds();
    for (auto _ : state) {
        f.painting->setColorFillTexture(f.mask);
        const float hue = float(++turn % 6) / 6;
        f.layer->commitFillColorStroke(region, *WDColor::colorWithHue(hue, 0.6f, 0.9f, 1), false,
                                       false);
        glFinish();
    }
    const double perCommit = (bench::threadSeconds() - start) / double(state.iterations());
    state.counters["main_thread_ratio"] = perCommit / f.readBackSeconds;
    sys::RunLoop::main().runUntilIdle();
}

void BM_WholeLayerReadBack(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.layer->imageData());
}

} // namespace

BENCHMARK(BM_FillCommit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(3);
BENCHMARK(BM_WholeLayerReadBack)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(3);

int main(int argc, char** argv) {
    // The fastest of each run's repetitions: other work on the machine only
    // slows a run down.
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter, "fill commit / whole-layer read-back, real time",
                                    "BM_FillCommit", "BM_WholeLayerReadBack",
                                    benchreport::Reporter::Pick::Fastest);
        std::printf("target: the main thread's processor time of a fill commit at most 0.25 of "
                    "a whole-layer read-back's (main_thread_ratio)\n");
    });
}
