// PNG encoding of a painting-sized picture: our encoder (which also turns
// premultiplied pixels into straight ones) beside libpng writing the same
// bytes directly with the same settings, and the ratio of the two times.

#include "BenchReport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PngCodec.h"
#include "platform/gfx/Resize.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 2048;

// Smooth gradients under a few soft, partly translucent strokes.
const gfx::Bitmap& painting() {
    static const gfx::Bitmap bitmap = [] {
        // Every pixel is written here with alpha 255, and the strokes below only blend the colour
        // channels, so the picture stays opaque and the premultiplied-to-straight step has nothing
        // to change.
        gfx::Bitmap b(kSide, kSide, gfx::PixelFormat::RGBA8);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                uint8_t* p = b.pixel(x, y);
                // Integer division keeps each channel in range: red runs from 40 at x = 0 to 40 +
                // 307050 / 2048 = 189 at x = 2047.
                p[0] = uint8_t(40 + 150 * x / kSide);
                p[1] = uint8_t(90 + 100 * y / kSide);
                // Blue falls from 200 at the top-left corner to 200 - 491280 / 4096 = 81 at the
                // bottom-right.
                p[2] = uint8_t(200 - 120 * (x + y) / (2 * kSide));
                p[3] = 255;
            }
        const struct {
            double x0, y0, x1, y1, width;
            uint8_t r, g, b;
            double alpha;
        } strokes[] = {
            {200, 300, 1800, 900, 40, 180, 30, 20, 0.9},
            {400, 1700, 1600, 200, 25, 20, 40, 160, 0.6},
            {100, 1000, 1900, 1200, 60, 240, 220, 90, 0.4},
            {1000, 100, 1100, 1950, 12, 10, 10, 10, 1.0},
        };
        for (const auto& s : strokes) {
            const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, length2 = dx * dx + dy * dy;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // t is the pixel's projection onto the stroke, clamped to the segment, so the
                    // distance below is to the segment and its rounded ends, not to the infinite
                    // line.
                    const double t =
                        std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / length2, 0.0, 1.0);
                    const double d = std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
                    // This gives a one-pixel antialiased edge: for width 40, d ≤ 19.5 gives full
                    // coverage, d = 20 gives 0.5 × alpha (0.45 for the first stroke) and d ≥ 20.5
                    // gives nothing.
                    const double cover = std::clamp(s.width / 2 - d + 0.5, 0.0, 1.0) * s.alpha;
                    if (cover <= 0) continue;
                    uint8_t* p = b.pixel(x, y);
                    const uint8_t colour[3] = {s.r, s.g, s.b};
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(std::lround(p[c] * (1 - cover) + colour[c] * cover));
                }
        }
        return b;
    }();
    return bitmap;
}

void encodeEach(benchmark::State& state, gfx::PNGEffort effort) {
    const gfx::Bitmap& bitmap = painting();
    size_t bytes = 0;
    // bytes keeps the size from the last successful encode, which becomes the reported counter
    // after the loop.
    for (auto _ : state) {
        auto encoded = gfx::encodePNG(bitmap, effort);
        if (!encoded.ok())
            state.SkipWithError("encoding failed");
        else
            bytes = encoded->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_EncodePNG(benchmark::State& state) { encodeEach(state, gfx::PNGEffort::Smallest); }

// The fast setting a save writes its pictures with: deflated in bands on
// several threads.
void BM_EncodePNGFast(benchmark::State& state) { encodeEach(state, gfx::PNGEffort::Fast); }

// A save's thumbnail: the picture reduced to a quarter of its side.
void BM_Thumbnail(benchmark::State& state) {
    const gfx::Bitmap& bitmap = painting();
    for (auto _ : state) {
        // 2048 / 4 gives a 512 × 512 result; touching its first row keeps the resize from being
        // discarded.
        const gfx::Bitmap small = gfx::resizeBitmap(bitmap, kSide / 4, kSide / 4);
        benchmark::DoNotOptimize(small.row(0));
    }
}

// This is libpng's write callback: it recovers the vector passed to png_set_write_fn and appends
// each chunk of output to it.
void appendBytes(png_structp png, png_bytep data, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// The output goes to memory, so there is nothing to flush.
void flushNothing(png_structp) {}

bool writeDirectly(const gfx::Bitmap& bitmap, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error after this point; the structures are released and the
    // caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    // 8-bit RGBA, non-interlaced, with libpng's default compression and filtering.
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go straight from the bitmap with no conversion; the const_cast is there only because
    // png_write_row takes a non-const pointer.
    for (int y = 0; y < bitmap.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(bitmap.row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_LibpngDirect(benchmark::State& state) {
    const gfx::Bitmap& bitmap = painting();
    size_t bytes = 0;
    for (auto _ : state) {
        // A fresh vector each iteration means its growth is timed along with the encode.
        std::vector<uint8_t> out;
        if (!writeDirectly(bitmap, out)) state.SkipWithError("libpng failed");
        bytes = out.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_EncodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDirect)->Unit(benchmark::kMillisecond);
// Wall-clock time, because the fast setting deflates on several threads and the calling thread's
// CPU time alone would leave that work out.
BENCHMARK(BM_EncodePNGFast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {} // namespace

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        // These plain names match because neither benchmark uses UseRealTime, which would add a
        // suffix to its reported name.
        benchreport::printTimeRatio(reporter, "PNG encode / libpng direct", "BM_EncodePNG",
                                    "BM_LibpngDirect");
    });
}
