// The older swatch grid: cells, taps, drags in and out, partial redraws and
// the shadow overlay; the colour well and the plain swatch.

#include "legacy/widgets/WDSwatches.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "legacy/widgets/WDColorSwatch.h"
#include "legacy/widgets/WDColorWell.h"
#include "legacy/widgets/WDSwatchesDelegate.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "screens/WDColorSourceView.h"

#include <string>
#include <vector>

namespace {

constexpr int64_t kCells = 40;

class Owner : public WDSwatchesDelegate {
public:
    void setColor(const std::shared_ptr<WDColor>& color) override {
        heard.push_back("color");
        chosen = color;
    }
    void doubleTapped(WDSwatches&) override { heard.push_back("double"); }
    std::vector<std::string> heard;
    std::shared_ptr<WDColor> chosen;
};

// Remembers the cells it painted.
class RecordingSwatches : public WDSwatches {
public:
    using WDSwatches::WDSwatches;
    std::vector<int64_t> painted;

protected:
    void drawCell(gfx::Context& context, int64_t index, const gfx::Rect& cell) override {
        painted.push_back(index);
        WDSwatches::drawCell(context, index, cell);
    }
};

class Comparator : public WDColorSourceView {
public:
    using WDColorSourceView::WDColorSourceView;
    std::shared_ptr<WDColor> color() const override { return offered; }
    std::shared_ptr<WDColor> offered = WDColor::colorWithRed(0, 0, 1, 1);
};

std::shared_ptr<WDColor> swatch(int64_t index) {
    return WDActiveState::sharedInstance().swatchAtIndex(uint64_t(index));
}

bool same(const std::shared_ptr<WDColor>& a, const std::shared_ptr<WDColor>& b) {
    return a && b && a->isEqual(*b);
}

class WDSwatchesTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto& state = WDActiveState::sharedInstance();
        for (int64_t i = 0; i < kCells; ++i)
            state.setSwatch(nullptr, uint64_t(i));
        state.setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
        // 4 whole columns and 2 whole rows, with a strip beyond each.
        swatches = std::make_shared<RecordingSwatches>(gfx::Rect{100, 100, 200, 100});
        swatches->setDelegate(owner);
        comparator = std::make_shared<Comparator>(gfx::Rect{400, 100, 60, 60});
        window->addSubview(swatches);
        window->addSubview(comparator);
    }
    void TearDown() override {
        auto& state = WDActiveState::sharedInstance();
        for (int64_t i = 0; i < kCells; ++i)
            state.setSwatch(nullptr, uint64_t(i));
        swatches.reset();
        comparator.reset();
        WindowFixture::TearDown();
    }
    // A cell's centre on the screen.
    static gfx::Point cellCentre(int64_t index) {
        return {100 + 22.5 + double(index % 4) * 45, 100 + 22.5 + double(index / 4) * 45};
    }
    void dragFrom(gfx::Point from, gfx::Point to) {
        dragAlong(from, to, 6);
        advance(0.5); // the chip's flight
    }
    // Draws whatever is pending, forgetting what was painted before.
    void display() {
        swatches->painted.clear();
        swatches->displayIfNeeded();
    }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<RecordingSwatches> swatches;
    std::shared_ptr<Comparator> comparator;
};

