// The sticker and shape chooser's first composited frame on a 1024 × 768 pad
// (the screen built, its grid laid out, the visible cells filled with their
// pictures decoded from the bundle, and the frame composited on the GL
// context) against decoding the very sticker pictures that frame shows, and
// nothing else. "ratio" is how many times longer the chooser's frame takes;
// the target is at most 1.5. The number of visible pictures that exist in
// the bundle is reported too: a missing picture costs neither side anything.
// A third run composites the chooser's frame again once it is drawn: the
// compositing part alone.

#include "app/ApplicationRun.h"
#include "base/BundleImage.h"
#include "bench/BenchReport.h"
#include "bench/ScratchHome.h"
#include "brush/WDActiveState.h"
#include "platform/gfx/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/PXShapesViewController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kChooserRun = "ChooserFirstFrame";
constexpr const char* kDecodeRun = "DecodeVisibleStickers";

// A window on the headless pad with a plain screen that presents the
// chooser; one frame is composited first, so the GL programs exist.
struct Stage {
    host::HeadlessHost host{ui::DeviceProfile::pad()};
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();

    Stage() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        if (host.compositeFrame()) std::abort();
    }
    std::shared_ptr<PXShapesViewController> present() {
        auto chooser = std::make_shared<PXShapesViewController>();
        root->presentViewController(ui::NavigationController::create(chooser), false);
        host.runUntilIdle();
        return chooser;
    }
    void dismiss() {
        root->dismissViewControllerAnimated(false);
        host.runUntilIdle();
    }
};

// The picture names of the cells the chooser's first frame shows.
std::vector<std::string> visiblePictureNames() {
    Stage stage;
    auto chooser = stage.present();
    if (stage.host.compositeFrame()) std::abort();
    std::vector<std::string> names;
    for (const auto& ip : chooser->shapesCollectionView()->indexPathsForVisibleItems())
        names.push_back(chooser->cellNames()[size_t(ip.item)]);
    stage.dismiss();
    return names;
}

void ChooserFirstFrame(benchmark::State& state) {
    bench::ScratchHome home;
    prepareApplicationProcess();
    WDActiveState::sharedInstance();
    Stage stage;
    size_t cells = 0;
    for (auto _ : state) {
        auto chooser = stage.present();
        if (stage.host.compositeFrame()) std::abort();
        state.PauseTiming();
        cells = chooser->shapesCollectionView()->visibleCells().size();
        stage.dismiss();
        state.ResumeTiming();
    }
    state.counters["cells"] = double(cells);
}

void DecodeVisibleStickers(benchmark::State& state) {
    bench::ScratchHome home;
    prepareApplicationProcess();
    WDActiveState::sharedInstance();
    const std::vector<std::string> names = visiblePictureNames();
    size_t present = 0;
    for (const auto& name : names)
        if (bundleImageNamed(name)) ++present;
    for (auto _ : state)
        for (const auto& name : names) {
            auto image = bundleImageNamed(name);
            benchmark::DoNotOptimize(image);
        }
    state.counters["pictures"] = double(names.size());
    state.counters["present"] = double(present);
}

// The chooser's frame composited again once everything is drawn and
// uploaded: what compositing that tree costs on this GL, whatever the
// pictures.
void ChooserFrameAgain(benchmark::State& state) {
    bench::ScratchHome home;
    prepareApplicationProcess();
    WDActiveState::sharedInstance();
    Stage stage;
    auto chooser = stage.present();
    if (stage.host.compositeFrame()) std::abort();
    for (auto _ : state)
        if (stage.host.compositeFrame()) std::abort();
    stage.dismiss();
}

BENCHMARK(ChooserFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DecodeVisibleStickers)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooserFrameAgain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        const double chooser = reporter.secondsOf(kChooserRun);
        const double decode = reporter.secondsOf(kDecodeRun);
        if (chooser > 0 && decode > 0)
            benchreport::printRatio("chooser first frame / decoding its pictures (target 1.5)",
                                    chooser / decode);
    });
}
