// Replaying a journal of 200 recorded strokes (delay 0) onto a fresh
// 2048 × 2048 painting, against painting the same paths with the stroke
// call and committing each directly into a fresh painting's layer.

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

void BM_ReplayJournal(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto replay = WDDocumentReplay::create(
            {f.journal, {strokebench::kSide, strokebench::kSide}, {}, "bench"}, false, 1);
        if (!replay) {
            state.SkipWithError("no replay");
            break;
        }
        replay->play();
        if (!bench::turnUntil([&] { return replay->isFinished(); }))
            state.SkipWithError("replay did not finish");
        else if (replay->errorCount() != 0)
            state.SkipWithError("replay errors");
        glFinish();
        benchmark::DoNotOptimize(replay);
    }
}

void BM_PaintAndCommitDirectly(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto painting = WDPainting::create({strokebench::kSide, strokebench::kSide});
        painting->undoManager()->disableUndoRegistration();
        auto layer = WDLayer::layer();
        layer->setPainting(painting);
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        for (const auto& path : f.paths) {
            auto random = path->newRandomizer();
            const auto rect = painting->paintStroke(path, *random, true);
            layer->commitStrokeColorEraseUndoable(rect, *f.color, false, false);
        }
        glFinish();
        benchmark::DoNotOptimize(painting);
    }
}

} // namespace

BENCHMARK(BM_ReplayJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PaintAndCommitDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        benchreport::printTimeRatio(reporter, "journal replay / paint and commit directly",
                                    "BM_ReplayJournal/iterations:3/real_time",
                                    "BM_PaintAndCommitDirectly/iterations:3/real_time");
        std::printf("target: journal replay / paint and commit directly at most 1.3\n");
    });
}
