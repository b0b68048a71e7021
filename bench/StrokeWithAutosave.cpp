// Touch to frame while the painting saves itself: the canvas stroke of
// CanvasStroke on a 2048 × 1536 painting, first with no document (nothing
// ever saves), then with the painting in a document whose quiet autosave
// runs between strokes as painting goes on without pause, its writes on the
// file queue while the next stroke is drawn. Reported: both medians and
// worst moves, their ratios, how many saves ran and how many strokes were
// drawn while one was writing, and the median time a save takes on the
// main thread before its write leaves for the file queue.

#include "BenchReport.h"

#include "bench/CanvasBenchSupport.h"
#include "bench/DocumentBenchSupport.h"

#include "canvas/WDCanvas.h"
#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace canvasbench;

constexpr int kStrokes = 12;
constexpr int kMoves = 150;

std::shared_ptr<WDPainting> onePainting() {
    auto painting = WDPainting::create({2048, 1536});
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    return painting;
}

void StrokeWithAutosave(benchmark::State& state) {
    ScratchHome home;
    registerCodedClasses();
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<CanvasApp>();
    host.launch(app);
    auto controller = std::make_shared<Editing>();
    app->canvas->setController(controller);
    selectRoundBrush();

    std::vector<double> quiet, saving, saveStarts;
    int saves = 0, strokesBesideAWrite = 0;
    uint64_t id = 1;
    for (auto _ : state) {
        // Without a document: nothing saves.
        auto alone = onePainting();
        app->canvas->setPainting(alone);
        app->canvas->scaleDocumentToFit(false);
        host.runUntilIdle();
        for (int i = 0; i < kStrokes; ++i) {
            const auto stroke = timedPencilStroke(host, id++, kMoves);
            quiet.insert(quiet.end(), stroke.begin(), stroke.end());
            host.advance(0.3);
        }

        // In a document: its autosave comes between the strokes.
        auto painting = onePainting();
        const auto url = home.path() / "Documents" / "Bench.pentimo_unpacked";
        auto document = WDDocument::create(url, painting);
        if (!docbench::save(*document, url)) return state.SkipWithError("the first save failed");
        app->canvas->setPainting(painting);
        app->canvas->scaleDocumentToFit(false);
        host.runUntilIdle();
        auto& center = sys::NotificationCenter::defaultCenter();
        int started = 0, finished = 0;
        auto startedObservation =
            center.observe(WDDocumentStartedSavingNotification, document.get(),
                           [&](const sys::Notification&) { ++started; });
        auto finishedObservation =
            center.observe(WDDocumentFinishedSavingNotification, document.get(),
                           [&](const sys::Notification&) { ++finished; });
        for (int i = 0; i < kStrokes; ++i) {
            if (started > finished) ++strokesBesideAWrite;
            const auto stroke = timedPencilStroke(host, id++, kMoves);
            saving.insert(saving.end(), stroke.begin(), stroke.end());
            // The gap between strokes, where the held-back save starts.
            const auto before = Clock::now();
            const int startedBefore = started;
            host.advance(0.3);
            if (started > startedBefore)
                saveStarts.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        }
        docbench::turnUntil([&] { return finished == started; });
        saves += started;
        app->canvas->setPainting(nullptr);
    }
    if (quiet.empty() || saving.empty()) return state.SkipWithError("no strokes");
    const double quietMedian = median(quiet), savingMedian = median(saving);
    const double quietWorst = *std::max_element(quiet.begin(), quiet.end());
    const double savingWorst = *std::max_element(saving.begin(), saving.end());
    state.counters["quiet_median_ms"] = quietMedian;
    state.counters["saving_median_ms"] = savingMedian;
    state.counters["quiet_worst_ms"] = quietWorst;
    state.counters["saving_worst_ms"] = savingWorst;
    state.counters["median_ratio"] = savingMedian / quietMedian;
    state.counters["worst_ratio"] = savingWorst / quietWorst;
    state.counters["saves"] = saves;
    state.counters["strokes_beside_a_write"] = strokesBesideAWrite;
    state.counters["save_start_median_ms"] = saveStarts.empty() ? 0 : median(saveStarts);
}

BENCHMARK(StrokeWithAutosave)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
