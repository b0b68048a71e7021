// Stamps per second along a long zigzag on a 2048 × 2048 painting, round tip
// of diameters 10, 40 and 120: one paintStroke (set-up, lay, draw) ending in
// glFinish against
// libmypaint drawing dabs at the same centres on its fixed tiled surface
// (hardness 0.8, opaque 1, inside one atomic section, which it renders at
// its end). Prints the ratio per diameter; above 1 we are faster.

#include "StrokeBenchSupport.h"

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The centres our lay put down for a diameter, for the baseline to draw.
std::map<int, std::vector<gfx::Point>>& laidCentres() {
    static std::map<int, std::vector<gfx::Point>> centres;
    return centres;
}

void Ours(benchmark::State& state) {
    const int diameter = int(state.range(0));
    auto painting = WDPainting::create({strokebench::kSide, strokebench::kSide});
    if (!painting) {
        state.SkipWithError("no painting");
        return;
    }
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    auto path = strokebench::zigzag(strokebench::roundBrush(float(diameter)));
    std::size_t stamps = 0;
    // Untimed: building the brush's textures (done when a brush is picked)
    // and the renderer's first compile of its shader variants.
    {
        auto random = path->newRandomizer();
        painting->paintStroke(path, *random, true);
        glFinish();
    }
    for (auto _ : state) {
        path->setRemainder(0);
        auto random = path->newRandomizer();
        painting->paintStroke(path, *random, false);
        glFinish();
        stamps = path->stampPoints()->size();
    }
    auto& centres = laidCentres()[diameter];
    centres.clear();
    for (const auto& p : *path->stampPoints())
        centres.push_back(*p);
    state.counters["stamps"] = double(stamps);
    state.counters["stamps_per_second"] =
        benchmark::Counter(double(stamps), benchmark::Counter::kIsIterationInvariantRate);
}

void LibMyPaint(benchmark::State& state) {
    const float diameter = float(state.range(0));
    const auto& centres = laidCentres()[int(state.range(0))];
    if (centres.empty()) {
        state.SkipWithError("run Ours first: it lays the centres");
        return;
    }
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(2048, 2048);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    for (auto _ : state) {
        mypaint_surface_begin_atomic(surface);
        for (const auto& c : centres)
            mypaint_surface_draw_dab(surface, float(c.x), float(c.y), diameter / 2, 0, 0, 0, 1,
                                     0.8f, 1, 1, 0, 0, 0);
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
    }
    mypaint_surface_unref(surface);
    state.counters["stamps"] = double(centres.size());
    state.counters["stamps_per_second"] =
        benchmark::Counter(double(centres.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Real time: the software renderer and libmypaint both use threads.
BENCHMARK(Ours)->Arg(10)->Arg(40)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibMyPaint)->Arg(10)->Arg(40)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* d : {"10", "40", "120"}) {
        const auto ours = reporter.seconds.find(std::string("Ours/") + d + "/real_time");
        const auto base = reporter.seconds.find(std::string("LibMyPaint/") + d + "/real_time");
        if (ours != reporter.seconds.end() && base != reporter.seconds.end() && ours->second > 0)
            std::printf("diameter %s: libmypaint time / our time = %.2f\n", d,
                        base->second / ours->second);
    }
    benchmark::Shutdown();
    return 0;
}
