// Building the brush catalogue (147 definitions, each generator built from
// its row and a brush configured by its dry pass) against building 147
// brushes on the base generator with the base dry pass, and the ratio.

#include "BenchReport.h"

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushesCenter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

} // namespace

BENCHMARK(BM_CatalogueBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseGeneratorBrushes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter, "catalogue build / base generator brushes",
                                    "BM_CatalogueBuild", "BM_BaseGeneratorBrushes");
        std::printf("target: catalogue build / base generator brushes at most 1.5\n");
    });
}
