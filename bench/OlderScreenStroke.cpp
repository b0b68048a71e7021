// A pencil stroke on the older painting screen, move by move: a 2048 × 1536
// library painting opened for editing on the pad (both bars shown), 300
// injected pencil moves, each timed from its injection to the composited
// frame being finished on the GL context (glFinish, no read-back). Measured
// against the same stroke on a bare canvas filling the window, in the same
// run: two strokes of each, in the order bare, screen, screen, bare, their
// moves pooled. Reported: both medians and their ratio.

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
constexpr gfx::Size kPaintingSize{2048, 1536};

bool laidSomething(WDLayer& layer) {
    const auto pixels = layer.imageData();
    return pixels && std::any_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b; });
}

// The baseline: a bare canvas over the whole window.
std::vector<double> bareCanvasStroke() {
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<CanvasApp>();
    host.launch(app);
    auto controller = std::make_shared<Editing>();
    app->canvas->setController(controller);
    auto painting = WDPainting::create(kPaintingSize);
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    app->canvas->setPainting(painting);
    app->canvas->scaleDocumentToFit(false);
    selectRoundBrush();
    host.runUntilIdle();
    auto moves = timedPencilStroke(host, 1, kMoves);
    host.runUntilIdle();
    if (!laidSomething(*layer)) moves.clear();
    app->canvas->setPainting(nullptr);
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
std::vector<double> olderScreenStroke() {
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<BrowserStandIn>();
    host.launch(app);
    auto document =
        makePaintingWithHistory(WDPaintingManager::sharedInstance(), "Stroke", kPaintingSize, 0);
    if (!document) return {};
    bool opened = false;
    document->openWithCompletionHandler([&](bool) { opened = true; });
    if (!turnMainLoopUntil([&] { return opened; }, 60)) return {};
    auto screen = std::make_shared<WDCanvasController>(document);
    app->navigation->pushViewController(screen, false);
    screen->setEditing(true, false);
    host.advance(1);
    selectRoundBrush();
    host.runUntilIdle();
    const auto layer = document->painting()->activeLayer();
    auto moves = timedPencilStroke(host, 1, kMoves);
    host.runUntilIdle();
    if (!layer || !laidSomething(*layer)) moves.clear();
    // Closing saves the stroke and lets every write of it finish here,
    // before the next stroke replaces the painting and the scratch home
    // goes with its files: none is left running into removed folders.
    bool closed = false;
    document->closeWithCompletionHandler([&](bool) { closed = true; });
    if (!turnMainLoopUntil([&] { return closed; }, 60)) moves.clear();
    return moves;
}

void OlderScreenStroke(benchmark::State& state) {
    ScratchHome home;
    registerCodedClasses();
    std::vector<double> bare, screen;
    bool drew = true;
    for (auto _ : state) {
        bare.clear();
        screen.clear();
        // Bare, screen, screen, bare: the software rasteriser shares the
        // machine, and a load that drifts during the run weighs on both
        // sides alike instead of on whichever ran second.
        for (const bool onScreen : {false, true, true, false}) {
            const auto moves = onScreen ? olderScreenStroke() : bareCanvasStroke();
            drew = drew && !moves.empty();
            auto& pool = onScreen ? screen : bare;
            pool.insert(pool.end(), moves.begin(), moves.end());
        }
    }
    // The strokes' undo fragments are written in the background: they
    // finish before the process's temporary folder goes.
    WDPaintingFragment::waitUntilAllWritten();
    if (!drew || bare.empty() || screen.empty()) {
        state.SkipWithError("a stroke drew no frame or left nothing in the layer");
        return;
    }
    const double bareMedian = median(bare);
    const double screenMedian = median(screen);
    state.counters["bare_canvas_median_ms"] = bareMedian;
    state.counters["older_screen_median_ms"] = screenMedian;
    state.counters["median_ratio"] = screenMedian / bareMedian;
}

BENCHMARK(OlderScreenStroke)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
