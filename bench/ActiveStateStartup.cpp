// The first launch of the active state (a fresh installation: no
// preferences file) beside its floor: building the catalogue's brushes,
// coding the brush list once and writing the preferences file as many times
// as the start-up does. "ratio" is how many times longer the start-up takes.
#include "BenchReport.h"

#include "bench/ScratchHome.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushesCenter.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// No preferences, no active state, a catalogue that builds its brushes
// again on the next request.
void freshInstall(const bench::ScratchHome& home) {
    WDActiveState::resetSharedForTesting();
    sys::UserDefaults::resetStandardForTesting();
    std::error_code ignored;
    std::filesystem::remove(home.path() / "Preferences.plist", ignored);
    PXBrushesCenter::shareInstance().setBrushes(nullptr);
}

// Start-up as the first launch runs it, its last changes written.
int firstLaunch() {
    benchmark::DoNotOptimize(&WDActiveState::sharedInstance());
    auto& defaults = sys::UserDefaults::standard();
    defaults.synchronize();
    return defaults.writeCount();
}

void floorOf(int writes) {
    auto brushes = PXBrushesCenter::shareInstance().brushes();
    sys::Array array;
    for (const auto& brush : *brushes)
        array.push_back(sys::Value(brush));
    WDJSONCoder coder;
    coder.encodeArray(&array, std::nullopt);
    const sys::Data data = coder.jsonData();
    auto& defaults = sys::UserDefaults::standard();
    for (int i = 0; i < writes; ++i) {
        defaults.setData(data, "brushes");
        defaults.setInteger(i, "write");
        defaults.synchronize();
    }
}

void ActiveStateFirstLaunchVersusFloor(benchmark::State& state) {
    bench::ScratchHome home;
    freshInstall(home);
    (void)PXBrushesCenter::shareInstance(); // the generators are made once per process
    freshInstall(home);
    const int writes = firstLaunch();

    using Clock = std::chrono::steady_clock;
    Clock::duration startup{}, floor{};
    for (auto _ : state) {
        freshInstall(home);
        auto start = Clock::now();
        firstLaunch();
        startup += Clock::now() - start;

        freshInstall(home);
        start = Clock::now();
        floorOf(writes);
        floor += Clock::now() - start;
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = 1000 * seconds(startup) / n;
    state.counters["floor_ms"] = 1000 * seconds(floor) / n;
    state.counters["writes"] = writes;
    state.counters["ratio"] = seconds(startup) / seconds(floor);
}

} // namespace

BENCHMARK(ActiveStateFirstLaunchVersusFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
