// Pen paths. Each case runs beside its baseline in the same run:
//  - freezing a 10,000-node subpath costs the main thread little more than
//    copying its node list (the encoding and writing happen in the
//    background);
//  - drawing a 1,000-node editing path with its node marks (mode 1) costs
//    a small multiple of stroking its outline alone.

#include "BenchReport.h"

#include "geometry/WDPath.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::shared_ptr<WDPath> wavyPath(int count, double spacing) {
    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = 20 + i * spacing, y = 380 + 300 * std::sin(i * 0.05);
        nodes->push_back(WDBezierNode::bezierNodeWithCGInPoint({x - spacing / 3, y - 4}, {x, y},
                                                               {x + spacing / 3, y + 4}));
    }
    return WDPath::pathWithNodes(std::move(nodes));
}

constexpr int kFreezes = 64;

void BM_CopyNodeList10000(benchmark::State& state) {
    auto path = wavyPath(10000, 0.1);
    for (auto _ : state) {
        auto copies = copyOfNodeList(*path->nodes());
        benchmark::DoNotOptimize(copies);
    }
}
BENCHMARK(BM_CopyNodeList10000)->Unit(benchmark::kMicrosecond)->Iterations(kFreezes);

void BM_Freezen10000(benchmark::State& state) {
    auto path = wavyPath(10000, 0.1);
    // The main queue does not run here, so the list is never dropped and
    // every round freezes the same 10,000 nodes again. A path is frozen now
    // and then, not back to back: each round starts once the previous
    // round's background write is done, and times only the main thread.
    for (auto _ : state) {
        path->freezen();
        state.PauseTiming();
        WDPath::waitForFrozenWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Freezen10000)->Unit(benchmark::kMicrosecond)->Iterations(kFreezes);

struct Canvas {
    gfx::Bitmap bitmap{2048, 768, gfx::PixelFormat::RGBA8};
    std::unique_ptr<gfx::Context> context = gfx::Context::bitmapContext(bitmap);
};

std::shared_ptr<WDPath> editingPath() {
    auto path = wavyPath(1000, 2);
    // The editing path shows one selected node with its handles.
    (*path->nodes())[500]->setSelected(true);
    return path;
}

void BM_StrokeOutline1000(benchmark::State& state) {
    auto path = editingPath();
    Canvas canvas;
    const gfx::AffineTransform identity;
    for (auto _ : state) {
        const gfx::Path shape = path->pathRef()->transformed(identity);
        canvas.context->setLineWidth(1);
        canvas.context->setStrokeColor({0, 0, 0, 1});
        canvas.context->strokePath(shape);
    }
    canvas.context->flush();
}
BENCHMARK(BM_StrokeOutline1000)->Unit(benchmark::kMillisecond);

void BM_DrawEditingPath1000(benchmark::State& state) {
    auto path = editingPath();
    Canvas canvas;
    for (auto _ : state)
        path->drawInContext(*canvas.context, {0, 0, 0, 1}, false, {}, 1);
    canvas.context->flush();
}
BENCHMARK(BM_DrawEditingPath1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter,
                                    "freezing 10,000 nodes (main thread) / copying their list",
                                    "BM_Freezen10000", "BM_CopyNodeList10000");
        benchreport::printTimeRatio(reporter,
                                    "drawing a 1,000-node editing path / stroking its outline",
                                    "BM_DrawEditingPath1000", "BM_StrokeOutline1000");
    });
}
