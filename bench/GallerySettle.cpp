// Opening the in-screen gallery over a library of 30 paintings of
// 2048 × 1536 until its frame has settled (the grid built, the tiles' flight
// in run to its end on the host's clock, one frame composited) against the
// renderer's own floor for that frame: one plain textured quad over exactly
// the pixels the frame drew (bench/QuadFloor.h), in the same iteration.
// "ratio" is how many times longer the gallery takes; "decode_ratio" sets it
// against the older floor, plainly decoding the thumbnails of the tiles in
// view.

#include "BenchReport.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "bench/QuadFloor.h"
#include "bench/RunLoopWait.h"
#include "bench/ScratchHome.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/CollectionView.h"
#include "screens/PXIntroView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr int kPaintings = 30;

void GalleryVersusThumbnailDecoding(benchmark::State& state) {
    bench::ScratchHome home;
    prepareApplicationProcess();
    host::HeadlessHost host;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) std::abort();
    auto screen = delegate->canvasViewController();
    // A first launch shows the help pager over the whole screen; a person
    // has closed it long before opening the gallery.
    for (const auto& view : screen->view()->subviews())
        if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) pager->dismiss();
    auto& library = WDPaintingManager::sharedInstance();
    int made = 0;
    for (int i = 0; i < kPaintings; ++i)
        library.createNewPaintingWithSize({2048, 1536}, [&](const auto& document) {
            if (document) document->closeWithCompletionHandler(nullptr);
            ++made;
        });
    if (!bench::turnUntil([&] { return made == kPaintings; }, 600)) std::abort();
    bool saved = false;
    screen->saveDocument([&](bool) { saved = true; });
    if (!bench::turnUntil([&] { return saved; })) std::abort();
    // Once outside the timing: the grid's first build and the thumbnails'
    // first reading (which also stores them in their quick form).
    screen->saveDoneToGallery();
    screen->photosCollectionView->layoutIfNeeded();
    host.advance(1);
    std::vector<fs::path> visible;
    for (const auto& indexPath : screen->photosCollectionView->indexPathsForVisibleItems())
        if (auto name = screen->galleryNameAtRow(indexPath.item))
            visible.push_back(library.pathForName(*name) / "thumbnail.jpg");
    screen->deloadGallery();
    if (visible.empty()) std::abort();

    bench::QuadFloor quads;
    double quadMs = 0;

    using Clock = std::chrono::steady_clock;
    Clock::duration gallery{}, floor{};
    for (auto _ : state) {
        auto start = Clock::now();
        screen->loadGallery();
        screen->photosCollectionView->layoutIfNeeded();
        for (int step = 0; step < 8; ++step)
            host.advance(0.1);
        if (!screen->transitionDone()) std::abort();
        if (host.compositeFrame()) std::abort();
        gallery += Clock::now() - start;
        if (const ui::CompositorStats* frame = host.lastCompositedFrameStats())
            quadMs += quads.timeMs(frame->redrawn);
        screen->deloadGallery();

        start = Clock::now();
        for (const auto& file : visible) {
            auto image = gfx::Image::decodeFile(file);
            if (!image) std::abort();
            benchmark::DoNotOptimize(image);
        }
        floor += Clock::now() - start;
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double n = double(state.iterations());
    state.counters["tiles_in_view"] = double(visible.size());
    state.counters["gallery_ms"] = 1000 * seconds(gallery) / n;
    state.counters["decode_ms"] = 1000 * seconds(floor) / n;
    state.counters["decode_ratio"] = seconds(gallery) / seconds(floor);
    state.counters["quad_floor_ms"] = quadMs / n;
    state.counters["ratio"] = quadMs > 0 ? 1000 * seconds(gallery) / quadMs : 0;
    host.close();
}
BENCHMARK(GalleryVersusThumbnailDecoding)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
