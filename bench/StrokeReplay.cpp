// The recorded drag of 300 samples replayed through the renderer as the
// freehand tool feeds it, on a 512 × 512 painting: the time of every event
// (one paintStroke and glFinish). The goal is every event under half a
// 60 Hz frame (8 ms) and a median under 2 ms, for a 40 px round brush and
// for the grain pencil.

#include "StrokeBenchSupport.h"

#include "engine/tests/StrokeReplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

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
    // One untimed replay first: the software renderer compiles its shader
    // variants on their first use.
    replay::replayDrag(*painting, brush);
    std::vector<double> events;
    for (auto _ : state) {
        replay::replayDrag(*painting, brush, [&](const std::function<void()>& paint) {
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
    state.counters["max_ms"] = events.empty() ? 0 : events.back();
}

void RoundBrush40(benchmark::State& state) { replayEvents(state, false); }
void GrainPencil(benchmark::State& state) { replayEvents(state, true); }

BENCHMARK(RoundBrush40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(GrainPencil)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