TEST_F(WDSwatchesTest, CellsAreWholeFortyFivePointSquares) {
    EXPECT_EQ(swatches->swatchesPerRow(), 4);
    EXPECT_EQ(swatches->numRows(), 2);
    EXPECT_EQ(swatches->rectForSwatchIndex(5), gfx::Rect(45, 45, 45, 45));
    struct Case {
        gfx::Point point;
        int64_t index;
    };
    const Case cases[] = {
        {{0, 0}, 0},    {{44.9, 44.9}, 0}, {{45, 0}, 1},
        {{179, 89}, 7}, {{185, 10}, -1}, // past the last whole column
        {{10, 95}, -1},                  // past the last whole row
        {{-1, 10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swatches->indexAtPoint(c.point), c.index) << c.point.x << ", " << c.point.y;
    auto narrow = std::make_shared<WDSwatches>(gfx::Rect{0, 0, 40, 200});
    EXPECT_EQ(narrow->indexAtPoint({10, 10}), -1);
}

TEST_F(WDSwatchesTest, TapsStoreThePaintColourPickAColourOrAskToDismiss) {
    tapAt(cellCentre(2));
    EXPECT_TRUE(same(swatch(2), WDColor::colorWithRed(1, 0, 0, 1)));
    EXPECT_TRUE(owner->heard.empty());

    advance(1);
    WDActiveState::sharedInstance().setPaintColor(WDColor::blackColor());
    tapAt(cellCentre(2));
    EXPECT_EQ(owner->heard, std::vector<std::string>{"color"});
    EXPECT_TRUE(same(owner->chosen, WDColor::colorWithRed(1, 0, 0, 1)));

    // A double tap: the first tap sets, the second asks to dismiss.
    advance(1);
    owner->heard.clear();
    send(1, ui::TouchPhase::Began, cellCentre(2));
    send(1, ui::TouchPhase::Ended, cellCentre(2));
    advance(0.1);
    send(1, ui::TouchPhase::Began, cellCentre(2));
    send(1, ui::TouchPhase::Ended, cellCentre(2));
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"color", "double"}));

    // The strip beyond the last whole column holds no cell.
    advance(1);
    tapAt({100 + 190, 110});
    for (int64_t i = 0; i < kCells; ++i) {
        if (i != 2) {
            EXPECT_EQ(swatch(i), nullptr) << i;
        }
    }
}

TEST_F(WDSwatchesTest, DraggingMovesWithinTheGridAndCopiesFromAnotherSource) {
    auto& state = WDActiveState::sharedInstance();
    const auto green = WDColor::colorWithRed(0, 1, 0, 1);
    state.setSwatch(green, 0);
    state.setSwatch(WDColor::whiteColor(), 5);

    dragFrom(cellCentre(0), cellCentre(5));
    EXPECT_EQ(swatch(0), nullptr);
    EXPECT_TRUE(same(swatch(5), green));

    // Dropped on its own cell, it stays.
    dragFrom(cellCentre(5), {cellCentre(5).x + 12, cellCentre(5).y + 12});
    EXPECT_TRUE(same(swatch(5), green));

    // Released outside the grid, the swatch keeps its cell.
    dragFrom(cellCentre(5), {600, 600});
    EXPECT_TRUE(same(swatch(5), green));
    EXPECT_EQ(swatches->initialIndex(), -1);

    // From the comparator the colour is copied in.
    dragFrom({430, 130}, cellCentre(7));
    EXPECT_TRUE(same(swatch(7), comparator->offered));
    EXPECT_TRUE(same(swatch(5), green));
    EXPECT_EQ(swatches->highlightIndex(), -1);

    // Having been dragged over itself, the grid holds no reference to
    // itself: once gone from the window it is gone.
    std::weak_ptr<RecordingSwatches> gone = swatches;
    swatches->removeFromSuperview();
    swatches.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(WDSwatchesTest, AChangePaintsOnlyTheCellsConcerned) {
    auto& state = WDActiveState::sharedInstance();
    state.setSwatch(WDColor::blackColor(), 1);
    display();
    EXPECT_EQ(swatches->painted.size(), 8u); // the first drawing paints every cell

    tapAt(cellCentre(6));
    display();
    EXPECT_EQ(swatches->painted, std::vector<int64_t>{6});

    // A move from cell 1 down to cell 5: only those two cells are painted.
    std::vector<int64_t> all;
    send(1, ui::TouchPhase::Began, cellCentre(1));
    for (int i = 1; i <= 6; ++i) {
        advance(1.0 / 60);
        const double t = i / 6.0;
        send(1, ui::TouchPhase::Moved,
             {cellCentre(1).x, cellCentre(1).y + (cellCentre(5).y - cellCentre(1).y) * t});
        display();
        all.insert(all.end(), swatches->painted.begin(), swatches->painted.end());
    }
    send(1, ui::TouchPhase::Ended, cellCentre(5));
    advance(0.5);
    display();
    all.insert(all.end(), swatches->painted.begin(), swatches->painted.end());
    ASSERT_FALSE(all.empty());
    for (int64_t index : all)
        EXPECT_TRUE(index == 1 || index == 5) << index;
    EXPECT_TRUE(same(swatch(5), WDColor::blackColor()));
    EXPECT_EQ(swatch(1), nullptr);

    // The picture kept between drawings still shows the untouched cells.
    auto image = ui::renderToImage(*swatches, 1);
    ASSERT_TRUE(image.ok());
    EXPECT_LT(pixelAt(**image, 45 + 22, 45 + 22)[0], 40);      // cell 5, black
    EXPECT_GT(pixelAt(**image, 2 * 45 + 22, 45 + 22)[0], 200); // cell 6, red
    swatches->reloadSwatches();
    display();
    EXPECT_EQ(swatches->painted.size(), 8u);
}

TEST_F(WDSwatchesTest, TranslucentSwatchesShowTheTriangleAndOpaqueOnesDoNot) {
    auto& state = WDActiveState::sharedInstance();
    state.setSwatch(WDColor::colorWithRed(1, 1, 1, 0.5), 0);
    state.setSwatch(WDColor::colorWithRed(1, 1, 1, 1), 1);
    swatches->reloadSwatches();
    auto image = ui::renderToImage(*swatches, 1);
    ASSERT_TRUE(image.ok());
    // In each cell's upper-left half the triangle is black.
    const auto translucent = pixelAt(**image, 15, 15);
    const auto opaque = pixelAt(**image, 45 + 15, 15);
    EXPECT_LT(translucent[0], 160);
    EXPECT_GE(opaque[0], 250);
    EXPECT_GE(opaque[1], 250);
}

TEST_F(WDSwatchesTest, TheOverlayIsRebuiltOnlyForANewSize) {
    const auto first = swatches->shadowOverlay();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->image(), nullptr);
    EXPECT_EQ(first->image()->size(), gfx::Size(200, 100));
    swatches->setFrame({120, 100, 200, 100});
    EXPECT_EQ(swatches->shadowOverlay(), first);
    swatches->setFrame({100, 100, 270, 135});
    ASSERT_NE(swatches->shadowOverlay(), first);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(swatches->shadowOverlay()->superview(), swatches);
    EXPECT_EQ(swatches->subviews().back(), swatches->shadowOverlay());
}

