// Ten 2048 × 2048 layers written into the pictures folder by the main
// screen's photo-library run (one image per main-loop turn, each encoded as
// PNG and written as a new numbered file) against the floor: the same ten
// images encoded by gfx and written one after another. The layer images
// are read from the painting once, outside the timing. "ratio" is how many
// times longer the screen's run takes.

#include "BenchReport.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "bench/RunLoopWait.h"
#include "bench/ScratchHome.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/FileIO.h"
#include "platform/ui/PhotoLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr int kLayers = 10;
constexpr double kSide = 2048;

// Each layer: a few translucent bands and blocks of its own colours.
void paintLayers(WDPainting& painting) {
    // Layers are added at the end until there are ten. A painting that already has ten or more
    // gets none, and only the first ten are painted.
    while (painting.layers().size() < size_t(kLayers))
        changeDocument(painting, WDAddLayer::addLayerAtIndex(painting.layers().size()));
    for (int i = 0; i < kLayers; ++i) {
        const auto& layer = painting.layers()[size_t(i)];
        for (int k = 0; k < 6; ++k) {
            // fmod keeps each band's corner within kSide minus its base size. For layer 0, band 0:
            // x = 97·1·3 = 291 and y = 151·2·1 = 302. Widths grow by 37 per band and heights by 23
            // per layer.
            const double x = std::fmod(97.0 * (i + 1) * (k + 3), kSide - 400);
            const double y = std::fmod(151.0 * (i + 2) * (k + 1), kSide - 300);
            // Alpha runs from 0.5 for band 0 up to 0.9 for band 5. Red rises with the layer index
            // while blue falls from 1 to 0.28.
            layer->fillRectWithColor({x, y, 400 + 37.0 * k, 300 + 23.0 * i},
                                     WDColor::colorWithRed(float(0.1 * i), float(0.15 * k),
                                                           float(1 - 0.08 * i), 0.5 + 0.08 * k));
        }
    }
}

void ScreenRunVersusGfxEncodeAndWrite(benchmark::State& state) {
    bench::ScratchHome home;
    const fs::path pictures = home.path() / "Pictures";
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    prepareApplicationProcess();
    host::HeadlessHost host;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    // Aborts rather than timing a launch that never became ready.
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) std::abort();
    auto screen = delegate->canvasViewController();
    screen->createNewPainting({kSide, kSide}, false);
    if (!bench::turnUntil(
            [&] { return screen->painting() && screen->painting()->dimensions().width == kSide; }))
        std::abort();
    paintLayers(*screen->painting());
    // The images are read once here, so neither timed side includes reading pixels back from the
    // painting.
    const auto images = screen->layerImages();
    if (images->size() != size_t(kLayers)) std::abort();

    using Clock = std::chrono::steady_clock;
    Clock::duration run{}, floor{};
    for (auto _ : state) {
        // Emptied first, so the screen's numbering starts afresh and the check below finds the
        // tenth file of this run, not one left from earlier.
        fs::remove_all(pictures);
        // Each run gets its own copy of the shared list, so images stays as read for the floor and
        // for later iterations.
        auto list = std::make_shared<std::vector<gfx::ImagePtr>>(*images);
        bool done = false;
        auto start = Clock::now();
        // The callback only sets done. Turning the main loop until it fires keeps every turn the
        // screen needs for all ten images inside the timed span.
        screen->saveImages(list, [&] { done = true; });
        if (!bench::turnUntil([&] { return done; })) std::abort();
        run += Clock::now() - start;
        if (!fs::exists(ui::PhotoLibrary::folder() / "Pentimo 10.png")) std::abort();

        // Removed again, so the floor writes into an empty folder just as the screen's run did.
        fs::remove_all(pictures);
        const fs::path folder = pictures / "floor";
        fs::create_directories(folder);
        start = Clock::now();
        for (size_t i = 0; i < images->size(); ++i) {
            auto png = (*images)[i]->encodePNG();
            if (!png) std::abort();
            // A true result from writeAtomically is taken as failure and aborts.
            if (sys::FileIO::writeAtomically(
                    folder / ("layer " + std::to_string(i + 1) + ".png"),
                    std::string_view(reinterpret_cast<const char*>(png->data()), png->size())))
                std::abort();
        }
        floor += Clock::now() - start;
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // Totals are divided by the iteration count for per-run means. The ratio taken from the totals
    // equals the ratio of those means.
    const double n = double(state.iterations());
    state.counters["screen_ms"] = 1000 * seconds(run) / n;
    state.counters["gfx_ms"] = 1000 * seconds(floor) / n;
    state.counters["ratio"] = seconds(run) / seconds(floor);
    host.close();
    // The document is saved before the scratch home is removed at the end of the function.
    saveBeforeExit(*delegate, 60);
    ::unsetenv("XDG_PICTURES_DIR");
}
BENCHMARK(ScreenRunVersusGfxEncodeAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
