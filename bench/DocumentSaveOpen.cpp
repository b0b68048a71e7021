// Saving and opening a 2048 × 2048 painting of five layers (an opaque
// background and four partly stroked layers, fixed seed), against the
// plain work underneath: compressing the five raw layers (`compress`),
// writing and fsyncing them; and reading and inflating them again. Opening
// is measured once more with eight busy threads started beside it, against
// the plain reading under the same load. Five repetitions of each, run in
// random interleaved order; every ratio is of the medians.

#include "bench/DocumentBenchSupport.h"
#include "document/DataEncodings.h"
#include "platform/sys/DurableFiles.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 2048;
constexpr int kLayers = 5;
constexpr int kBusyThreads = 8;

struct Fixture {
    std::shared_ptr<WDPainting> painting;
    std::vector<std::shared_ptr<const sys::Data>> raw;
    fs::path folder;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        f.folder = sys::Paths::temporary() / "bench-document";
        fs::remove_all(f.folder);
        fs::create_directories(f.folder);
        f.painting = docbench::paintingOf(kSide, kLayers, &f.raw);
        return f;
    }();
    return made;
}

fs::path savedURL() { return fixture().folder / "Saved.pentimo_unpacked"; }
fs::path plainFolder() { return fixture().folder / "plain"; }

void BM_CreatingSave(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(savedURL());
        for (const auto& layer : f.painting->layers())
            layer->setIsSaved(0);
        auto document = WDDocument::create(savedURL(), f.painting);
        if (!docbench::open(*document)) return state.SkipWithError("adopting failed");
        state.ResumeTiming();
        if (!docbench::save(*document, savedURL())) return state.SkipWithError("save failed");
    }
}

void compressWriteSync() {
    auto& f = fixture();
    for (size_t i = 0; i < f.raw.size(); ++i) {
        auto packed = compress(*f.raw[i]);
        auto stream = sys::FileOutputStream::open(plainFolder() / std::to_string(i));
        if (!packed || !stream) continue;
        (void)(*stream)->write(*packed);
        (void)(*stream)->sync();
        (void)(*stream)->close();
    }
    (void)sys::DurableFiles::syncFolder(plainFolder());
}

void BM_CompressWriteSync(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(plainFolder());
        fs::create_directories(plainFolder());
        state.ResumeTiming();
        compressWriteSync();
    }
}

// The saved painting and the plain files, made once.
void ensureSaved() {
    auto& f = fixture();
    if (!fs::exists(savedURL())) {
        auto document = WDDocument::create(savedURL(), f.painting);
        (void)docbench::save(*document, savedURL());
    }
    if (!fs::exists(plainFolder())) {
        fs::create_directories(plainFolder());
        compressWriteSync();
    }
}

void openOnce(benchmark::State& state) {
    auto document = WDDocument::create(savedURL());
    if (!docbench::open(*document)) return state.SkipWithError("open failed");
    size_t bytes = 0;
    for (const auto& layer : document->painting()->layers())
        if (layer->loadedImageData()) bytes += layer->loadedImageData()->size();
    if (bytes != size_t(kSide) * kSide * 4 * kLayers) state.SkipWithError("layers not in memory");
}

void readInflateOnce(benchmark::State& state) {
    size_t bytes = 0;
    for (int i = 0; i < kLayers; ++i) {
        auto text = sys::FileIO::read(plainFolder() / std::to_string(i));
        if (!text) return state.SkipWithError("plain read failed");
        // Inflated into one buffer of the size the stream states: the
        // regrowing `decompress` made this baseline's time hang on the
        // allocator's state (the same bytes took 54 ms in one run, 770 in
        // another), which is no measure of the work.
        auto inflated =
            decompressExactly(sys::Data(text->begin(), text->end()), size_t(kSide) * kSide * 4);
        if (inflated) bytes += inflated->size();
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_Open(benchmark::State& state) {
    ensureSaved();
    for (auto _ : state)
        openOnce(state);
}

void BM_ReadInflate(benchmark::State& state) {
    ensureSaved();
    for (auto _ : state)
        readInflateOnce(state);
}

void BM_OpenUnderLoad(benchmark::State& state) {
    ensureSaved();
    const docbench::BusyThreads load(kBusyThreads);
    for (auto _ : state)
        openOnce(state);
}

void BM_ReadInflateUnderLoad(benchmark::State& state) {
    ensureSaved();
    const docbench::BusyThreads load(kBusyThreads);
    for (auto _ : state)
        readInflateOnce(state);
}

} // namespace

BENCHMARK(BM_CreatingSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CompressWriteSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenUnderLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadInflateUnderLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    auto args = docbench::withRepetitions(argc, argv);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchreport::printMachine();
    docbench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Pair {
        const char* ours;
        const char* plain;
        const char* label;
        double target;
    };
    for (const Pair& p :
         {Pair{"BM_CreatingSave", "BM_CompressWriteSync",
               "creating save / (compress + write + fsync of the five layers)", 1.3},
          Pair{"BM_Open", "BM_ReadInflate", "open / (read + inflate of the five layers)", 1.3},
          Pair{"BM_OpenUnderLoad", "BM_ReadInflateUnderLoad",
               "open / (read + inflate), both under the load of eight busy threads", 2.0}}) {
        const double ours = reporter.median(p.ours), plain = reporter.median(p.plain);
        if (ours <= 0 || plain <= 0) continue;
        std::printf("median %s: %.1f ms; %s: %.1f ms; target ratio at most %.1f\n", p.ours,
                    ours * 1e3, p.plain, plain * 1e3, p.target);
        benchreport::printRatio(p.label, ours / plain);
    }
    benchreport::printMachine();
    benchmark::Shutdown();
    return 0;
}
