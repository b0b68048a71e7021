// Writing and reading back 10,000 small coded objects through the typed
// JSON coder, beside nlohmann-json parsing the same text, and the typed
// round trip (write, then read back) beside nlohmann-json's round trip of
// the same document (dump, then parse).
#include "BenchReport.h"

#include "base/WDColor.h"
#include "document/CodedClasses.h"
#include "document/WDJSONCoder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace {

constexpr int kObjects = 10000;

sys::Array sampleGraph() {
    sys::Array objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        objects.emplace_back(WDColor::colorWithHue((i % 360) / 360.0, 0.5, (i % 100) / 100.0, 1));
    return objects;
}

std::string writeGraph(const sys::Array& objects) {
    WDJSONCoder coder;
    coder.encodeArray(&objects, std::nullopt);
    return coder.jsonString();
}

void TypedJsonWrite(benchmark::State& state) {
    const sys::Array objects = sampleGraph();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeGraph(objects));
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void TypedJsonRead(benchmark::State& state) {
    registerCodedClasses();
    const std::string text = writeGraph(sampleGraph());
    for (auto _ : state)
        benchmark::DoNotOptimize(WDJSONCoder().decodeText(text));
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void NlohmannParse(benchmark::State& state) {
    const std::string text = writeGraph(sampleGraph());
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// One typed write and read-back against one nlohmann dump and parse of the
// same document, timed side by side; "ratio" is how many times longer the
// typed round trip takes.
void TypedRoundTripVersusNlohmannRoundTrip(benchmark::State& state) {
    registerCodedClasses();
    const sys::Array objects = sampleGraph();
    const nlohmann::json document = nlohmann::json::parse(writeGraph(objects));
    using Clock = std::chrono::steady_clock;
    Clock::duration typed{}, plain{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(WDJSONCoder().decodeText(writeGraph(objects)));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(nlohmann::json::parse(document.dump()));
        const auto end = Clock::now();
        typed += middle - start;
        plain += end - middle;
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["typed_ms"] = 1000 * seconds(typed) / static_cast<double>(state.iterations());
    state.counters["nlohmann_ms"] = 1000 * seconds(plain) / static_cast<double>(state.iterations());
    state.counters["ratio"] = seconds(typed) / seconds(plain);
}

} // namespace

BENCHMARK(TypedJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(TypedJsonRead)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(TypedRoundTripVersusNlohmannRoundTrip)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter, "typed read / nlohmann parse of the same text",
                                    "TypedJsonRead", "NlohmannParse");
    });
}
