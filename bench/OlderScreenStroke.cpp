// A pencil stroke on the older painting screen, move by move: a 2048 × 1536
// library painting opened for editing on the pad (both bars shown), 300
// injected pencil moves, each timed from its injection to the composited
// frame being finished on the GL context (glFinish, no read-back). Measured
// against the same stroke on a bare canvas filling the window, editing a
// library painting made the same way, in the same run: six strokes of
// each, in rounds of bare, screen, screen, bare, their moves pooled.
// The figure counts the moves that gave a frame. About every other move
// lays no paint and changes nothing to show; it has no frame whose latency
// could be measured, and costs some microseconds on either side. Counted
// too, they would put either side's median on whichever kind of move is
// the more numerous, by a handful of moves.
// Reported: both medians of the moves with a frame and their ratio, and
// the medians of all moves.

#include "BenchReport.h"

#include "bench/CanvasBenchSupport.h"

#include "app/ApplicationRun.h"
#include "canvas/WDCanvas.h"
#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "document/WDPaintingFragment.h"
#include "document/WDPaintingManager.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/PaintingHistoryFile.h"
#include "legacy/WDCanvasController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace canvasbench;

constexpr int kMoves = 300;
constexpr int kRounds = 3;
constexpr gfx::Size kPaintingSize{2048, 1536};

bool laidSomething(WDLayer& layer) {
    const auto pixels = layer.imageData();
    return pixels && std::any_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b; });
}

// A library painting of the benchmark's size, made afresh and opened. Both
// strokes edit one, so that what a painting's document does at every move
// (keeping what the stroke paints over for undoing it, among the rest)
// weighs on both sides alike, and the ratio is the screen's own.
std::shared_ptr<WDDocument> openedLibraryPainting() {
    auto document =
        makePaintingWithHistory(WDPaintingManager::sharedInstance(), "Stroke", kPaintingSize, 0);
    if (!document) return nullptr;
    bool opened = false;
    document->openWithCompletionHandler([&](bool) { opened = true; });
    if (!turnMainLoopUntil([&] { return opened; }, 60) || !document->painting()) return nullptr;
    return document;
}

// Closing saves the stroke and lets every write of it finish here, before
// the next stroke replaces the painting and the scratch home goes with its
// files: none is left running into removed folders.
bool closeDocument(WDDocument& document) {
    bool closed = false;
    document.closeWithCompletionHandler([&](bool) { closed = true; });
    return turnMainLoopUntil([&] { return closed; }, 60);
}

// The baseline: a bare canvas over the whole window.
std::vector<TimedMove> bareCanvasStroke() {
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<CanvasApp>();
    host.launch(app);
    auto controller = std::make_shared<Editing>();
    app->canvas->setController(controller);
    const auto document = openedLibraryPainting();
    if (!document) return {};
    app->canvas->setPainting(document->painting());
    app->canvas->scaleDocumentToFit(false);
    selectRoundBrush();
    host.runUntilIdle();
    const auto layer = document->painting()->activeLayer();
    auto moves = timedPencilStrokeMoves(host, 1, kMoves);
    host.runUntilIdle();
    if (!layer || !laidSomething(*layer)) moves.clear();
    app->canvas->setPainting(nullptr);
    if (!closeDocument(*document)) moves.clear();
    return moves;
}

class BrowserStandIn : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        navigation = ui::NavigationController::create(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

// The older painting screen editing a library painting of the same size.
std::vector<TimedMove> olderScreenStroke() {
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<BrowserStandIn>();
    host.launch(app);
    const auto document = openedLibraryPainting();
    if (!document) return {};
    auto screen = std::make_shared<WDCanvasController>(document);
    app->navigation->pushViewController(screen, false);
    screen->setEditing(true, false);
    host.advance(1);
    selectRoundBrush();
    host.runUntilIdle();
    const auto layer = document->painting()->activeLayer();
    auto moves = timedPencilStrokeMoves(host, 1, kMoves);
    host.runUntilIdle();
    if (!layer || !laidSomething(*layer)) moves.clear();
    if (!closeDocument(*document)) moves.clear();
    return moves;
}

void OlderScreenStroke(benchmark::State& state) {
    ScratchHome home;
    registerCodedClasses();
    std::vector<TimedMove> bare, screen;
    bool drew = true;
    for (auto _ : state) {
        bare.clear();
        screen.clear();
        // Bare, screen, screen, bare, three times over: the software
        // rasteriser shares the machine, and a load that drifts during the
        // run weighs on both sides alike instead of on whichever ran second.
        for (int round = 0; round < kRounds; ++round) {
            for (const bool onScreen : {false, true, true, false}) {
                const auto moves = onScreen ? olderScreenStroke() : bareCanvasStroke();
                drew = drew && !moves.empty();
                auto& pool = onScreen ? screen : bare;
                pool.insert(pool.end(), moves.begin(), moves.end());
            }
        }
    }
    // The strokes' undo fragments are written in the background: they
    // finish before the process's temporary folder goes.
    WDPaintingFragment::waitUntilAllWritten();
    const auto times = [](const std::vector<TimedMove>& moves, bool framesOnly) {
        std::vector<double> ms;
        for (const TimedMove& move : moves)
            if (move.madeFrame || !framesOnly) ms.push_back(move.ms);
        return ms;
    };
    const std::vector<double> bareFrames = times(bare, true), screenFrames = times(screen, true);
    if (!drew || bareFrames.empty() || screenFrames.empty()) {
        state.SkipWithError("a stroke drew no frame or left nothing in the layer");
        return;
    }
    const double bareMedian = median(bareFrames);
    const double screenMedian = median(screenFrames);
    state.counters["bare_canvas_median_ms"] = bareMedian;
    state.counters["older_screen_median_ms"] = screenMedian;
    state.counters["median_ratio"] = screenMedian / bareMedian;
    state.counters["bare_frames"] = double(bareFrames.size());
    state.counters["older_screen_frames"] = double(screenFrames.size());
    state.counters["all_moves_bare_median_ms"] = median(times(bare, false));
    state.counters["all_moves_screen_median_ms"] = median(times(screen, false));
}

BENCHMARK(OlderScreenStroke)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
