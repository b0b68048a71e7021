// Renders each built-in generator's stamp at the default 512 × 512, with
// the parameter values a brush typically gives it.

#include "BenchReport.h"

#include "brush/BrushClasses.h"
#include "brush/WDStampGenerator.h"
#include "platform/sys/ClassRegistry.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

namespace {

// Pairs a class name in the class registry with the property values to set on its generator; each
// key goes to propertyForKey exactly as written.
struct Setup {
    const char* name;
    std::map<std::string, float> values;
};

// Each entry becomes one benchmark named "Stamp/" followed by its class name, registered in this
// order.
const Setup kGenerators[] = {
    {"WDRoundGenerator", {{"hardness", 0.5f}}},
    {"WDZigZagGenerator", {{"density", 10}}},
    {"WDSquareBristleGenerator", {{"bristleDensity", 16}}},
    {"WDSplotchGenerator", {{"splotchiness", 25}}},
    {"WDRectGenerator", {{"width", 0.5f}}},
    {"WDMosaicGenerator", {{"density", 25}, {"deviation", 0.5f}}},
    {"WDSpiralGenerator", {{"density", 10}}},
    {"WDCrossHatchGenerator", {{"density", 8}, {"deviation", 0.5f}}},
    {"WDVerticalBristleGenerator", {{"bristleDensity", 10}}},
    {"WDStarGenerator", {{"pointCount", 5}}},
    {"WDBristleGenerator", {{"bristleDensity", 0.5f}, {"bristleSize", 0.5f}}},
    {"WDPolygonGenerator", {{"sideCount", 6}}},
    {"WDCirclesGenerator", {{"density", 10}}},
    {"WDSplatGenerator", {{"splotchiness", 12}}},
};

void renderStamp(benchmark::State& state, const Setup& setup) {
    // Registration, creation and property setting all happen before the timed loop, so only
    // generateStamp is measured.
    registerBrushClasses();
    auto generator = std::dynamic_pointer_cast<WDStampGenerator>(
        sys::ClassRegistry::shared().create(setup.name));
    // A fixed seed makes the generator render the same stamp on every run, so runs can be
    // compared.
    generator->setSeed(1234);
    for (const auto& [key, value] : setup.values)
        generator->propertyForKey(key)->setValue(value);
    for (auto _ : state) {
        auto stamp = generator->generateStamp();
        // Keeps the stamp from being discarded as unused, so its rendering is really timed.
        benchmark::DoNotOptimize(stamp);
    }
}

// Runs during static initialisation, before main hands over to runAll; capturing setup by
// reference holds because kGenerators is a static array.
const bool kRegistered = [] {
    for (const auto& setup : kGenerators)
        benchmark::RegisterBenchmark(
            (std::string("Stamp/") + setup.name).c_str(),
            [&setup](benchmark::State& state) { renderStamp(state, setup); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
