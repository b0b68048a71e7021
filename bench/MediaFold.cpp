// Drying wet paint: the fold of a 2048 × 2048 painting's wet layer into its
// layer (masking, the edge pass, the read-back and two blurs, the grain
// merge and the composite with its undo step), against the two Gaussian
// blurs alone on an image of the same size, in the same run. The fold's
// target is at most 1.5 times the blurs.

#include "BenchReport.h"
#include "bench/PaintingBenchSupport.h"

#include "base/WDColor.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "platform/gfx/Blur.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kSide = 2048;
// Mean seconds of one fold, for the baseline to print the ratio against.
double foldSeconds = 0;

using Fixture = bench::OneLayerPainting;

Fixture& fixture() {
    static Fixture made = bench::oneLayerPainting(kSide);
    return made;
}

// Paint whose every row differs (a soft diagonal wash of red), as real
// paint does: flat paint would let the blurs reuse one row's sums for the
// next and measure less than either side does on a painting.
const gfx::Bitmap& washOfPaint() {
    static const gfx::Bitmap wash = [] {
        gfx::Bitmap image(kSide, kSide, gfx::PixelFormat::RGBA8);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                uint8_t* p = image.pixel(x, y);
                const int alpha = 96 + (x * 7 + y * 13) % 160;
                p[0] = uint8_t(200 * alpha / 255), p[1] = uint8_t(25 * alpha / 255);
                p[2] = uint8_t(25 * alpha / 255), p[3] = uint8_t(alpha);
            }
        return image;
    }();
    return wash;
}

// Wet paint over the whole wet layer, its coverage over the
// middle of the mask layer, so the fold has edges to treat.
void wetTheScratch(WDPainting& painting) {
    auto fillTexture = [&](GLuint texture, float r, float g, float b, float a, int inset) {
        glBindFramebuffer(GL_FRAMEBUFFER, painting.reusableFramebuffer());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, kSide, kSide);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(inset, inset, kSide - 2 * inset, kSide - 2 * inset);
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    glBindTexture(GL_TEXTURE_2D, painting.wetLayer()->textureName());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE,
                    washOfPaint().pixel(0, 0));
    glBindTexture(GL_TEXTURE_2D, 0);
    fillTexture(painting.maskLayer()->textureName(), 0, 0, 0, 1, kSide / 4);
    painting.wetLayer()->setWetRect(painting.bounds());
    painting.setIsWet(true);
}

void WetFold(benchmark::State& state) {
    Fixture& f = fixture();
    const auto colour = WDColor::colorWithRed(0.8f, 0.1f, 0.1f, 1);
    double folded = 0;
    int folds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wetTheScratch(*f.painting);
        glFinish();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        f.layer->commitWetLayer(0, f.painting->bounds(), colour);
        glFinish();
        state.PauseTiming();
        folded += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++folds;
        f.painting->undoManager()->removeAllActions();
        sys::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    foldSeconds = folds ? folded / folds : 0;
}
BENCHMARK(WetFold)->Unit(benchmark::kMillisecond)->Iterations(4);

void TwoBlursBaseline(benchmark::State& state) {
    const gfx::Bitmap& image = washOfPaint();
    double blurred = 0;
    int rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const gfx::Bitmap once = gfx::gaussianBlur(image, 2);
        benchmark::DoNotOptimize(gfx::gaussianBlur(once, 6));
        blurred += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
    }
    // The fold's time over the blurs' (target: at most 1.5).
    if (rounds && foldSeconds > 0) state.counters["fold_ratio"] = foldSeconds / (blurred / rounds);
}
BENCHMARK(TwoBlursBaseline)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
