// Stamps along a long zigzag on a 2048 × 2048 painting, round tip of
// diameters 10, 40 and 120: one paintStroke (set-up, lay, draw) ending in
// glFinish, against libmypaint drawing dabs at the same centres on its fixed
// tiled surface (hardness 0.8, opaque 1, inside one atomic section, which it
// renders at its end), once on one thread and once with the surface's tile
// requests marked thread-safe, so that it renders tiles on every core.
//
// Ours runs twice: as the painting draws (under a software renderer, plain
// stamps are drawn by the processor) and with every stamp on GL. The four
// sides run in five interleaved rounds (ours, ours on GL alone, one thread,
// threaded, for each diameter in turn), so that a change of the machine's
// load falls on all of them. Each run reports its process CPU time per
// 1,000 stamps (every thread of the process: the software renderer's, the
// stamp bands' and libmypaint's workers) and the load average at its end.
// Afterwards, per diameter, the medians over the rounds and the ratios;
// above 1 we are faster.

#include "BenchReport.h"
#include "StrokeBenchSupport.h"
#include "engine/SoftwareStamps.h"

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#include <mypaint-tiled-surface.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr int kDiameters[] = {10, 40, 120};

// The centres our lay put down for a diameter, for the baseline to draw.
std::map<int, std::vector<gfx::Point>>& laidCentres() {
    static std::map<int, std::vector<gfx::Point>> centres;
    return centres;
}

// One painting for every run: making a 2048 × 2048 painting is not what is
// measured, and its textures would crowd the memory of later runs.
std::shared_ptr<WDPainting>& sharedPainting() {
    static auto painting = WDPainting::create({strokebench::kSide, strokebench::kSide});
    return painting;
}

void reportCost(benchmark::State& state, double cpuSeconds, std::size_t stamps) {
    state.counters["stamps"] = double(stamps);
    state.counters["cpu_ms_per_1000_stamps"] =
        stamps ? cpuSeconds * 1000 / double(state.iterations()) / (double(stamps) / 1000) : 0;
    state.counters["load_1min"] = benchreport::loadAverage();
}

void Ours(benchmark::State& state, int diameter, bool processor) {
    // The processor's drawing of plain stamps (taken when GL runs on the
    // processor) on or off, so that both ways are measured side by side.
    const bool enabledBefore = SoftwareStamps::shared().enabled();
    SoftwareStamps::shared().setEnabled(processor);
    const auto& painting = sharedPainting();
    if (!painting) {
        state.SkipWithError("no painting");
        return;
    }
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    auto path = strokebench::zigzag(strokebench::roundBrush(float(diameter)));
    // Untimed: building the brush's textures (done when a brush is picked)
    // and the renderer's first compile of its shader variants.
    {
        auto random = path->newRandomizer();
        painting->paintStroke(path, *random, true);
        glFinish();
    }
    const double cpuStart = benchreport::processCpuSeconds();
    for (auto _ : state) {
        path->setRemainder(0);
        auto random = path->newRandomizer();
        painting->paintStroke(path, *random, false);
        glFinish();
    }
    const double cpu = benchreport::processCpuSeconds() - cpuStart;
    auto& centres = laidCentres()[diameter];
    centres.clear();
    for (const auto& p : *path->stampPoints())
        centres.push_back(*p);
    reportCost(state, cpu, centres.size());
    SoftwareStamps::shared().setEnabled(enabledBefore);
}

void LibMyPaint(benchmark::State& state, int diameter, bool threaded) {
    const auto& centres = laidCentres()[diameter];
    if (centres.empty()) {
        state.SkipWithError("run Ours first: it lays the centres");
        return;
    }
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(2048, 2048);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    // The fixed surface is a tiled surface: with thread-safe tile requests
    // its atomic section ends by rendering the tiles in parallel.
    reinterpret_cast<MyPaintTiledSurface*>(surface)->threadsafe_tile_requests = threaded;
    const float radius = float(diameter) / 2;
    const double cpuStart = benchreport::processCpuSeconds();
    for (auto _ : state) {
        mypaint_surface_begin_atomic(surface);
        for (const auto& c : centres)
            mypaint_surface_draw_dab(surface, float(c.x), float(c.y), radius, 0, 0, 0, 1, 0.8f, 1,
                                     1, 0, 0, 0);
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
    }
    const double cpu = benchreport::processCpuSeconds() - cpuStart;
    mypaint_surface_unref(surface);
    reportCost(state, cpu, centres.size());
}

std::string runName(const char* side, int diameter, int round) {
    return std::string(side) + "/" + std::to_string(diameter) + "/round:" + std::to_string(round);
}

