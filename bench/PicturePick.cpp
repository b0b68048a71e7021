// Picking a 4000 × 3000 picture for a layer, on the real main screen: the
// picker reads the library's file, the pick brings the picture within 2048
// pixels and the canvas starts placing it (texture, overlay, redraw).
// Against the floor under it: decoding the same file and resizing the
// picture to 2048 × 1536. The two alternate within one run so that other
// load falls on both; the ratio of their medians is printed.

#include "BenchReport.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/PXImportListener.h"
#include "bench/ScratchHome.h"
#include "canvas/WDCanvas.h"
#include "engine/WDPainting.h"
#include "platform/gfx/Bitmap.h"
#include "platform/host/HeadlessHost.h"
#include "screens/PXImagePicker.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr int kPicks = 5;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A picture with detail, so that its PNG is not trivially small.
void writePicture(const std::filesystem::path& file) {
    gfx::Bitmap bitmap(4000, 3000, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t((x ^ y) & 0xff);
            p[3] = 255;
        }
    auto png = gfx::Image::create(std::move(bitmap))->encodePNG();
    if (!png) std::abort();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

void PickToPlacementAgainstDecodeAndResize(benchmark::State& state) {
    bench::ScratchHome home;
    const auto folder = home.path() / "pictures";
    std::filesystem::create_directories(folder);
    writePicture(folder / "photo.png");
    prepareApplicationProcess();
    host::HeadlessHost host;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 120)) std::abort();
    PXCanvasViewController& screen = *delegate->canvasViewController();
    host.advance(1);
    screen.importListener = std::make_shared<PXImportListener>(screen.sharedController());

    std::vector<double> pick, floor;
    for (auto _ : state) {
        for (int i = 0; i < kPicks; ++i) {
            screen.imagePickerInfo = sys::Dictionary{
                {"imagePickerDestination", sys::Value(int64_t(0))},
                {"layerIndex", sys::Value(int64_t(screen.painting()->indexOfActiveLayer()))}};
            auto start = Clock::now();
            auto picker = PXImagePicker::imagePickerWithDelegate(screen.importListener, folder);
            picker->view();
            picker->pickPictureAtIndex(0);
            glFinish();
            pick.push_back(secondsSince(start));
            if (!screen.canvas()->photo() || screen.canvas()->photo()->pixelWidth() != 2048)
                std::abort();
            screen.canvas()->cancelPhotoPlacement();
            host.advance(0.5);

            start = Clock::now();
            auto decoded = gfx::Image::decodeFile(folder / "photo.png");
            if (!decoded) std::abort();
            auto resized = (*decoded)->resized(2048, 1536);
            benchmark::DoNotOptimize(resized);
            floor.push_back(secondsSince(start));
        }
    }
    const double pickMedian = benchreport::median(pick);
    const double floorMedian = benchreport::median(floor);
    state.counters["pick_ms"] = 1000 * pickMedian;
    state.counters["floor_ms"] = 1000 * floorMedian;
    state.counters["ratio"] = floorMedian > 0 ? pickMedian / floorMedian : 0;
    host.close();
    saveBeforeExit(*delegate, 120);
}

} // namespace

BENCHMARK(PickToPlacementAgainstDecodeAndResize)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter&) {
        std::printf("target: pick to placement / (decode + resize to 2048 x 1536) at most 1.2 "
                    "(medians)\n");
    });
}
