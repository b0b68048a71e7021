// Two canvas measurements, each against its baseline in the same run:
//
// LassoMask: the mask of a closed 2,000-node lasso on a 2048 × 2048 painting
// (outline filled into a canvas-sized bitmap and made a texture, glFinish),
// against uploading a 2048 × 2048 RGBA buffer as a texture (glFinish).
// Reported: both medians and their ratio (target: within 3×).
//
// LayerPlacement: layer transformation of a 2048 × 1536 painting on the pad;
// an injected two-finger move over the overlay, timed to the composited
// frame (glFinish), against one full-canvas display blit of the layer.
// Reported: both medians and their ratio (target: within 4×).

#include "BenchReport.h"

#include "bench/CanvasBenchSupport.h"

#include "base/WDColor.h"
#include "canvas/PartView.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "document/CodedClasses.h"
#include "engine/GLMatrix.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDTexture.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace canvasbench;

// The number of timed runs of each kind in the single iteration, from which the medians are taken.
constexpr int kRuns = 15;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Members are built in declaration order, so the scratch home and the headless host exist before
// the app is launched in the constructor.
struct Host {
    ScratchHome home;
    host::HeadlessHost host{ui::DeviceProfile::pad()};
    std::shared_ptr<CanvasApp> app = std::make_shared<CanvasApp>();
    std::shared_ptr<Editing> controller = std::make_shared<Editing>();
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;

    // Builds a single-layer painting, makes that layer active, shows it fitted to the view and
    // runs until idle, so that setup work is finished before any timing starts.
    explicit Host(gfx::Size size) {
        registerCodedClasses();
        host.launch(app);
        app->canvas->setController(controller);
        painting = WDPainting::create(size);
        layer = WDLayer::layer();
        layer->setPainting(painting);
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        app->canvas->setPainting(painting);
        app->canvas->scaleDocumentToFit(false);
        host.runUntilIdle();
    }
    // Detaches the painting from the canvas before the members are destroyed in reverse order.
    ~Host() { app->canvas->setPainting(nullptr); }
};

// A wavy closed outline of 2,000 nodes across most of the canvas.
std::shared_ptr<WDPath> lasso(double side) {
    auto path = WDPath::create();
    constexpr int kNodes = 2000;
    for (int i = 0; i < kNodes; ++i) {
        const double t = 2 * std::numbers::pi * i / kNodes;
        // The radius swings between 0.35 and 0.45 of the side over 23 waves: for 2048 that is
        // 716.8 to 921.6 around the centre 1024, so the outline spans 102.4 to 1945.6 and stays
        // inside the canvas.
        const double r = side * (0.4 + 0.05 * std::sin(t * 23));
        path->addNode(WDBezierNode::bezierNodeWithCGAnchorPoint(
            {side / 2 + r * std::cos(t), side / 2 + r * std::sin(t)}));
    }
    path->setClosed(true);
    return path;
}

void LassoMask(benchmark::State& state) {
    Host fixture({2048, 2048});
    auto& canvas = *fixture.app->canvas;
    const auto outline = lasso(2048);
    std::vector<double> masks, uploads;
    // 2048 × 2048 × 4 = 16,777,216 bytes, all 0x80, uploaded unchanged on every run.
    const std::vector<uint8_t> buffer(size_t(2048) * 2048 * 4, 0x80);
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            // Called before the clock starts, so its cost stays out of the mask timing.
            outline->invalidatePath();
            const auto start = Clock::now();
            auto mask = canvas.scissorTextureWithPath(outline);
            // glFinish makes the timing include the GPU work, not just the command submission.
            glFinish();
            masks.push_back(millisecondsSince(start));
            if (!mask) {
                state.SkipWithError("no mask texture");
                return;
            }
        }
        // The raw GL calls below need the painting's context to be current.
        fixture.painting->makeContextCurrent();
        for (int i = 0; i < kRuns; ++i) {
            const auto start = Clock::now();
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         buffer.data());
            glFinish();
            uploads.push_back(millisecondsSince(start));
            // The texture is deleted after its time is recorded, so deletion is not counted.
            glDeleteTextures(1, &texture);
        }
    }
    const double mask = median(masks), upload = median(uploads);
    state.counters["mask_median_ms"] = mask;
    state.counters["upload_median_ms"] = upload;
    // A ratio above 1 means the mask took longer than a plain upload of the same size.
    state.counters["ratio"] = mask / upload;
}

