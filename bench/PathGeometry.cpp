// Curve fitting of a long hand-drawn stroke and flattening of a long path.

#include "BenchReport.h"

#include "geometry/FitBezierCurve.h"
#include "geometry/WDPath.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::vector<gfx::Point> strokeSamples(int count) {
    std::vector<gfx::Point> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.01;
        points.push_back(
            {t * 40 + 30 * std::sin(t * 0.7), 200 * std::sin(t * 0.23) + 15 * std::cos(t * 1.9)});
    }
    return points;
}

void BM_FitStroke10000(benchmark::State& state) {
    // The 10,000 samples are made once, before the loop, so only the fitting is timed; at t = 1 (i
    // = 100) a sample sits near (59.3, 40.7), and x reaches about 4,000 by the last one.
    const auto points = strokeSamples(10000);
    size_t nodes = 0;
    for (auto _ : state) {
        auto fitted = FitBezierCurve::fitWithCGPoints(points, 4.0);
        // Only the last round's node count survives the loop, and it is reported as the counter.
        nodes = fitted->size();
        benchmark::DoNotOptimize(fitted);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_FitStroke10000)->Unit(benchmark::kMillisecond);

void BM_FlattenPath1000(benchmark::State& state) {
    auto nodes = std::make_shared<WDNodeList>();
    for (int i = 0; i < 1000; ++i) {
        // Each node's in and out handles sit symmetrically 7 across and 20 down or up from it, so
        // at i = 1 the node (20, 47.9) gets handles (13, 27.9) and (27, 67.9).
        const double x = i * 20.0, y = 100 * std::sin(i * 0.5);
        nodes->push_back(
            WDBezierNode::bezierNodeWithCGInPoint({x - 7, y - 20}, {x, y}, {x + 7, y + 20}));
    }
    auto path = WDPath::pathWithNodes(nodes);
    size_t points = 0;
    for (auto _ : state) {
        auto flat = path->flattenedPoints();
        // The count of flattened points is kept and reported, as the node count is above.
        points = flat.size();
        benchmark::DoNotOptimize(flat);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FlattenPath1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
