// Stamps per second along a long zigzag on a 2048 × 2048 canvas, round tip
// of diameters 10, 40 and 120: our lay and draw (ending in glFinish) against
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

namespace {

void Ours(benchmark::State& state) {
    const float diameter = float(state.range(0));
    strokebench::Canvas canvas;
    if (!canvas.ready()) {
        state.SkipWithError("no GL context or program");
        return;
    }
    auto path = strokebench::zigzag(diameter);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::size_t stamps = 0;
    for (auto _ : state) {
        path->setRemainder(0);
        auto random = path->newRandomizer();
        canvas.paint(*path, *random);
        glFinish();
        stamps = path->stampPoints()->size();
    }
    state.counters["stamps"] = double(stamps);
    state.counters["stamps_per_second"] =
        benchmark::Counter(double(stamps), benchmark::Counter::kIsIterationInvariantRate);
}

void LibMyPaint(benchmark::State& state) {
    const float diameter = float(state.range(0));
    const auto centres = strokebench::zigzagCentres(diameter);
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
