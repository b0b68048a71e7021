// Scrolling a 1,000-item grid 10,000 points in 100 frames: the collection
// view (layout queries, data-source calls, cells reused and refilled) beside
// a plain view tree that shows exactly the same cells at the same places
// (made once, attached while visible). Each frame lays out and draws the
// visible part through the compositor. The ratio of the two times is printed.

#include "BenchReport.h"

#include "platform/gles/Context.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 1000;
constexpr int kFrames = 100;
constexpr double kDistance = 10000;
// Four 90-point items with 10-point gaps fill the 390-point width exactly (4 × 90 + 3 × 10 = 390),
// and each frame moves kDistance / kFrames = 100 points, about one row pitch.
constexpr gfx::Rect kViewport{0, 0, 390, 600};

// Red steps with item % 7 and blue with item % 11 across 0.3 to 0.9, so colours repeat every 77
// items; item 20 gives red 0.3 + 0.6 × 6/6 = 0.9 and blue 0.3 + 0.6 × 9/10 = 0.84.
ui::Colour colourFor(int64_t item) {
    return {0.3 + 0.6 * double(item % 7) / 6, 0.4, 0.3 + 0.6 * double(item % 11) / 10, 1};
}

class NumberCell : public ui::CollectionViewCell {
public:
    explicit NumberCell(const gfx::Rect& frame) : CollectionViewCell(frame) {
        // The label is made once per cell, covering the cell's own bounds, and is reused on every
        // refill.
        label = std::make_shared<ui::Label>(gfx::Rect{0, 0, frame.width(), frame.height()});
        label->setTextAlignment(gfx::TextAlignment::Center);
    }
    void show(int64_t item) {
        // The label is attached on the first show only, so a dequeued cell refilled for another
        // item keeps a single label.
        if (!label->superview()) contentView()->addSubview(label);
        setBackgroundColour(colourFor(item));
        label->setText(std::to_string(item));
    }
    std::shared_ptr<ui::Label> label;
};

class Numbers : public ui::CollectionViewDataSource {
public:
    // The section argument is ignored: the grid has kItems items in whatever section is asked.
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) override {
        return kItems;
    }
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& ip) override {
        // The static cast holds because every view using this data source registers NumberCell
        // under this identifier before setting it.
        auto cell = std::static_pointer_cast<NumberCell>(
            cv.dequeueReusableCellWithReuseIdentifier("numberCellID", ip));
        cell->show(ip.item);
        return cell;
    }
};

// Both benchmarks build their geometry from this one definition, so the plain tree's cell frames
// match the grid's.
std::shared_ptr<ui::FlowLayout> makeLayout() {
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({90, 90});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(10);
    return layout;
}

bool ensureContext(benchmark::State& state) {
    if (gles::Context::shared()) return true;
    state.SkipWithError("no GL context");
    return false;
}

void BM_CollectionViewScroll(benchmark::State& state) {
    if (!ensureContext(state)) return;
    auto root = ui::View::create(kViewport);
    // The list sits under a root view so that each rendered image is the whole 390 × 600 viewport,
    // as in the plain tree.
    auto list = std::make_shared<ui::CollectionView>(kViewport, makeLayout());
    list->registerCellClass<NumberCell>("numberCellID");
    auto numbers = std::make_shared<Numbers>();
    root->addSubview(list);
    list->setDataSource(numbers);
    for (auto _ : state) {
        // The bound is inclusive: 101 frames, at offsets 0, 100, …, 10,000.
        for (int frame = 0; frame <= kFrames; ++frame) {
            list->setContentOffset({0, kDistance * frame / kFrames});
            auto image = ui::renderToImage(*root);
            benchmark::DoNotOptimize(image);
        }
    }
    // Counted after the last frame, at offset 10,000.
    state.counters["cells"] = double(list->visibleCells().size());
}

void BM_PlainTreeScroll(benchmark::State& state) {
    if (!ensureContext(state)) return;
    // The same frames the grid has, and one finished cell per item.
    auto layout = makeLayout();
    // The probe is never rendered; it only supplies each item's laid-out frame.
    auto probe = std::make_shared<ui::CollectionView>(kViewport, layout);
    auto numbers = std::make_shared<Numbers>();
    probe->registerCellClass<NumberCell>("numberCellID");
    probe->setDataSource(numbers);
    // Layout has to run before the attributes below are asked for.
    probe->layoutIfNeeded();
    std::vector<gfx::Rect> frames;
    std::vector<std::shared_ptr<NumberCell>> cells;
    for (int i = 0; i < kItems; ++i) {
        const gfx::Rect f =
            probe->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(i))->frame;
        frames.push_back(f);
        auto cell = std::make_shared<NumberCell>(f);
        cells.push_back(cell);
    }
    auto root = ui::View::create(kViewport);
    auto content = ui::View::create(kViewport);
    // Clipping keeps cells that still overlap the edge from drawing outside the viewport.
    content->setClipsToBounds(true);
    root->addSubview(content);
    // Filled once, outside the timed loop, so the plain tree pays no refill cost while scrolling.
    for (int i = 0; i < kItems; ++i)
        cells[size_t(i)]->show(i);
    for (auto _ : state) {
        for (int frame = 0; frame <= kFrames; ++frame) {
            const double y = kDistance * frame / kFrames;
            // Moving the bounds' origin scrolls the content, just as setContentOffset does for the
            // grid.
            content->setBounds({{0, y}, kViewport.size});
            const gfx::Rect visible = content->bounds();
            // Every item is checked each frame, but a cell is attached or removed only when its
            // visibility changes.
            for (int i = 0; i < kItems; ++i) {
                const bool shown = frames[size_t(i)].intersects(visible);
                const bool attached = cells[size_t(i)]->superview() != nullptr;
                if (shown && !attached) content->addSubview(cells[size_t(i)]);
                if (!shown && attached) cells[size_t(i)]->removeFromSuperview();
            }
            auto image = ui::renderToImage(*root);
            benchmark::DoNotOptimize(image);
        }
    }
}

BENCHMARK(BM_CollectionViewScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        // The ratio is printed after both benchmarks have run.
        benchreport::printTimeRatio(reporter, "collection view / plain tree",
                                    "BM_CollectionViewScroll", "BM_PlainTreeScroll");
        std::printf("target: collection view / plain tree at most 1.5\n");
    });
}
