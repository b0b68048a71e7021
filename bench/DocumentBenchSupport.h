#pragma once

// What the document benchmarks share: a painting of stroked layers made
// from a fixed seed, saving and opening it with the run loop blocked on
// between events (not spinning), the medians of repeated runs, and busy
// threads that load the machine.

#include "bench/BenchReport.h"
#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace docbench {

// Layer 0 an opaque paper colour; the others discs laid along random walks
// (a quarter or so of the layer), each layer a little different.
inline sys::Data layerPixels(int side, int index, std::mt19937& random) {
    sys::Data bytes(size_t(side) * side * 4, 0);
    if (index == 0) {
        for (size_t p = 0; p < bytes.size(); p += 4) {
            bytes[p] = 240;
            bytes[p + 1] = 235;
            bytes[p + 2] = 220;
            bytes[p + 3] = 255;
        }
        return bytes;
    }
    const int radius = side / 50;
    std::uniform_int_distribution<int> position(0, side - 1), step(-6, 6), colour(0, 255);
    for (int walk = 0; walk < 12; ++walk) {
        int x = position(random), y = position(random);
        const uint8_t r = uint8_t(colour(random)), g = uint8_t(colour(random)),
                      b = uint8_t(colour(random));
        for (int dab = 0; dab < 400; ++dab) {
            x = std::clamp(x + step(random), 0, side - 1);
            y = std::clamp(y + step(random), 0, side - 1);
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (dx * dx + dy * dy > radius * radius) continue;
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= side || py >= side) continue;
                    const size_t i = (size_t(py) * side + px) * 4;
                    bytes[i] = r;
                    bytes[i + 1] = g;
                    bytes[i + 2] = b;
                    bytes[i + 3] = uint8_t(160 + (dx * dx + dy * dy) % 96);
                }
        }
    }
    return bytes;
}

// A painting of `layers` such layers, their pixels waiting as bytes.
inline std::shared_ptr<WDPainting> paintingOf(int side, int layers,
                                              std::vector<std::shared_ptr<const sys::Data>>* raw) {
    registerCodedClasses();
    WDShaderTool::sharedShader()->makeCurrent();
    std::mt19937 random(20261214);
    auto painting = WDPainting::create({double(side), double(side)});
    for (int i = 0; i < layers; ++i) {
        auto bytes = std::make_shared<const sys::Data>(layerPixels(side, i, random));
        auto layer = WDLayer::layer();
        layer->setPainting(painting);
        layer->setImageData(bytes);
        painting->insertLayer(layer, uint64_t(i));
        if (raw) raw->push_back(std::move(bytes));
    }
    sys::RunLoop::main().runUntilIdle();
    return painting;
}

// Runs the main loop until `done`, sleeping on it between events; false
// after two minutes.
inline bool turnUntil(const std::function<bool()>& done) {
    auto& loop = sys::RunLoop::main();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Wakes the loop at the limit even when nothing else comes.
    loop.postAfter(120, [] {});
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        if (!loop.runOnce()) loop.waitForWork();
    }
    return true;
}

inline bool save(WDDocument& document, const std::filesystem::path& url) {
    std::optional<bool> saved;
    document.saveToURL(url, DocumentContainer::SaveOperation::ForCreating,
                       [&](bool ok) { saved = ok; });
    return turnUntil([&] { return saved.has_value(); }) && *saved;
}

inline bool open(WDDocument& document) {
    std::optional<bool> opened;
    document.openWithCompletionHandler([&](bool ok) { opened = ok; });
    return turnUntil([&] { return opened.has_value(); }) && *opened;
}

// Threads that keep every core busy with arithmetic while they live.
class BusyThreads {
public:
    explicit BusyThreads(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, i] {
                double x = 1 + i;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 4096; ++k)
                        x = std::sqrt(x * 1.000001 + 0.5);
                benchmark::DoNotOptimize(x);
            });
    }
    ~BusyThreads() {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The console table and ratio lines, remembering the median real time of
// each benchmark's repetitions (seconds, keyed by the benchmark's name).
class MedianReporter : public benchreport::Reporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchreport::Reporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median")
                medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    // Negative when the benchmark did not run.
    [[nodiscard]] double median(const std::string& name) const {
        const auto found = medians.find(name);
        return found == medians.end() ? -1 : found->second;
    }
    std::map<std::string, double> medians;
};

// Google Benchmark's arguments with five repetitions, interleaved at
// random with the other benchmarks' runs, unless the command line says
// otherwise.
inline std::vector<char*> withRepetitions(int argc, char** argv) {
    static std::string repetitions = "--benchmark_repetitions=5";
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    bool repeated = false;
    for (int i = 1; i < argc; ++i)
        repeated = repeated || std::string_view(argv[i]).starts_with("--benchmark_repetitions");
    if (!repeated) {
        args.push_back(repetitions.data());
        args.push_back(interleaving.data());
    }
    args.push_back(nullptr);
    return args;
}

} // namespace docbench
