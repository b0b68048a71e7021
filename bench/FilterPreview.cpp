// A "gaussianblur_effect" preview of a 2048 × 2048 layer asked for as a
// slider move asks for it (through the preview task, then composited into
// the layer and the live texture cleared), against the bare process run
// from the same input into the same destination. Each iteration times one
// of each to glFinish, so both see the same machine state. Counters: the
// bare run's time ("bare_ms"), the preview's ("preview_ms"), their ratio
// and the target of 1.15.

#include "BenchReport.h"

#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/GPUImageRenderProject.h"
#include "effects/PXFilterAdjustView.h"
#include "effects/PXFilterTask.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr double kTarget = 1.15;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FilterPreview(benchmark::State& state) {
    const auto tool = WDShaderTool::sharedShader();
    tool->makeCurrent();
    const auto painting = WDPainting::create({kSide, kSide});
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 4 == 3) ? 255 : uint8_t((i * 2654435761u) >> 13);
    const auto layer = WDLayer::layer();
    layer->setPainting(painting);
    layer->setImageData(std::make_shared<const sys::Data>(std::move(pixels)));
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    sys::RunLoop::main().runUntilIdle();

    const auto process =
        GPUImageRenderProject::createAdjustProcessWithName(std::string("gaussianblur_effect"));
    const auto panel = std::make_shared<PXFilterAdjustView>(gfx::Rect{0, 0, 260, 0});
    panel->setWdlayer(layer);
    panel->setFilter(process);
    const auto& adjust = process->filterAdjusts().front();
    const auto task = PXFilterTask::sharedFilterTask();

    // The bare run reads the same saved copy the preview reads.
    const auto input = layer->stateFramebufferForFilter();
    const auto output = painting->activePaintFramebuffer();

    double bare = 0, preview = 0;
    int step = 0;
    for (auto _ : state) {
        // A new value each time, as a dragged slider gives.
        adjust->setAdjustValue(sys::Value(float(8 + step++ % 8)));
        tool->makeCurrent();
        glFinish();
        Clock::time_point start = Clock::now();
        GPUImageRenderProcess::Inputs inputs{input};
        process->processFramebuffers(inputs, {}, {}, {}, output);
        glFinish();
        bare += secondsSince(start);

        start = Clock::now();
        panel->adjustValueOnChange(adjust);
        task->wait();
        glFinish();
        const double run = secondsSince(start);
        preview += run;
        state.SetIterationTime(run);
    }
    const double ratio = bare > 0 ? preview / bare : 0;
    state.counters["bare_ms"] = bare * 1000 / double(state.iterations());
    state.counters["preview_ms"] = preview * 1000 / double(state.iterations());
    state.counters["ratio"] = ratio;
    state.counters["target"] = kTarget;
    state.counters["within"] = ratio <= kTarget ? 1 : 0;
    layer->filterCancel();
    sys::RunLoop::main().runUntilIdle();
}

BENCHMARK(BM_FilterPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
