// Saving and opening a 2048 × 2048 painting of five layers (an opaque
// background and four partly stroked layers, fixed seed), against the
// plain work underneath: compressing the five raw layers (`compress`),
// writing and fsyncing them; and reading and inflating them again.

#include "document/CodedClasses.h"
#include "document/DataEncodings.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/DurableFiles.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 2048;
constexpr int kLayers = 5;

bool turnUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        if (std::chrono::steady_clock::now() > limit) return false;
    }
    return true;
}

sys::Data layerPixels(int index, std::mt19937& random) {
    sys::Data bytes(size_t(kSide) * kSide * 4, 0);
    if (index == 0) {
        for (size_t p = 0; p < bytes.size(); p += 4) {
            bytes[p] = 240;
            bytes[p + 1] = 235;
            bytes[p + 2] = 220;
            bytes[p + 3] = 255;
        }
        return bytes;
    }
    // Strokes: discs along random walks, a quarter or so of the layer.
    std::uniform_int_distribution<int> position(0, kSide - 1), step(-6, 6), colour(0, 255);
    for (int stroke = 0; stroke < 12; ++stroke) {
        int x = position(random), y = position(random);
        const uint8_t r = uint8_t(colour(random)), g = uint8_t(colour(random)),
                      b = uint8_t(colour(random));
        for (int dab = 0; dab < 400; ++dab) {
            x = std::clamp(x + step(random), 0, kSide - 1);
            y = std::clamp(y + step(random), 0, kSide - 1);
            for (int dy = -40; dy <= 40; ++dy)
                for (int dx = -40; dx <= 40; ++dx) {
                    if (dx * dx + dy * dy > 1600) continue;
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= kSide || py >= kSide) continue;
                    const size_t i = (size_t(py) * kSide + px) * 4;
                    bytes[i] = r;
                    bytes[i + 1] = g;
                    bytes[i + 2] = b;
                    bytes[i + 3] = uint8_t(160 + (dx * dx + dy * dy) % 96);
                }
        }
    }
    return bytes;
}

struct Fixture {
    std::shared_ptr<WDPainting> painting;
    std::vector<std::shared_ptr<const sys::Data>> raw;
    fs::path folder;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        registerCodedClasses();
        WDShaderTool::sharedShader()->makeCurrent();
        f.folder = sys::Paths::temporary() / "bench-document";
        fs::remove_all(f.folder);
        fs::create_directories(f.folder);
        std::mt19937 random(20261214);
        f.painting = WDPainting::create({kSide, kSide});
        for (int i = 0; i < kLayers; ++i) {
            auto bytes = std::make_shared<const sys::Data>(layerPixels(i, random));
            auto layer = WDLayer::layer();
            layer->setPainting(f.painting);
            layer->setImageData(bytes);
            f.painting->insertLayer(layer, uint64_t(i));
            f.raw.push_back(bytes);
        }
        sys::RunLoop::main().runUntilIdle();
        return f;
    }();
    return made;
}

fs::path savedURL() { return fixture().folder / "Saved.pentimo_unpacked"; }

void BM_CreatingSave(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(savedURL());
        for (const auto& layer : f.painting->layers())
            layer->setIsSaved(0);
        auto document = WDDocument::create(savedURL(), f.painting);
        std::optional<bool> opened, saved;
        document->openWithCompletionHandler([&](bool ok) { opened = ok; });
        turnUntil([&] { return opened.has_value(); });
        state.ResumeTiming();
        document->saveToURL(savedURL(), DocumentContainer::SaveOperation::ForCreating,
                            [&](bool ok) { saved = ok; });
        turnUntil([&] { return saved.has_value(); });
        if (saved != true) state.SkipWithError("save failed");
    }
}

void BM_CompressWriteSync(benchmark::State& state) {
    auto& f = fixture();
    const fs::path folder = f.folder / "plain";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        for (size_t i = 0; i < f.raw.size(); ++i) {
            auto packed = compress(*f.raw[i]);
            auto stream = sys::FileOutputStream::open(folder / std::to_string(i));
            if (!packed || !stream) return state.SkipWithError("plain write failed");
            (void)(*stream)->write(*packed);
            (void)(*stream)->sync();
            (void)(*stream)->close();
        }
        (void)sys::DurableFiles::syncFolder(folder);
    }
}

void BM_Open(benchmark::State& state) {
    auto& f = fixture();
    if (!fs::exists(savedURL())) {
        auto document = WDDocument::create(savedURL(), f.painting);
        std::optional<bool> saved;
        document->saveToURL(savedURL(), DocumentContainer::SaveOperation::ForCreating,
                            [&](bool ok) { saved = ok; });
        turnUntil([&] { return saved.has_value(); });
    }
    for (auto _ : state) {
        auto document = WDDocument::create(savedURL());
        std::optional<bool> opened;
        document->openWithCompletionHandler([&](bool ok) { opened = ok; });
        turnUntil([&] { return opened.has_value(); });
        if (opened != true) return state.SkipWithError("open failed");
        size_t bytes = 0;
        for (const auto& layer : document->painting()->layers())
            if (layer->loadedImageData()) bytes += layer->loadedImageData()->size();
        if (bytes != size_t(kSide) * kSide * 4 * kLayers)
            return state.SkipWithError("layers not in memory");
    }
}

void BM_ReadInflate(benchmark::State& state) {
    auto& f = fixture();
    const fs::path folder = f.folder / "plain";
    for (auto _ : state) {
        size_t bytes = 0;
        for (size_t i = 0; i < f.raw.size(); ++i) {
            auto text = sys::FileIO::read(folder / std::to_string(i));
            if (!text) return state.SkipWithError("plain read failed");
            auto inflated =
                decompress(sys::Data(text->begin(), text->end()), size_t(kSide) * kSide * 4);
            if (inflated) bytes += inflated->size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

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

BENCHMARK(BM_CreatingSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CompressWriteSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* plain, const char* label) {
        const auto a = reporter.seconds.find(std::string(ours) + "/iterations:3/real_time");
        const auto b = reporter.seconds.find(std::string(plain) + "/iterations:3/real_time");
        if (a != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0)
            std::printf("%s: %.2f (target 1.3)\n", label, a->second / b->second);
    };
    ratio("BM_CreatingSave", "BM_CompressWriteSync", "creating save / compress, write and fsync");
    ratio("BM_Open", "BM_ReadInflate", "open / read and inflate");
    benchmark::Shutdown();
    return 0;
}
