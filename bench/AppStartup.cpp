// Starting the application on a stored 1024 × 768 painting until its first
// frame is composited, against the floor underneath: opening the same
// painting's document and compositing one frame of it on a bare canvas.
// Each iteration starts the main screen afresh (a new delegate, controller,
// canvas and active state) on the headless host; the host itself is made
// outside the timing in both. "ratio" is how many times longer the start-up
// takes.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasController.h"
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

namespace fs = std::filesystem;

class ScratchHome {
public:
    ScratchHome() {
        std::string pattern = (fs::temp_directory_path() / "pentimo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        ::setenv("PENTIMO_HOME", path_.c_str(), 1);
    }
    ~ScratchHome() {
        WDActiveState::resetSharedForTesting();
        sys::UserDefaults::resetStandardForTesting();
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

private:
    fs::path path_;
};

// What the canvas needs of a screen, for the floor's bare canvas.
class BareScreen : public WDCanvasController {
public:
    std::shared_ptr<ui::View> root;
    bool isEditing() const override { return true; }
    bool inFiltering() const override { return false; }
    bool runningOnPhone() const override { return false; }
    int interfaceMode() const override { return 3; }
    bool interfaceHidden() const override { return false; }
    bool isInterfaceShow() const override { return true; }
    void hideInterface() override {}
    void showInterface() override {}
    void hideInterfaceAnim() override {}
    void showInterfaceAnim(bool) override {}
    bool isLayersShow() const override { return false; }
    void setIsLayersShow(bool) override {}
    void sliderShouldHideWithPoint(gfx::Point) override {}
    void layerShouldHideWithPoint(gfx::Point) override {}
    std::shared_ptr<ui::View> view() const override { return root; }
    void setCanClear(bool) override {}
    void checkUndoManager() override {}
    void checkMemory() override {}
    void didSelectColor(const std::shared_ptr<WDColor>&) override {}
    void showTip(const std::string&) override {}
    void showSharedTip(const std::string&) override {}
    void undo() override {}
    void redo() override {}
};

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