void LayerPlacement(benchmark::State& state) {
    Host fixture({2048, 1536});
    // Gives the layer visible content for the transform to move.
    fixture.layer->fillRectWithColor({200, 200, 1200, 900},
                                     WDColor::colorWithRed(0.2f, 0.5f, 0.9f, 1));
    auto& host = fixture.host;
    auto& canvas = *fixture.app->canvas;
    // Selects layer 0 as the transform target, which must happen before the transformation begins.
    fixture.painting->setTransformLayerIndex(0);
    canvas.beginLayerTransformation();
    host.advance(0.5); // the overlay's fade-in
    if (!canvas.fullTransformOverlay() || host.compositeFrame()) {
        state.SkipWithError("no overlay or no GL frame");
        return;
    }
    std::vector<double> moves, blits;
    for (auto _ : state) {
        const gfx::Point centre{512, 330};
        // Two direct touches 160 points apart, centred on the same point.
        gfx::Point a{centre.x - 80, centre.y}, b{centre.x + 80, centre.y};
        host.touches({{1, ui::TouchPhase::Began, a, host.clock().now(), ui::TouchType::Direct, 5},
                      {2, ui::TouchPhase::Began, b, host.clock().now(), ui::TouchType::Direct, 5}});
        (void)host.compositeFrame();
        // Each step moves the fingers one point further apart on each side and one point down, so
        // after 60 steps they are 280 apart and 60 lower: a spread combined with a drag.
        for (int i = 1; i <= 60; ++i) {
            // Advancing the host clock gives each move a later timestamp than the one before.
            host.clock().advance(host::HeadlessHost::kStep);
            a = {a.x - 1, a.y + 1};
            b = {b.x + 1, b.y + 1};
            // The timing covers delivering the touches, the idle work they cause, compositing and
            // the GPU finish.
            const auto start = Clock::now();
            host.touches(
                {{1, ui::TouchPhase::Moved, a, host.clock().now(), ui::TouchType::Direct, 5},
                 {2, ui::TouchPhase::Moved, b, host.clock().now(), ui::TouchType::Direct, 5}});
            host.runUntilIdle();
            (void)host.compositeFrame();
            glFinish();
            moves.push_back(millisecondsSince(start));
        }
        host.touches({{1, ui::TouchPhase::Ended, a, host.clock().now(), ui::TouchType::Direct, 5},
                      {2, ui::TouchPhase::Ended, b, host.clock().now(), ui::TouchType::Direct, 5}});
        host.runUntilIdle();
        // An identity transform after the gesture means the touches never reached the overlay, so
        // the comparison would be meaningless.
        if (fixture.layer->transform().isIdentity()) {
            state.SkipWithError("the gesture did not move the layer");
            return;
        }
        // The baseline: the layer's texture drawn untransformed over a
        // canvas-sized target.
        const auto shown = fixture.layer->transform();
        // The blits are timed with the layer untransformed, and the gesture's transform is
        // restored afterwards so the cancel below starts from it.
        fixture.layer->setTransform(gfx::AffineTransform::identity());
        blits = timedLayerBlits(*fixture.painting, *fixture.layer, 30);
        fixture.layer->setTransform(shown);
    }
    const double move = median(moves), blit = median(blits);
    state.counters["move_median_ms"] = move;
    state.counters["blit_median_ms"] = blit;
    state.counters["ratio"] = move / blit;
    // The transformation is cancelled only after the counters are recorded, leaving the canvas out
    // of transform mode.
    canvas.cancelLayerTransformation();
}

// One iteration each, since every iteration already does its own timed runs and reports medians
// through counters.
BENCHMARK(LassoMask)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerPlacement)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// No summary callback here; the medians and ratios appear in each benchmark's own counters.
int main(int argc, char** argv) { return benchreport::runAll(argc, argv); }
