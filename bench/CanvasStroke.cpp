// A pencil stroke on the canvas, move by move: a freshly opened 2048 × 1536
// painting fitted on the pad, its first frame drawn, then 300 injected
// pencil moves, each timed from its injection to the composited frame being
// finished on the GL context (glFinish, no read-back). The median move that
// made a frame (a partial frame) is measured against blits of the layer's
// texture over rectangles the size of those frames' changed areas; the
// worst move (the first, where one-time set-up falls) against one
// full-canvas blit; all in the same run.
//
// Two openings: `CanvasStroke` lets one frame's time pass and the run loop
// turn until idle between the first frame and the touch, as a person always
// does (nobody touches within the frame that shows the painting), so the
// set-up done in idle turns after opening is done; `CanvasStrokeTouchBeforeWarmUp` touches down in
// the opening turn itself, so the stroke does all the set-up on demand: the figure without the
// warm-up, from the same run. Each starts with the processor stamp check undone, as a fresh process
// does.

#include "BenchReport.h"

#include "bench/CanvasBenchSupport.h"

#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "document/CodedClasses.h"
#include "engine/GLMatrix.h"
#include "engine/SoftwareStamps.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace canvasbench;

constexpr int kMoves = 300;
constexpr int kBlits = 30;

void strokeOnFreshPainting(benchmark::State& state, TouchDown down) {
    ScratchHome home;
    registerCodedClasses();
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<CanvasApp>();
    host.launch(app);
    auto controller = std::make_shared<Editing>();
    app->canvas->setController(controller);
    auto painting = WDPainting::create({2048, 1536});
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    app->canvas->setPainting(painting);
    app->canvas->scaleDocumentToFit(false);
    selectRoundBrush();
    // The processor stamp check runs once a process: undone here, so that
    // each opening meets it as the first painting of a run does.
    painting->makeContextCurrent();
    SoftwareStamps::shared().resetForTesting();
    // The painting's first frame; then, unless the touch beats them, the
    // frame's time and idle turns a person leaves before touching.
    if (host.compositeFrame()) {
        state.SkipWithError("no GL frame");
        return;
    }
    if (down == TouchDown::AfterIdleTurns) host.advance(host::HeadlessHost::kStep);

    std::vector<double> moves, frameMoves, blits, areaBlits;
    uint64_t id = 1;
    for (auto _ : state) {
        const auto stroke = timedPencilStrokeMoves(host, id, kMoves, down);
        std::vector<ui::PixelBox> areas;
        for (const TimedMove& move : stroke) {
            moves.push_back(move.ms);
            if (!move.madeFrame) continue;
            frameMoves.push_back(move.ms);
            areas.push_back(move.redrawn);
        }
        ++id;
        // A stroke that laid nothing would measure nothing.
        const auto pixels = layer->imageData();
        if (!pixels || std::none_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b; })) {
            state.SkipWithError("the stroke left nothing in the layer");
            return;
        }

        // The baseline: the layer's texture drawn over a canvas-sized target.
        const auto timed = timedLayerBlits(*painting, *layer, kBlits);
        blits.insert(blits.end(), timed.begin(), timed.end());
        if (!areas.empty()) {
            const auto partial = timedLayerBlits(*painting, *layer, int(areas.size()), areas);
            areaBlits.insert(areaBlits.end(), partial.begin(), partial.end());
        }
    }
    const double moveMedian = median(moves);
    const double moveWorst = *std::max_element(moves.begin(), moves.end());
    const double blitMedian = median(blits);
    const double areaBlitMedian = areaBlits.empty() ? blitMedian : median(areaBlits);
    const double frameMoveMedian = frameMoves.empty() ? moveMedian : median(frameMoves);
    state.counters["move_median_ms"] = moveMedian;
    state.counters["move_worst_ms"] = moveWorst;
    state.counters["blit_median_ms"] = blitMedian;
    state.counters["framed_move_median_ms"] = frameMoveMedian;
    state.counters["changed_area_blit_median_ms"] = areaBlitMedian;
    // A partial frame against blitting the pixels it changed: the moves
    // that made a frame, against blits of their changed areas.
    state.counters["median_ratio"] = frameMoveMedian / areaBlitMedian;
    state.counters["worst_ratio"] = moveWorst / blitMedian;
    app->canvas->setPainting(nullptr);
}

void CanvasStrokeTouchBeforeWarmUp(benchmark::State& state) {
    strokeOnFreshPainting(state, TouchDown::WithoutTurning);
}

void CanvasStroke(benchmark::State& state) {
    strokeOnFreshPainting(state, TouchDown::AfterIdleTurns);
}

BENCHMARK(CanvasStrokeTouchBeforeWarmUp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasStroke)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