// Real time: the software renderer and threaded libmypaint use threads.
void registerRounds() {
    for (int round = 1; round <= kRounds; ++round) {
        for (const int d : kDiameters) {
            const auto add = [&](const char* side, auto body) {
                benchmark::RegisterBenchmark(runName(side, d, round).c_str(), body)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            };
            add("Ours", [d](benchmark::State& s) { Ours(s, d, true); });
            add("OursGLOnly", [d](benchmark::State& s) { Ours(s, d, false); });
            add("LibMyPaint", [d](benchmark::State& s) { LibMyPaint(s, d, false); });
            add("LibMyPaintThreaded", [d](benchmark::State& s) { LibMyPaint(s, d, true); });
        }
    }
}

// Per diameter: the medians of the rounds' figures, then each ratio as the
// median of the rounds' ratios (each round's ratio from runs side by side).
void printSummary(const benchreport::Reporter& reporter) {
    for (const int d : kDiameters) {
        std::vector<double> ours, glOnly, single, threaded, oursCpu, glOnlyCpu, singleCpu,
            threadedCpu, load;
        std::vector<double> singleRatio, threadedRatio, glOnlyRatio, cpuRatio, glOnlyCpuRatio;
        for (int round = 1; round <= kRounds; ++round) {
            const auto o = runName("Ours", d, round) + "/real_time";
            const auto g = runName("OursGLOnly", d, round) + "/real_time";
            const auto s = runName("LibMyPaint", d, round) + "/real_time";
            const auto t = runName("LibMyPaintThreaded", d, round) + "/real_time";
            if (!reporter.seconds.contains(o) || !reporter.seconds.contains(g) ||
                !reporter.seconds.contains(s) || !reporter.seconds.contains(t))
                continue;
            const double os = reporter.seconds.at(o), gs = reporter.seconds.at(g),
                         ss = reporter.seconds.at(s), ts = reporter.seconds.at(t);
            const double oc = reporter.counterOf(o, "cpu_ms_per_1000_stamps"),
                         gc = reporter.counterOf(g, "cpu_ms_per_1000_stamps"),
                         sc = reporter.counterOf(s, "cpu_ms_per_1000_stamps"),
                         tc = reporter.counterOf(t, "cpu_ms_per_1000_stamps");
            ours.push_back(os * 1000);
            glOnly.push_back(gs * 1000);
            single.push_back(ss * 1000);
            threaded.push_back(ts * 1000);
            oursCpu.push_back(oc);
            glOnlyCpu.push_back(gc);
            singleCpu.push_back(sc);
            threadedCpu.push_back(tc);
            load.push_back(reporter.counterOf(o, "load_1min"));
            if (os > 0) {
                singleRatio.push_back(ss / os);
                threadedRatio.push_back(ts / os);
            }
            if (gs > 0) glOnlyRatio.push_back(ss / gs);
            if (sc > 0) {
                cpuRatio.push_back(oc / sc);
                glOnlyCpuRatio.push_back(gc / sc);
            }
        }
        if (ours.empty()) continue;
        using benchreport::median;
        std::printf("d %d, medians of %zu rounds: time per stroke ours %.1f ms (GL alone %.1f "
                    "ms), libmypaint one thread %.1f ms, threaded %.1f ms; process CPU per 1,000 "
                    "stamps ours %.2f ms (GL alone %.2f ms), libmypaint one thread %.2f ms, "
                    "threaded %.2f ms; load average %.1f (%.1f to %.1f), %d cores\n",
                    d, ours.size(), median(ours), median(glOnly), median(single), median(threaded),
                    median(oursCpu), median(glOnlyCpu), median(singleCpu), median(threadedCpu),
                    median(load), *std::min_element(load.begin(), load.end()),
                    *std::max_element(load.begin(), load.end()), benchreport::usableCores());
        const std::string label = "d " + std::to_string(d);
        benchreport::printRatio(label + " libmypaint one thread / ours", median(singleRatio));
        benchreport::printRatio(label + " libmypaint threaded / ours", median(threadedRatio));
        benchreport::printRatio(label + " libmypaint one thread / ours on GL alone",
                                median(glOnlyRatio));
        benchreport::printRatio(label + " CPU per stamp ours / libmypaint one thread",
                                median(cpuRatio));
        benchreport::printRatio(label + " CPU per stamp ours on GL alone / libmypaint one thread",
                                median(glOnlyCpuRatio));
    }
    std::printf("targets: libmypaint one thread / ours at least 1 for every diameter; CPU per "
                "stamp ours / libmypaint one thread at most 2 at d 10\n");
}

} // namespace

int main(int argc, char** argv) {
    registerRounds();
    const int status = benchreport::runAll(argc, argv, printSummary);
    sharedPainting().reset();
    return status;
}
