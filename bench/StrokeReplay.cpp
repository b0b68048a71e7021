// The recorded drag of 300 samples replayed through the renderer as the
// freehand tool feeds it, on a 512 × 512 painting: the time of every event
// (one paintStroke and glFinish). The goal is every event under half a
// 60 Hz frame (8 ms) and a median under 2 ms, for a 40 px round brush and
// for the grain pencil; every event under half a frame for the oil, clay,
// smudge and oil smudge brushes of the catalogue.

#include "BenchReport.h"

#include "StrokeBenchSupport.h"

#include "brushlib/PXBrushDefinition.h"
#include "engine/WDLayer.h"
#include "engine/tests/StrokeReplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Half a 60 Hz frame, as the target names it.
constexpr double kHalfFrameMs = 8.0;

// Times every event of the replays the state asks for, after one untimed
// replay: the software renderer compiles its shader variants on first use.
void timeEvents(benchmark::State& state, WDPainting& painting,
                const std::shared_ptr<WDBrush>& brush) {
    replay::replayDrag(painting, brush);
    std::vector<double> events;
    for (auto _ : state) {
        replay::replayDrag(painting, brush, [&](const std::function<void()>& paint) {
            const auto start = std::chrono::steady_clock::now();
            paint();
            events.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        });
    }
    std::sort(events.begin(), events.end());
    state.counters["events"] = double(events.size()) / double(state.iterations());
    state.counters["median_ms"] = events.empty() ? 0 : events[events.size() / 2];
    state.counters["p95_ms"] = events.empty() ? 0 : events[events.size() * 95 / 100];
    state.counters["max_ms"] = events.empty() ? 0 : events.back();
    // The target is half a 60 Hz frame for every event: under 1 meets it.
    state.counters["max_to_half_frame_ratio"] = events.empty() ? 0 : events.back() / kHalfFrameMs;
}

void replayEvents(benchmark::State& state, bool pencil) {
    auto painting = WDPainting::create({512, 512});
    if (!painting) {
        state.SkipWithError("no painting");
        return;
    }
    auto brush = strokebench::roundBrush(pencil ? 12.0f : 40.0f);
    brush->setIsPencil(pencil);
    // Selecting a brush builds its textures (reloadBrush), before any stroke.
    painting->brushTexture(brush);
    painting->brushTextures(brush);
    timeEvents(state, *painting, brush);
}

// The media brushes of the catalogue over a user layer of coloured stripes,
// selected as the canvas selects them: the set-up, then the smudge screen.
void replayMedium(benchmark::State& state, const char* className) {
    auto painting = WDPainting::create({512, 512});
    auto generator = PXBrushDefinition::generatorWithClassName(className);
    if (!painting || !generator) {
        state.SkipWithError("no painting or no brush definition");
        return;
    }
    sys::Data stripes(size_t(512) * 512 * 4);
    for (size_t i = 0; i < stripes.size(); i += 4) {
        const size_t band = (i / 4 % 512) / 32 % 3;
        stripes[i + band] = 255;
        stripes[i + 3] = 255;
    }
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    layer->setImageData(std::make_shared<const sys::Data>(stripes));
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    auto brush = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*brush);
    painting->configureBrush(brush);
    painting->configureSmudgeScreen(brush);
    timeEvents(state, *painting, brush);
}

void RoundBrush40(benchmark::State& state) { replayEvents(state, false); }
void GrainPencil(benchmark::State& state) { replayEvents(state, true); }
void OilPaint(benchmark::State& state) { replayMedium(state, "PXOilPaint"); }
void Clay(benchmark::State& state) { replayMedium(state, "PXPlaydoh"); }
void Smudge(benchmark::State& state) { replayMedium(state, "PXSmudge"); }
void OilSmudge(benchmark::State& state) { replayMedium(state, "PXOilBrushi"); }

BENCHMARK(RoundBrush40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GrainPencil)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OilPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Clay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Smudge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OilSmudge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
