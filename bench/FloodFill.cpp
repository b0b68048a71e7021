// The fill tool's flood fill on canvas-sized buffers, beside a plain
// breadth-first fill written here (a deque, bounds-checked neighbours, a
// vector<bool> of visited pixels) making the same one-byte mask and
// rectangle from the same buffers, and the ratio of the two times. Both
// fills are first checked to cover the same pixels: a fill that stopped
// early would otherwise look fast.

#include "BenchReport.h"

#include "engine/WDImageProcessTool.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr float kThresh = 0.01f;

// Rows are packed with no padding, so pixel (x, y) starts at byte (y × kSide + x) × 4. set does no
// bounds checks, so callers keep 0 ≤ x, y < kSide.
struct Buffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kSide) * kSide * 4);
    void set(int x, int y, std::array<uint8_t, 4> c) {
        std::copy(c.begin(), c.end(), bytes.begin() + (size_t(y) * kSide + x) * 4);
    }
};

// One colour everywhere: the whole image joins.
const Buffer& uniform() {
    // Built once on the first call, before any timed loop, and shared by both benchmarks of this
    // shape.
    static const Buffer buffer = [] {
        Buffer b;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                b.set(x, y, {200, 180, 40, 255});
        return b;
    }();
    // Each buffer is 4096 × 4096 RGBA pixels, 67,108,864 bytes.
    return buffer;
}

// A snaking corridor seven pixels wide between walls with alternating gaps,
// scattered with single-pixel pillars: long thin paths and many turns; the
// fill from the corner reaches every corridor pixel.
const Buffer& maze() {
    static const Buffer buffer = [] {
        Buffer b;
        // A fixed seed gives the same pillars on every run.
        std::mt19937 random(7);
        for (int y = 0; y < kSide; ++y) {
            // Rows 7, 15, … are walls. The band above row 7 leaves through the right end of its
            // wall and the next band through the left end of row 15, and so on, which forces a
            // back-and-forth path.
            const bool wall = y % 8 == 7;
            const bool gapLeft = (y / 8) % 2 == 1;
            for (int x = 0; x < kSide; ++x) {
                const bool gap = gapLeft ? x < 2 : x >= kSide - 2;
                // Walls and pillars (20, 20, 20) differ from the corridor (250, 250, 250) by 3 ×
                // 230² = 158,700, far past the limit of 122, so neither joins the fill.
                const bool pillar = !wall && y % 8 == 3 && x % 5 == 2 && random() % 3 == 0;
                b.set(x, y,
                      (wall && !gap) || pillar ? std::array<uint8_t, 4>{20, 20, 20, 255}
                                               : std::array<uint8_t, 4>{250, 250, 250, 255});
            }
        }
        // Makes sure the seed pixel has the corridor colour.
        b.set(0, 0, {250, 250, 250, 255});
        return b;
    }();
    return buffer;
}

// The mask holds one byte per pixel, 255 where filled. The bounds are inclusive.
struct Result {
    std::unique_ptr<uint8_t[]> mask;
    int minX, minY, maxX, maxY;
};

// The textbook fill: the same membership test against the seed colour.
Result breadthFirst(const std::vector<uint8_t>& pixels, int w, int h, int sx, int sy,
                    float thresh) {
    // 0.01 × 64 × 64 × 3 = 122.88, truncated to 122. A pixel joins when its summed squared
    // difference over all four channels is below that.
    const int limit = int(thresh * 64.0f * 64.0f * 3.0f);
    const uint8_t* seed = pixels.data() + (size_t(sy) * w + sx) * 4;
    auto member = [&](int x, int y) {
        const uint8_t* p = pixels.data() + (size_t(y) * w + x) * 4;
        // A nearly transparent seed (alpha below 8) matches any nearly transparent pixel, whatever
        // its colour.
        if (seed[3] < 8) return p[3] < 8;
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d += (int(p[c]) - seed[c]) * (int(p[c]) - seed[c]);
        return d < limit;
    };
    // The trailing () zero-fills the mask, and the bounds start at the seed.
    Result result{std::unique_ptr<uint8_t[]>(new uint8_t[size_t(w) * h]()), sx, sy, sx, sy};
    std::vector<bool> visited(size_t(w) * h, false);
    std::deque<std::pair<int, int>> queue;
    // Pixels are marked when queued rather than when popped, so each is queued at most once.
    visited[size_t(sy) * w + sx] = true;
    queue.emplace_back(sx, sy);
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        result.mask[size_t(y) * w + x] = 255;
        result.minX = std::min(result.minX, x);
        result.maxX = std::max(result.maxX, x);
        result.minY = std::min(result.minY, y);
        result.maxY = std::max(result.maxY, y);
        // The fill is eight-connected, so diagonal neighbours count.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const size_t index = size_t(ny) * w + nx;
                if (visited[index] || !member(nx, ny)) continue;
                visited[index] = true;
                queue.emplace_back(nx, ny);
            }
    }
    return result;
}

