// Starting the application on a stored 1024 × 768 painting until its first
// frame is composited, against the floor underneath: opening the same
// painting's document and compositing one frame of it on a bare canvas.
// Each iteration starts the main screen afresh (a new delegate, controller,
// canvas and active state) on the headless host; the host itself is made
// outside the timing in both. "ratio" is how many times longer the start-up
// takes.

#include "BenchReport.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "bench/ScratchHome.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasStandInController.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using bench::ScratchHome;

// What the canvas needs of a screen, for the floor's bare canvas.
using BareScreen = WDCanvasStandInController;

// Starts the application once and answers the name of its painting.
std::string makeStoredPainting() {
    host::HeadlessHost host;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) std::abort();
    const std::string name = delegate->canvasViewController()->document()->displayName();
    host.close();
    if (!saveBeforeExit(*delegate, 60)) std::abort();
    return name;
}

void StartupToFirstFrameVersusLoadAndFrame(benchmark::State& state) {
    ScratchHome home;
    prepareApplicationProcess();
    const std::string name = makeStoredPainting();

    using Clock = std::chrono::steady_clock;
    Clock::duration startup{}, floor{};
    for (auto _ : state) {
        {
            WDActiveState::resetSharedForTesting();
            host::HeadlessHost host;
            auto delegate = std::make_shared<AppDelegate>();
            const auto start = Clock::now();
            host.launch(delegate);
            if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) std::abort();
            if (host.compositeFrame()) std::abort();
            startup += Clock::now() - start;
            if (delegate->canvasViewController()->document()->displayName() != name) std::abort();
            host.close();
            saveBeforeExit(*delegate, 60);
        }
        {
            WDActiveState::resetSharedForTesting();
            host::HeadlessHost host;
            auto screen = std::make_shared<BareScreen>();
            const auto start = Clock::now();
            auto document = WDPaintingManager::sharedInstance().paintingWithName(name);
            std::optional<bool> opened;
            document->openWithCompletionHandler([&](bool ok) { opened = ok; });
            if (!turnMainLoopUntil([&] { return opened.has_value(); }, 60) || !*opened)
                std::abort();
            auto window = ui::Window::create();
            screen->root = window;
            auto canvas = WDCanvas::create(window->bounds());
            window->addSubview(canvas);
            canvas->setController(screen);
            canvas->setPainting(document->painting());
            canvas->scaleDocumentToFit(false);
            window->makeKeyAndVisible();
            if (host.compositeFrame()) std::abort();
            floor += Clock::now() - start;
            canvas->setPainting(nullptr);
            document->closeWithCompletionHandler(nullptr);
            turnMainLoopUntil(
                [&] { return document->documentState() == DocumentContainer::State::Closed; }, 60);
        }
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = 1000 * seconds(startup) / n;
    state.counters["floor_ms"] = 1000 * seconds(floor) / n;
    state.counters["ratio"] = seconds(startup) / seconds(floor);
}

} // namespace

BENCHMARK(StartupToFirstFrameVersusLoadAndFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
