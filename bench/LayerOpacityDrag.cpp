// Dragging the opacity slider of the layer settings sheet on a 4096 × 4096
// painting, on the real main screen: each step injects one finger move on
// the slider and composites the frame it gives (the layer's new opacity,
// its row's fresh thumbnail, the canvas redrawn), against the renderer's
// own floor for that frame: one plain textured quad over exactly the pixels
// the frame drew again (bench/QuadFloor.h), timed right after each step.
// Beside it, the older floor: that layer's thumbnail made afresh plus one
// blit of the whole canvas. They alternate within one run so that other
// load on the machine falls on all; the ratios of the medians are printed.

#include "BenchReport.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "bench/QuadFloor.h"
#include "bench/ScratchHome.h"
#include "canvas/WDCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Slider.h"
#include "screens/PXIntroView.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kSide = 4096;
constexpr int kSteps = 40;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void OpacityDragAgainstThumbnailAndBlit(benchmark::State& state) {
    bench::ScratchHome home;
    prepareApplicationProcess();
    host::HeadlessHost host;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 120)) std::abort();
    PXCanvasViewController& screen = *delegate->canvasViewController();
    screen.createNewPainting({kSide, kSide}, true);
    if (!turnMainLoopUntil(
            [&] {
                auto painting = screen.painting();
                return painting && painting->dimensions() == gfx::Size{kSide, kSide} &&
                       screen.canvas()->painting() == painting;
            },
            120))
        std::abort();
    host.advance(1);
    // A first launch shows the help pager over the whole screen; it would
    // take the finger meant for the slider. Closed as a person closes it.
    for (const auto& view : screen.view()->subviews())
        if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) pager->dismiss();
    host.advance(1);
    auto painting = screen.painting();
    auto layer = painting->activeLayer();
    painting->layers().front()->fill(WDColor::whiteColor());
    layer->fillRectWithColor({512, 512, 2048, 2048}, WDColor::colorWithRed(0.8f, 0.2f, 0.1f, 1));
    screen.setIsShowSlider(false);
    screen.setIsLayersShow(true);
    host.advance(0.5);
    screen.didLayerSetting(int64_t(painting->indexOfActiveLayer()));
    host.advance(0.5);

    // Two places on the slider's track; the finger goes back and forth.
    ui::Slider& slider = *screen.opacitySlider;
    const gfx::Rect thumb = slider.convertRectToView(slider.thumbRect(), nullptr);
    const gfx::Point grab{thumb.minX() + 4, thumb.midY()};
    auto trackX = [&](double value) {
        slider.setValue(value);
        const double x = slider.convertRectToView(slider.thumbRect(), nullptr).minX() + 4;
        slider.setValue(1);
        return x;
    };
    const double xs[2] = {trackX(0.3), trackX(0.7)};
    auto finger = [&](ui::TouchPhase phase, gfx::Point at) {
        host.touches({{1, phase, at, host.clock().now(), ui::TouchType::Direct, 5}});
    };
    finger(ui::TouchPhase::Began, grab);
    if (host.compositeFrame()) std::abort();

    bench::QuadFloor quads;
    std::vector<double> drag, quadFloor, floor;
    int step = 0;
    int opacityChanges = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i, ++step) {
            host.clock().advance(1.0 / 60);
            auto start = Clock::now();
            const float before = layer->opacity();
            finger(ui::TouchPhase::Moved, {xs[step % 2], grab.y});
            if (host.compositeFrame()) std::abort();
            drag.push_back(secondsSince(start));
            const ui::CompositorStats* frame = host.lastCompositedFrameStats();
            if (frame && !frame->redrawn.isEmpty())
                quadFloor.push_back(quads.timeMs(frame->redrawn) / 1000);
            if (layer->opacity() != before) ++opacityChanges;

            start = Clock::now();
            layer->invalidateThumbnail();
            benchmark::DoNotOptimize(layer->thumbnail());
            screen.canvas()->drawView();
            glFinish();
            floor.push_back(secondsSince(start));
        }
    }
    finger(ui::TouchPhase::Ended, {xs[step % 2], grab.y});
    // Every step must have moved the slider, or nothing was measured.
    if (opacityChanges != step) {
        std::fprintf(stderr, "the slider moved the opacity in %d of %d steps\n", opacityChanges,
                     step);
        std::abort();
    }
    const double dragMedian = benchreport::median(drag);
    const double quadMedian = benchreport::median(quadFloor);
    const double floorMedian = benchreport::median(floor);
    state.counters["drag_ms"] = 1000 * dragMedian;
    state.counters["quad_floor_ms"] = 1000 * quadMedian;
    state.counters["ratio"] = quadMedian > 0 ? dragMedian / quadMedian : 0;
    state.counters["thumbnail_blit_ms"] = 1000 * floorMedian;
    state.counters["thumbnail_blit_ratio"] = floorMedian > 0 ? dragMedian / floorMedian : 0;
    state.counters["opacity_changes"] = double(opacityChanges);
    host.close();
    saveBeforeExit(*delegate, 120);
}

} // namespace

BENCHMARK(OpacityDragAgainstThumbnailAndBlit)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter&) {
        std::printf("target: drag step / quad over the same pixels at most 2 (medians)\n");
    });
}
