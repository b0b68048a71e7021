// The older brush list's first frame: the controller loads its view, the
// table makes the rows in view and each row renders its brush's stroke
// preview, then the frame is drawn through the compositor. Beside it, the
// same visible brushes' previews rendered directly at the rows' preview
// size. Both start from fresh copies of the brushes, whose previews are not
// cached yet. The ratio of the two times is printed.
//
// The process's very first list frame also compiles the programs every
// later frame and preview reuses, loads the brushes' pictures and starts the
// renderer's threads; timed as part of the list it made a single iteration
// of seconds on a busy machine (the renderer's threads waiting to be
// scheduled), charged to the list alone. It is timed once on its own,
// before the two measured figures, and printed beside them.

#include "BenchReport.h"
#include "ScratchHome.h"
#include "bench/PaintingBenchSupport.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "legacy/WDBrushCell.h"
#include "legacy/WDBrushesController.h"
#include "platform/gles/Context.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

bool ensureContext(benchmark::State& state) {
    if (gles::Context::shared()) return true;
    state.SkipWithError("no GL context");
    return false;
}

// Fresh copies of the brush list, so that no preview is cached.
std::shared_ptr<WDBrushList> freshBrushes(const WDBrushList& from) {
    auto copies = std::make_shared<WDBrushList>();
    for (const auto& brush : from)
        copies->push_back(brush ? brush->copyBrush() : nullptr);
    return copies;
}

// The catalogue as first loaded, kept for the run and let go before the
// scratch home goes.
std::shared_ptr<const WDBrushList> catalogueCopy;

const WDBrushList& catalogue() {
    if (!catalogueCopy)
        catalogueCopy =
            std::make_shared<const WDBrushList>(*WDActiveState::sharedInstance().brushes());
    return *catalogueCopy;
}

// The preview size and the number of rows a first frame shows.
struct Rows {
    gfx::Size previewSize;
    int64_t visible = 0;
};

Rows measureRows() {
    auto& state = WDActiveState::sharedInstance();
    state.setBrushes(freshBrushes(catalogue()));
    state.selectBrushAtIndex(0);
    auto list = std::make_shared<WDBrushesController>();
    list->view()->layoutIfNeeded();
    Rows rows;
    rows.visible = int64_t(list->brushTable->visibleCells().size());
    if (auto cell =
            std::dynamic_pointer_cast<WDBrushCell>(list->brushTable->visibleCells().front()))
        rows.previewSize = cell->preview->bounds().size;
    return rows;
}

void BM_BrushListFirstFrame(benchmark::State& state) {
    if (!ensureContext(state)) return;
    auto& active = WDActiveState::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        active.setBrushes(freshBrushes(catalogue()));
        active.selectBrushAtIndex(0);
        state.ResumeTiming();
        auto list = std::make_shared<WDBrushesController>();
        list->viewWillAppear(false);
        auto image = ui::renderToImage(*list->view());
        benchmark::DoNotOptimize(image);
    }
}

void BM_VisiblePreviewsDirectly(benchmark::State& state) {
    if (!ensureContext(state)) return;
    const Rows rows = measureRows();
    for (auto _ : state) {
        state.PauseTiming();
        auto brushes = freshBrushes(catalogue());
        state.ResumeTiming();
        for (int64_t i = 0; i < rows.visible && i < int64_t(brushes->size()); ++i) {
            auto image = (*brushes)[size_t(i)]->previewImageWithSize(rows.previewSize);
            benchmark::DoNotOptimize(image);
        }
    }
    state.counters["rows"] = double(rows.visible);
}

struct FirstFrame {
    double wall = -1;
    // The main thread's own processor time; the rest of the wall time it
    // waited (for the renderer's threads, the disk, the scheduler).
    double mainThread = -1;
};

// The process's first list frame, with every one-time set-up in it.
FirstFrame processFirstListFrame() {
    if (!gles::Context::shared()) return {};
    auto& active = WDActiveState::sharedInstance();
    active.setBrushes(freshBrushes(catalogue()));
    active.selectBrushAtIndex(0);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::threadSeconds();
    auto list = std::make_shared<WDBrushesController>();
    list->viewWillAppear(false);
    auto image = ui::renderToImage(*list->view());
    benchmark::DoNotOptimize(image);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            bench::threadSeconds() - cpuStart};
}

BENCHMARK(BM_BrushListFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisiblePreviewsDirectly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const FirstFrame first = processFirstListFrame();
    const int status =
        benchreport::runAll(argc, argv, [first](const benchreport::Reporter& reporter) {
            std::printf(
                "the process's first list frame, one-time set-up included: %.1f ms, of which "
                "the main thread ran %.1f ms\n",
                first.wall * 1e3, first.mainThread * 1e3);
            benchreport::printTimeRatio(reporter, "brush list first frame / visible previews",
                                        "BM_BrushListFirstFrame", "BM_VisiblePreviewsDirectly");
            std::printf("target: brush list first frame / visible previews at most 1.3\n");
        });
    catalogueCopy.reset();
    return status;
}
