// Two main-screen actions on a 2048 × 2048 painting, each against its bare
// work in the same run:
// - an effect tap ("gaussianblur_effect" from the filters panel's strip,
//   through the filter task, the composite into the layer and the finishing
//   step's redraw notice) against the bare process run plus the composite,
//   target 1.3;
// - a pen path's fill (mask drawn, loaded, clipped, committed as one undo
//   step) against uploading a mask of the painting's size as a texture,
//   target 2, as the ratio of the medians. The upload is timed twice in each
//   iteration: warm, into a texture made once and already written (as the
//   fill loads its mask into the painting's live texture, which the engine
//   keeps), and cold, into a texture made for it. The cold upload's cost
//   hangs on the allocator: storage the process has never touched faults
//   in page by page (70-180 ms here), a large block freed earlier comes
//   back mapped (2-8 ms), so it swings from run to run and repetition to
//   repetition. The ratio is against the warm upload, like with like; the
//   cold one is reported beside it. And against the renderer's own floor
//   for the same pixels: one plain textured quad over the fill's area in a
//   target of the painting's size (bench/QuadFloor.h), target 2.

#include "BenchReport.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "bench/QuadFloor.h"
#include "bench/ScratchHome.h"
#include "canvas/WDCanvas.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/GPUImageRenderProject.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr double kSide = 2048;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Screen {
    bench::ScratchHome home;
    host::HeadlessHost host{ui::DeviceProfile::pad()};
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    PXCanvasViewController* screen = nullptr;

    Screen() {
        prepareApplicationProcess();
        host.launch(delegate);
        if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) std::abort();
        screen = delegate->canvasViewController().get();
        const auto before = screen->painting();
        screen->createNewPainting({kSide, kSide}, true);
        if (!turnMainLoopUntil(
                [&] {
                    return screen->painting() && screen->painting() != before &&
                           screen->canvas()->painting() == screen->painting();
                },
                60))
            std::abort();
        host.advance(1);
        screen->painting()->activeLayer()->fillRectWithColor(
            {0, 0, kSide / 2, kSide}, WDColor::colorWithRed(0.9f, 0.3f, 0.1f, 1));
        host.advance(0.1);
    }
    ~Screen() {
        host.close();
        saveBeforeExit(*delegate, 60);
    }
};

void BM_EffectTap(benchmark::State& state) {
    Screen s;
    auto& screen = *s.screen;
    screen.clickFilterBtn();
    s.host.advance(1);
    const auto& all = screen.allFilters;
    const int64_t row =
        int64_t(std::find(all.begin(), all.end(), "gaussianblur_effect") - all.begin()) - 1;
    const auto painting = screen.painting();
    const auto layer = painting->activeLayer();
    const auto tool = WDShaderTool::sharedShader();

    double bare = 0, tap = 0;
    for (auto _ : state) {
        tool->makeCurrent();
        glFinish();
        Clock::time_point start = Clock::now();
        screen.applyFilterAtRow(row);
        // A tap whose effect never finishes is an error, not a 60 s figure.
        if (!turnMainLoopUntil([&] { return screen.filterHud == nullptr; }, 60)) {
            state.SkipWithError("the effect tap did not finish within 60 s");
            break;
        }
        tool->makeCurrent();
        glFinish();
        const double run = secondsSince(start);
        tap += run;
        state.SetIterationTime(run);

        // The same work bare: the process from the saved copy, then the
        // composite through the selection mask.
        const auto input = layer->stateFramebufferForFilter();
        const auto output = painting->activePaintFramebuffer();
        glFinish();
        start = Clock::now();
        GPUImageRenderProcess::Inputs inputs{input};
        screen.currentFilterProcessHandle->processFramebuffers(inputs, {}, {}, {}, output);
        layer->compositeTextureWithMask(output->texture(), painting->stateMaskTextureName(),
                                        painting->stateMaskBounds(), false);
        painting->clearPaintingActive();
        glFinish();
        bare += secondsSince(start);
    }
    const double ratio = bare > 0 ? tap / bare : 0;
    state.counters["bare_ms"] = bare * 1000 / double(state.iterations());
    state.counters["tap_ms"] = tap * 1000 / double(state.iterations());
    state.counters["tap_ratio"] = ratio;
    state.counters["target"] = 1.3;
    layer->filterCancel();
}

void BM_PathFill(benchmark::State& state) {
    Screen s;
    auto& screen = *s.screen;
    const auto painting = screen.painting();
    painting->addPenPath(WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect(
                             {kSide / 8, kSide / 8, kSide * 3 / 4, kSide * 3 / 4})),
                         true);
    s.host.advance(0.1);
    const auto tool = WDShaderTool::sharedShader();
    const std::vector<uint8_t> mask(size_t(kSide) * size_t(kSide) * 4, 255);
    const auto side = GLsizei(kSide);
    const auto upload = [&](bool fresh, GLuint kept) {
        tool->makeCurrent();
        glFinish();
        const Clock::time_point start = Clock::now();
        GLuint texture = kept;
        if (fresh) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         mask.data());
        } else {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE,
                            mask.data());
        }
        glFinish();
        const double seconds = secondsSince(start);
        if (fresh) glDeleteTextures(1, &texture);
        return seconds;
    };
    tool->makeCurrent();
    GLuint kept = 0;
    glGenTextures(1, &kept);
    glBindTexture(GL_TEXTURE_2D, kept);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, mask.data());
    glFinish();
    bench::QuadFloor quads(side, side);
    const int from = int(kSide / 8), to = int(kSide * 7 / 8);

    // Medians: a loaded machine's software GL makes single runs of either
    // side swing by several times.
    std::vector<double> warm, cold, quad, fill;
    for (auto _ : state) {
        tool->makeCurrent();
        glFinish();
        const Clock::time_point start = Clock::now();
        screen.clickPathFill();
        tool->makeCurrent();
        glFinish();
        const double run = secondsSince(start);
        fill.push_back(run);
        state.SetIterationTime(run);
        state.PauseTiming();
        s.host.advance(0.05);
        state.ResumeTiming();

        // The uploads, once the redraw queued above has finished.
        warm.push_back(upload(false, kept));
        cold.push_back(upload(true, 0));
        tool->makeCurrent();
        quad.push_back(quads.timeMs({from, from, to, to}) / 1000);
    }
    tool->makeCurrent();
    glDeleteTextures(1, &kept);
    const double warmUpload = benchreport::median(warm), coldUpload = benchreport::median(cold),
                 quadFloor = benchreport::median(quad), filled = benchreport::median(fill);
    state.counters["upload_ms"] = warmUpload * 1000;
    state.counters["cold_upload_ms"] = coldUpload * 1000;
    state.counters["quad_floor_ms"] = quadFloor * 1000;
    state.counters["fill_ms"] = filled * 1000;
    state.counters["fill_ratio"] = warmUpload > 0 ? filled / warmUpload : 0;
    state.counters["fill_cold_ratio"] = coldUpload > 0 ? filled / coldUpload : 0;
    state.counters["fill_quad_ratio"] = quadFloor > 0 ? filled / quadFloor : 0;
    state.counters["target"] = 2;
}

BENCHMARK(BM_EffectTap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_PathFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
