// The gradient tool on a 4096 × 4096 painting fitted on the pad: the
// gradient rendered into the painting's live texture, and a whole drag
// step of the tool (render, selection cut, canvas redraw to a composited
// frame, glFinish), each against one "passthrough" copy of a 4096 × 4096
// texture into a texture of that size, in the same run. Every timing ends
// in glFinish. Reported: the medians and the two ratios (targets 2 and 4).

#include "BenchReport.h"

#include "bench/CanvasBenchSupport.h"

#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "document/CodedClasses.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProgram.h"
#include "effects/GPUImageRenderSource.h"
#include "engine/GLQuad.h"
#include "engine/WDShaderTool.h"
#include "screens/PXGradientBackground.h"
#include "screens/PXGradientControl.h"
#include "screens/UIColorGradientView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace canvasbench;

constexpr int kSide = 4096;
constexpr int kSteps = 20;
constexpr double kRenderTarget = 2;
constexpr double kDragTarget = 4;

constexpr QuadVertices kFullQuad{-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The baseline: one full-size plain copy between two 4096² textures.
class PassthroughCopy {
public:
    PassthroughCopy() {
        source_ = GPUImageRenderFramebuffer::framebufferWithSize({kSide, kSide});
        target_ = GPUImageRenderFramebuffer::framebufferWithSize({kSide, kSide});
        source_->activeForRenderWithBackgroundRed(0.2f, 0.4f, 0.6f, 1);
        program_ = GPUImageRenderSource::shareGPUImageSource()->programWithName("passthrough");
    }
    [[nodiscard]] bool ready() const { return source_ && target_ && program_; }
    double timed() {
        WDShaderTool::sharedShader()->makeCurrent();
        glFinish();
        const auto start = Clock::now();
        target_->activeForRenderWithBackgroundRed(0, 0, 0, 0);
        program_->use();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, source_->texture());
        glUniform1i(program_->locationOfUniform("inputImageTexture"), 1);
        drawQuadVertices(kFullQuad);
        glFinish();
        const double ms = millisecondsSince(start);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ms;
    }

private:
    std::shared_ptr<GPUImageRenderFramebuffer> source_, target_;
    std::shared_ptr<GPUImageRenderProgram> program_;
};

// The tool's end points moving a little at every step, as a drag moves them.
GradientEndPoints stepPoints(int step) {
    const double t = double(step) / kSteps;
    return {{0.2 + 0.1 * t, 0.1}, {0.8 - 0.1 * t, 0.9}};
}

void GradientRender(benchmark::State& state) {
    ScratchHome home;
    registerCodedClasses();
    host::HeadlessHost host(ui::DeviceProfile::pad());
    auto app = std::make_shared<CanvasApp>();
    host.launch(app);
    DeviceData::Instance()->updateSafeArea();
    auto controller = std::make_shared<Editing>();
    app->canvas->setController(controller);
    auto painting = WDPainting::create({kSide, kSide});
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    app->canvas->setPainting(painting);
    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.9f, 0.2f, 0.1f, 1));

    // The tool's overlay over the window, the painting fitted into its frame.
    auto overlay = PXGradientBackground::create(app->window->bounds());
    app->window->addSubview(overlay);
    overlay->setPainting(painting);
    app->canvas->scaleToFitRect(overlay->panelRect(), false);
    overlay->updateGradient();
    host.runUntilIdle();
    PassthroughCopy copy;
    if (!copy.ready() || host.compositeFrame()) {
        state.SkipWithError("no GL frame");
        return;
    }

    const auto framebuffer = painting->activePaintFramebuffer();
    std::vector<double> copies, renders, drags;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            copies.push_back(copy.timed());

            const GradientDescription description{
                stepPoints(step), {{0.9, 0.2, 0.1, 1}, {1, 1, 1, 1}}, {0, 1}, {1, 0.3}, {0, 1}};
            WDShaderTool::sharedShader()->makeCurrent();
            glFinish();
            auto start = Clock::now();
            UIColorGradientView::renderGradient(*framebuffer, description);
            glFinish();
            renders.push_back(millisecondsSince(start));

            glFinish();
            start = Clock::now();
            overlay->positionOnUpdated(stepPoints(kSteps - step));
            (void)host.compositeFrame();
            drags.push_back(millisecondsSince(start));
        }
    }
    const double copyMedian = benchreport::median(copies);
    const double renderMedian = benchreport::median(renders);
    const double dragMedian = benchreport::median(drags);
    state.counters["copy_median_ms"] = copyMedian;
    state.counters["render_median_ms"] = renderMedian;
    state.counters["drag_median_ms"] = dragMedian;
    state.counters["render_ratio"] = renderMedian / copyMedian;
    state.counters["drag_ratio"] = dragMedian / copyMedian;
    state.counters["render_within"] = renderMedian / copyMedian <= kRenderTarget ? 1 : 0;
    state.counters["drag_within"] = dragMedian / copyMedian <= kDragTarget ? 1 : 0;
    overlay->removeFromSuperview();
    app->canvas->setPainting(nullptr);
}

BENCHMARK(GradientRender)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