// Whether both fills of `buffer` from the corner give the same mask and
// rectangle (worked out once per buffer).
bool fillsAgree(const Buffer& buffer) {
    // Results are keyed by buffer address, so the costly check runs once per buffer even though
    // two benchmarks ask for it.
    static std::map<const Buffer*, bool> checked;
    const auto found = checked.find(&buffer);
    if (found != checked.end()) return found->second;
    std::unique_ptr<uint8_t[]> mask;
    const gfx::Rect rect = WDImageProcessTool::
        fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
            buffer.bytes, {kSide, kSide}, {0, 0}, nullptr, &mask, true, kThresh, false);
    const Result expected = breadthFirst(buffer.bytes, kSide, kSide, 0, 0, kThresh);
    // Converts inclusive bounds to origin and size: columns 0 to 4095 give width 4095 − 0 + 1 =
    // 4096.
    const gfx::Rect expectedRect(expected.minX, expected.minY, expected.maxX - expected.minX + 1,
                                 expected.maxY - expected.minY + 1);
    // A missing mask counts as disagreement. The masks are compared byte for byte over the whole
    // canvas.
    const bool agree =
        mask && rect == expectedRect &&
        std::equal(mask.get(), mask.get() + size_t(kSide) * kSide, expected.mask.get());
    if (!agree)
        std::printf("the fills differ: ours %g,%g %gx%g, breadth-first %g,%g %gx%g\n", rect.minX(),
                    rect.minY(), rect.width(), rect.height(), expectedRect.minX(),
                    expectedRect.minY(), expectedRect.width(), expectedRect.height());
    return checked[&buffer] = agree;
}

void fillOurs(benchmark::State& state, const Buffer& buffer) {
    // On failure the benchmark is skipped, and the report carries the error instead of a time.
    if (!fillsAgree(buffer)) {
        state.SkipWithError("the fill and the breadth-first fill cover different pixels");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> mask;
        // Uses the same arguments as in fillsAgree, so the timed call is the one that was checked.
        auto rect = WDImageProcessTool::
            fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
                buffer.bytes, {kSide, kSide}, {0, 0}, nullptr, &mask, true, kThresh, false);
        benchmark::DoNotOptimize(rect);
        benchmark::DoNotOptimize(mask.get());
        // Overwritten each iteration, so the reported height comes from the last one.
        state.counters["height"] = rect.height();
    }
}

void fillBaseline(benchmark::State& state, const Buffer& buffer) {
    if (!fillsAgree(buffer)) {
        state.SkipWithError("the fill and the breadth-first fill cover different pixels");
        return;
    }
    for (auto _ : state) {
        // Allocates a new 16 MiB mask and a visited vector every iteration, so allocation is part
        // of the baseline's time.
        auto result = breadthFirst(buffer.bytes, kSide, kSide, 0, 0, kThresh);
        benchmark::DoNotOptimize(result.mask.get());
        benchmark::DoNotOptimize(result.maxX);
    }
}

void BM_FillUniform(benchmark::State& state) { fillOurs(state, uniform()); }
void BM_BreadthFirstUniform(benchmark::State& state) { fillBaseline(state, uniform()); }
void BM_FillMaze(benchmark::State& state) { fillOurs(state, maze()); }
void BM_BreadthFirstMaze(benchmark::State& state) { fillBaseline(state, maze()); }

} // namespace

// Each benchmark keeps iterating until at least one second has been measured.
BENCHMARK(BM_FillUniform)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BreadthFirstUniform)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FillMaze)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BreadthFirstMaze)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        // Benchmarks are paired by name, so each ratio line depends on the BM_BreadthFirst and
        // BM_Fill prefixes followed by the shape.
        for (const std::string shape : {"Uniform", "Maze"})
            benchreport::printTimeRatio(reporter, shape + " breadth-first / fill",
                                        "BM_BreadthFirst" + shape, "BM_Fill" + shape);
        std::printf("goal: breadth-first / fill at least 2\n");
    });
}
