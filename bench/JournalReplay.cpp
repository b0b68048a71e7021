// Replaying a journal of 200 recorded strokes (delay 0) onto a fresh
// 2048 × 2048 painting, against painting the same paths with the stroke
// call and committing each directly into a fresh painting's layer.
//
// Both start from a process that has already painted and replayed once:
// the one-time work of a first stroke (compiling the programs, checking the
// processor stamps against the renderer, reading the tip's levels, growing
// the heap to hold canvas-sized textures) would otherwise fall wholly on
// whichever of the two runs first.

#include "BenchReport.h"

#include "base/WDColor.h"
#include "bench/RunLoopWait.h"
#include "bench/StrokeBenchSupport.h"
#include "document/CodedClasses.h"
#include "document/WDAddLayer.h"
#include "document/WDAddPath.h"
#include "document/WDDocumentReplay.h"
#include "document/WDJSONCoder.h"
#include "engine/WDLayer.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStrokes = 200;
constexpr int kNodes = 24;

struct Fixture {
    std::shared_ptr<WDBrush> brush;
    std::shared_ptr<WDColor> color;
    std::vector<std::shared_ptr<WDPath>> paths;
    std::vector<sys::Data> journal;
};

sys::Data coded(const std::shared_ptr<WDDocumentChange>& change) {
    WDJSONCoder coder;
    coder.encodeObject(change, std::nullopt, true);
    const auto text = coder.jsonString();
    return {text.begin(), text.end()};
}

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        WDShaderTool::sharedShader()->makeCurrent();
        registerCodedClasses();
        (void)WDActiveState::sharedInstance();
        ui::Application::shared().launch();
        f.brush = strokebench::roundBrush(20);
        f.color = WDColor::colorWithRed(0.2f, 0.4f, 0.9f, 1);
        // Decoded strokes find the brush by its identifier, as a document's do.
        WDActiveState::sharedInstance().addTemporaryBrush(f.brush);
        auto add = WDAddLayer::addLayerAtIndex(0);
        add->setChangeIndex(1);
        f.journal.push_back(coded(add));
        auto layer = WDLayer::createWithUUID(add->layerUUID());
        for (int s = 0; s < kStrokes; ++s) {
            auto nodes = std::make_shared<WDNodeList>();
            const float x0 = 100.0f + float((s * 137) % 1700), y0 = 100.0f + float((s * 71) % 1700);
            for (int n = 0; n < kNodes; ++n)
                nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
                    WD3DPoint(x0 + float(n) * 9.0f, y0 + float((n * 37) % 60),
                              0.6f + 0.4f * float(n % 3) / 2)));
            auto path = WDPath::pathWithNodes(nodes);
            path->setBrush(f.brush);
            path->setColor(f.color);
            f.paths.push_back(path);
            auto record = WDAddPath::addPath(path, false, layer, nullptr);
            record->setChangeIndex(s + 2);
            f.journal.push_back(coded(record));
        }
        return f;
    }();
    return made;
}

const char* replayJournal(const std::vector<sys::Data>& journal) {
    auto replay = WDDocumentReplay::create(
        {journal, {strokebench::kSide, strokebench::kSide}, {}, "bench"}, false, 1);
    if (!replay) return "no replay";
    replay->play();
    if (!bench::turnUntil([&] { return replay->isFinished(); })) return "replay did not finish";
    if (replay->errorCount() != 0) return "replay errors";
    glFinish();
    return nullptr;
}

void paintDirectly(const std::vector<std::shared_ptr<WDPath>>& paths, const WDColor& color) {
    auto painting = WDPainting::create({strokebench::kSide, strokebench::kSide});
    painting->undoManager()->disableUndoRegistration();
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    painting->insertLayer(layer, 0);
    painting->activateLayerAtIndex(0);
    for (const auto& path : paths) {
        auto random = path->newRandomizer();
        const auto rect = painting->paintStroke(path, *random, true);
        layer->commitStrokeColorEraseUndoable(rect, color, false, false);
    }
    glFinish();
}

// One short replay and one direct stroke, untimed, before either benchmark.
Fixture& warmFixture() {
    static Fixture& warmed = []() -> Fixture& {
        auto& f = fixture();
        const std::vector<sys::Data> first(f.journal.begin(), f.journal.begin() + 2);
        if (const char* error = replayJournal(first)) std::fprintf(stderr, "warm-up: %s\n", error);
        paintDirectly({f.paths.front()}, *f.color);
        return f;
    }();
    return warmed;
}

void BM_ReplayJournal(benchmark::State& state) {
    auto& f = warmFixture();
    for (auto _ : state) {
        if (const char* error = replayJournal(f.journal)) {
            state.SkipWithError(error);
            break;
        }
    }
}

void BM_PaintAndCommitDirectly(benchmark::State& state) {
    auto& f = warmFixture();
    for (auto _ : state)
        paintDirectly(f.paths, *f.color);
}

} // namespace

BENCHMARK(BM_ReplayJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PaintAndCommitDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter, "journal replay / paint and commit directly",
                                    "BM_ReplayJournal/iterations:3/real_time",
                                    "BM_PaintAndCommitDirectly/iterations:3/real_time");
        std::printf("target: journal replay / paint and commit directly at most 1.1\n");
    });
}
