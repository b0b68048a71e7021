// Scrolling the painting browser's grid of 1,000 tiles 10,000 points in 100
// frames: the grid (its layout pass, data-source calls, tiles recycled and
// refilled) beside a plain view tree that shows exactly the same tiles at
// the same places (made once, attached while visible). Each frame lays out
// and draws the visible part through the compositor. The ratio of the two
// times is printed.

#include "BenchReport.h"

#include "legacy/widgets/WDGridView.h"
#include "platform/gles/Context.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kItems = 1000;
// Frames run from 0 to 100 inclusive: 101 renders per iteration, with offsets 100 points apart
// over 10,000 points.
constexpr int kFrames = 100;
constexpr double kDistance = 10000;
constexpr int kTile = 96;
// Both benchmarks render a root of this 320 × 568 size.
constexpr gfx::Rect kViewport{0, 0, 320, 568};

// A tile whose 24-point label runs along its bottom edge. show recolours the tile and sets the
// label text for one item.
class Tile : public ui::View {
public:
    explicit Tile(const gfx::Rect& frame) : ui::View(frame) {
        label = std::make_shared<ui::Label>(gfx::Rect{0, frame.height() - 24, frame.width(), 24});
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColour(ui::Colour::grey(1, 0.6));
        addSubview(label);
    }
    void show(size_t item) {
        // Red and blue vary with the item modulo 7 and 11. Item 13 gives red 0.3 + 0.6 × 6 / 6 =
        // 0.9 and blue 0.3 + 0.6 × 2 / 10 = 0.42.
        setBackgroundColour(ui::Colour{0.3 + 0.6 * double(item % 7) / 6, 0.4,
                                       0.3 + 0.6 * double(item % 11) / 10, 1});
        label->setText("Painting " + std::to_string(item));
    }
    std::shared_ptr<ui::Label> label;
};

class Paintings : public WDGridViewDataSource {
public:
    int cellDimension() override { return kTile; }
    size_t numberOfItemsInGridView(WDGridView&) override { return kItems; }
    ui::ViewPtr gridViewCellForIndex(WDGridView& grid, size_t index) override {
        // The static cast relies on cells for "thumbnail" coming from the factory that makeGrid
        // registers, which builds Tiles.
        auto tile = std::static_pointer_cast<Tile>(
            grid.dequeueReusableCellWithReuseIdentifier("thumbnail", index));
        tile->show(index);
        return tile;
    }
};

std::shared_ptr<WDGridView> makeGrid(const std::shared_ptr<Paintings>& paintings) {
    auto grid = std::make_shared<WDGridView>(kViewport);
    grid->registerClass("thumbnail",
                        [](const gfx::Rect& frame) { return std::make_shared<Tile>(frame); });
    grid->setDataSource(paintings);
    return grid;
}

// Skips the benchmark rather than rendering without a shared GL context.
bool ensureContext(benchmark::State& state) {
    if (gles::Context::shared()) return true;
    state.SkipWithError("no GL context");
    return false;
}

void BM_GridViewScroll(benchmark::State& state) {
    if (!ensureContext(state)) return;
    auto root = ui::View::create(kViewport);
    auto paintings = std::make_shared<Paintings>();
    auto grid = makeGrid(paintings);
    root->addSubview(grid);
    for (auto _ : state) {
        for (int frame = 0; frame <= kFrames; ++frame) {
            // Each frame sets a new offset and then renders. Any layout, recycling and refilling
            // of tiles happens inside these two calls.
            grid->setContentOffset({0, kDistance * frame / kFrames});
            auto image = ui::renderToImage(*root);
            benchmark::DoNotOptimize(image);
        }
    }
    // Reports the number of tiles visible after the last frame, as a check that the grid showed
    // tiles.
    state.counters["cells"] = double(grid->visibleCells().size());
}

void BM_PlainTreeScroll(benchmark::State& state) {
    if (!ensureContext(state)) return;
    // The same frames the grid gives, and one finished tile per item.
    auto paintings = std::make_shared<Paintings>();
    // This grid is only used to read where each tile sits, so both benchmarks place tiles
    // identically. It is never rendered.
    auto probe = makeGrid(paintings);
    std::vector<gfx::Rect> frames;
    std::vector<std::shared_ptr<Tile>> tiles;
    for (size_t i = 0; i < kItems; ++i) {
        const gfx::Point c = probe->cellCenterForIndex(i);
        // The rect is centred on the grid's cell centre: a centre at (48, 48) gives the rect 0, 0,
        // 96 × 96.
        const gfx::Rect f{c.x - kTile / 2.0, c.y - kTile / 2.0, kTile, kTile};
        frames.push_back(f);
        auto tile = std::make_shared<Tile>(f);
        tile->show(i);
        tiles.push_back(tile);
    }
    auto root = ui::View::create(kViewport);
    auto content = ui::View::create(kViewport);
    // Clipping keeps the drawing inside the viewport, while moving the bounds origin scrolls the
    // tiles.
    content->setClipsToBounds(true);
    root->addSubview(content);
    for (auto _ : state) {
        for (int frame = 0; frame <= kFrames; ++frame) {
            content->setBounds({{0, kDistance * frame / kFrames}, kViewport.size});
            const gfx::Rect visible = content->bounds();
            // Each frame tests all 1,000 tiles against the visible rect, attaching those that came
            // into view and detaching those that left. The tree therefore holds only visible
            // tiles, and this scan is part of the timed cost.
            for (size_t i = 0; i < kItems; ++i) {
                const bool shown = frames[i].intersects(visible);
                const bool attached = tiles[i]->superview() != nullptr;
                if (shown && !attached) content->addSubview(tiles[i]);
                if (!shown && attached) tiles[i]->removeFromSuperview();
            }
            auto image = ui::renderToImage(*root);
            benchmark::DoNotOptimize(image);
        }
    }
}

BENCHMARK(BM_GridViewScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter& reporter) {
        // Prints the grid's time over the plain tree's time, with the two benchmarks paired by
        // name.
        benchreport::printTimeRatio(reporter, "grid view / plain tree", "BM_GridViewScroll",
                                    "BM_PlainTreeScroll");
        std::printf("target: grid view / plain tree at most 1.5\n");
    });
}
