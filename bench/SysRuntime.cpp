// Costs of the runtime's hottest paths: a notification reaching many
// observers, and the registrations a long editing session piles up.
#include "BenchReport.h"

#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/UndoManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_PostToHundredObservers(benchmark::State& state) {
    sys::NotificationCenter center;
    std::vector<int> observers(100);
    int sender = 0;
    long received = 0;
    for (auto& observer : observers)
        center.addObserver(&observer, "WDLayerContentsChangedNotification", &sender,
                           [&received](const sys::Notification&) { ++received; });
    // Observers of other names must not slow the lookup down.
    for (auto& observer : observers)
        center.addObserver(&observer, "WDStrokeAddedNotification", nullptr,
                           [](const sys::Notification&) {});
    for (auto _ : state)
        center.post("WDLayerContentsChangedNotification", &sender);
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PostToHundredObservers);

void BM_RegisterHundredThousandUndoActions(benchmark::State& state) {
    sys::RunLoop loop(std::make_shared<sys::TestClock>());
    sys::NotificationCenter center;
    int target = 0;
    for (auto _ : state) {
        sys::UndoManager undo(center, loop);
        for (int i = 0; i < 100000; ++i) {
            undo.registerUndo(&target, [i, &target] { target = i; });
            // A new step every ten registrations, as strokes of a session come.
            if (i % 10 == 9) loop.runOnce();
        }
        benchmark::DoNotOptimize(undo.undoCount());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_RegisterHundredThousandUndoActions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