TEST(WDColorWellTest, TheShapeFollowsThePhoneLandscapeMode) {
    auto well = std::make_shared<WDColorWell>(gfx::Rect{0, 0, 66, 44});
    EXPECT_EQ(well->shapeRect(), gfx::Rect(8.5, 9.5, 49, 27));
    well->setPhoneLandscapeMode(true);
    EXPECT_EQ(well->shapeRect(), gfx::Rect(11.5, 12.5, 43, 21));
    well->setColor(WDColor::colorWithRed(0, 0, 1, 1));
    auto image = ui::renderToImage(*well, 1);
    ASSERT_TRUE(image.ok());
    const uint8_t* inside = (*image)->bitmap().pixel(33, 22);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[0], 0);
    const uint8_t* outside = (*image)->bitmap().pixel(2, 2);
    EXPECT_EQ(outside[3], 0);
}

TEST(WDColorSwatchTest, StartsWhiteAndFillsItsColour) {
    auto swatch = std::make_shared<WDColorSwatch>(gfx::Rect{0, 0, 40, 40});
    EXPECT_TRUE(swatch->color()->isEqual(*WDColor::whiteColor()));
    swatch->setColor(WDColor::colorWithRed(0, 1, 0, 1));
    swatch->setRoundedCorners(gfx::TopLeft | gfx::BottomRight);
    auto image = ui::renderToImage(*swatch, 1);
    ASSERT_TRUE(image.ok());
    const uint8_t* middle = (*image)->bitmap().pixel(20, 20);
    EXPECT_EQ(middle[1], 255);
    EXPECT_EQ(middle[0], 0);
    // The rounded top-left corner is outside the path; the square top-right
    // corner is filled right up to the white edge.
    EXPECT_EQ((*image)->bitmap().pixel(1, 1)[3], 0);
    EXPECT_GT((*image)->bitmap().pixel(37, 2)[3], 0);
}

} // namespace
