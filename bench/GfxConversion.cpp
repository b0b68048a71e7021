// Converting a large RGBA bitmap to Cairo's ARGB32 and back: what every
// bitmap context pays once at creation and once per flush.

#include "BenchReport.h"

#include "platform/gfx/CairoSurface.h"

#include <benchmark/benchmark.h>

namespace {

// The side is 4096 pixels, so each RGBA8 bitmap is 64 MiB.
constexpr int kSide = 4096;

gfx::Bitmap makeBitmap() {
    gfx::Bitmap bitmap(kSide, kSide, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = bitmap.row(y);
        for (int x = 0; x < kSide; ++x) {
            // The low byte of x XOR y gives a varied pattern. The colour channels are alpha / 2, /
            // 3 and / 4, never above alpha; for example, a = 6 gives 3, 2, 1, 6.
            const uint8_t a = uint8_t(x ^ y);
            row[4 * x + 0] = uint8_t(a / 2);
            row[4 * x + 1] = uint8_t(a / 3);
            row[4 * x + 2] = uint8_t(a / 4);
            row[4 * x + 3] = a;
        }
    }
    return bitmap;
}

// The bitmap is built once, and only load is timed.
void BM_RGBAToCairo(benchmark::State& state) {
    const gfx::Bitmap bitmap = makeBitmap();
    gfx::CairoSurface surface(kSide, kSide, CAIRO_FORMAT_ARGB32);
    surface.load(bitmap); // touch the pages once, outside the timing
    for (auto _ : state) {
        surface.load(bitmap);
        benchmark::DoNotOptimize(surface.data());
    }
    // The bytes processed per iteration are the RGBA bitmap's size, so the report shows
    // throughput.
    state.SetBytesProcessed(state.iterations() * int64_t(bitmap.byteCount()));
}
BENCHMARK(BM_RGBAToCairo)->Unit(benchmark::kMillisecond);

void BM_CairoToRGBA(benchmark::State& state) {
    gfx::CairoSurface surface(kSide, kSide, CAIRO_FORMAT_ARGB32);
    // The surface is filled once outside the timing, and each iteration converts the same pixels.
    surface.load(makeBitmap());
    gfx::Bitmap bitmap(kSide, kSide, gfx::PixelFormat::RGBA8);
    for (auto _ : state) {
        surface.store(bitmap);
        benchmark::DoNotOptimize(bitmap.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bitmap.byteCount()));
}
BENCHMARK(BM_CairoToRGBA)->Unit(benchmark::kMillisecond);

void BM_CairoToGrey(benchmark::State& state) {
    gfx::CairoSurface surface(kSide, kSide, CAIRO_FORMAT_ARGB32);
    surface.load(makeBitmap());
    // Uses the same surface and pattern, stored into a grey bitmap with one byte per pixel.
    gfx::Bitmap bitmap(kSide, kSide, gfx::PixelFormat::Grey8);
    for (auto _ : state) {
        surface.store(bitmap);
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK(BM_CairoToGrey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
