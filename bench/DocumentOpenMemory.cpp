// The memory an open takes: a 4096 × 4096 painting of ten layers (an opaque
// background and nine stroked layers, fixed seed) is saved, and then opened
// in a fresh process of this program, so that nothing the making and saving
// left behind is reused by the open. That process measures its peak resident
// growth during the open, against the raw RGBA of the layers plus the
// canvas-sized scratch textures a painting of that size keeps (measured as
// the resident growth of making a new empty painting of the size).

#include "bench/DocumentBenchSupport.h"
#include "bench/ProcessMemory.h"
#include "platform/sys/Paths.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 10;
constexpr double kLayerBytes = double(kSide) * kSide * 4;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::string_view kOpenFlag = "--open-and-measure=";

struct Figures {
    double peakGrowth = -1;
    double residentAfter = -1;
    double scratch = -1;
};

// In the fresh process: opens the painting at `url`, then makes an empty
// painting of its size beside it.
Figures openAndMeasure(const fs::path& url) {
    Figures figures;
    registerCodedClasses();
    WDShaderTool::sharedShader()->makeCurrent();
    const double before = bench::settledResident();
    if (!bench::resetPeak()) return figures;
    auto document = WDDocument::create(url);
    if (!docbench::open(*document)) return figures;
    size_t bytes = 0;
    for (const auto& layer : document->painting()->layers())
        if (layer->loadedImageData()) bytes += layer->loadedImageData()->size();
    if (bytes != size_t(kLayerBytes) * kLayers) return figures;
    glFinish();
    figures.peakGrowth = bench::statusBytes("VmHWM") - before;
    figures.residentAfter = bench::statusBytes("VmRSS") - before;
    const double withDocument = bench::settledResident();
    const auto empty = WDPainting::create({kSide, kSide});
    figures.scratch = bench::settledResident() - withDocument;
    return figures;
}

// Runs this program again to open `url`; its figures come back on a pipe.
Figures measureInFreshProcess(const fs::path& url) {
    Figures figures;
    const std::string output = bench::outputOfFreshProcess(std::string(kOpenFlag) + url.string());
    const auto line = output.rfind("figures ");
    if (line != std::string::npos)
        std::sscanf(output.c_str() + line, "figures %lf %lf %lf", &figures.peakGrowth,
                    &figures.residentAfter, &figures.scratch);
    return figures;
}

Figures measure() {
    const fs::path url = sys::Paths::temporary() / "bench-memory" / "Large.pentimo_unpacked";
    fs::remove_all(url.parent_path());
    fs::create_directories(url.parent_path());
    {
        auto painting = docbench::paintingOf(kSide, kLayers, nullptr);
        auto document = WDDocument::create(url, painting);
        if (!docbench::save(*document, url)) return {};
    }
    const Figures figures = measureInFreshProcess(url);
    fs::remove_all(url.parent_path());
    return figures;
}

Figures& figures() {
    static Figures measured = measure();
    return measured;
}

void BM_OpenPeakResident(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(figures());
    if (figures().peakGrowth < 0 || figures().scratch < 0)
        state.SkipWithError("saving or opening failed");
}

} // namespace

BENCHMARK(BM_OpenPeakResident)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with(kOpenFlag)) {
        const Figures f = openAndMeasure(argv[1] + kOpenFlag.size());
        std::printf("\nfigures %.0f %.0f %.0f\n", f.peakGrowth, f.residentAfter, f.scratch);
        return f.peakGrowth < 0 ? 1 : 0;
    }
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter&) {
        const Figures& f = figures();
        if (f.peakGrowth < 0 || f.scratch < 0) return;
        const double allowance = kLayerBytes * kLayers + f.scratch;
        std::printf("layers %.0f MiB raw; scratch textures of a new painting %.0f MiB (%.2f "
                    "canvas-sized textures); peak growth %.0f MiB, resident after the open "
                    "%.0f MiB; target ratio at most 1.1\n",
                    kLayerBytes * kLayers / kMiB, f.scratch / kMiB, f.scratch / kLayerBytes,
                    f.peakGrowth / kMiB, f.residentAfter / kMiB);
        benchreport::printRatio("open 4096 x 4096 x 10 peak resident growth / (raw layers + "
                                "scratch textures)",
                                f.peakGrowth / allowance);
    });
}
