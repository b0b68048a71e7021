// Building the brush catalogue (147 definitions, each generator built from
// its row and a brush configured by its dry pass) against building 147
// brushes on the base generator with the base dry pass, and the ratio.

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushesCenter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kCatalogueSize = 147;

void BM_CatalogueBuild(benchmark::State& state) {
    for (auto _ : state) {
        PXBrushesCenter center;
        auto brushes = center.brushes();
        benchmark::DoNotOptimize(brushes);
    }
}

void BM_BaseGeneratorBrushes(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::shared_ptr<WDStampGenerator>> generators;
        for (int i = 0; i < kCatalogueSize; ++i) {
            auto generator = WDStampGenerator::generator();
            generator->randomize();
            generators.push_back(std::move(generator));
        }
        std::vector<std::shared_ptr<WDBrush>> brushes;
        for (const auto& generator : generators) {
            generator->randomize();
            auto brush = WDBrush::brushWithGenerator(generator);
            generator->configureBrush(*brush);
            brushes.push_back(std::move(brush));
        }
        benchmark::DoNotOptimize(brushes);
    }
}

// The console report, remembering each benchmark's time per iteration.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    TimesReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

BENCHMARK(BM_CatalogueBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseGeneratorBrushes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto catalogue = reporter.seconds.find("BM_CatalogueBuild");
    const auto base = reporter.seconds.find("BM_BaseGeneratorBrushes");
    if (catalogue != reporter.seconds.end() && base != reporter.seconds.end() && base->second > 0)
        std::printf("catalogue build / base generator brushes: %.2f (target at most 1.5)\n",
                    catalogue->second / base->second);
    benchmark::Shutdown();
    return 0;
}
