// A finger dragged around the full colour picker's hue ring: 300 moves, each
// followed by a composited frame finished with glFinish. A move recolours
// the ring's marker, the comparator and the GL square, and the frame draws
// only the pixels that changed. Its floor, measured right after each move:
// the renderer laying one plain textured quad over exactly the pixels that
// frame drew again (bench/QuadFloor.h). The picker fills a phone's screen, as
// it does when the palette adds a colour. Reported: both medians and their
// ratio (the target is 2 or less), and, beside them, compositing the same
// screen unchanged (which, with partial frames, draws nothing).

#include "bench/BenchReport.h"
#include "bench/CanvasBenchSupport.h"
#include "bench/QuadFloor.h"
#include "bench/ScratchHome.h"

#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/PXColorPickerViewController.h"
#include "screens/WDColorSquare.h"
#include "screens/WDColorWheel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMoves = 300;

class PickerApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PXColorPickerViewController> picker;
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        DeviceData::Instance()->updateSafeArea();
        picker = std::make_shared<PXColorPickerViewController>();
        picker->setSelectColor(gfx::Color{0.9, 0.3, 0.2, 1});
        window->setRootViewController(ui::NavigationController::create(picker));
        window->makeKeyAndVisible();
        return true;
    }
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PickerRingMoves(benchmark::State& state) {
    bench::ScratchHome home;
    host::HeadlessHost host(ui::DeviceProfile::phone());
    auto app = std::make_shared<PickerApp>();
    host.launch(app);
    host.advance(1);
    if (host.compositeFrame() || !app->picker->colorSquare()) {
        state.SkipWithError("no GL frame or no colour square");
        return;
    }
    const auto& ring = app->picker->colorWheel();
    const gfx::Point centre = ring->convertPointToView(ring->bounds().center(), nullptr);
    const double middle = ring->radius() - (WDColorWheel::kWheelWidth / 2.0 + 1);
    auto onRing = [&](double turn) {
        const double a = 2 * std::numbers::pi * turn;
        return gfx::Point{centre.x + middle * std::cos(a), centre.y - middle * std::sin(a)};
    };

    bench::QuadFloor quads;
    std::vector<double> moves, floors, still;
    uint64_t id = 1;
    for (auto _ : state) {
        const int drawsBefore = app->picker->colorSquare()->drawCount();
        host.touches(
            {{id, ui::TouchPhase::Began, onRing(0), host.clock().now(), ui::TouchType::Direct, 5}});
        (void)host.compositeFrame();
        for (int i = 1; i <= kMoves; ++i) {
            host.clock().advance(host::HeadlessHost::kStep);
            const auto start = Clock::now();
            host.touches({{id, ui::TouchPhase::Moved, onRing(double(i) / kMoves),
                           host.clock().now(), ui::TouchType::Direct, 5}});
            (void)host.compositeFrame();
            moves.push_back(millisecondsSince(start));
            const ui::CompositorStats* frame = host.lastCompositedFrameStats();
            if (frame && !frame->redrawn.isEmpty()) floors.push_back(quads.timeMs(frame->redrawn));
        }
        host.touches(
            {{id, ui::TouchPhase::Ended, onRing(1), host.clock().now(), ui::TouchType::Direct, 5}});
        ++id;
        // Moves that redrew nothing would measure nothing.
        if (app->picker->colorSquare()->drawCount() - drawsBefore < kMoves / 2) {
            state.SkipWithError("the square did not follow the ring");
            return;
        }
        // Beside it: the same screen composited with nothing changed.
        for (int i = 0; i < kMoves; ++i) {
            const auto start = Clock::now();
            (void)host.compositeFrame();
            still.push_back(millisecondsSince(start));
        }
    }
    const double moveMedian = canvasbench::median(moves);
    const double floorMedian = canvasbench::median(floors);
    const double stillMedian = canvasbench::median(still);
    state.counters["move_median_ms"] = moveMedian;
    state.counters["quad_floor_median_ms"] = floorMedian;
    state.counters["still_median_ms"] = stillMedian;
    state.counters["median_ratio"] = floorMedian > 0 ? moveMedian / floorMedian : 0;
}

BENCHMARK(PickerRingMoves)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
