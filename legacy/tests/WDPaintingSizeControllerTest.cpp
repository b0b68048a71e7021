/*
 * Tests the pager that picks a new painting's size. Preset lists are written as property lists
 * into test resources. User defaults keep the chosen page, the custom sides and one rotation flag
 * for each preset. registerDefaults picks the starting page and brings stored values back into
 * line with the preset list. showPager calls it, builds the controller inside a navigation
 * controller in a fresh window, and lets the clock and layout settle. The tests cover picking the
 * preset nearest the screen, clamping typed custom sides, turning a preset by a tap, rebuilding
 * pages on a device turn, and paging by offset or drag.
 */
#include "legacy/WDPaintingSizeController.h"

#include "legacy/tests/BrowserTestSupport.h"
#include "legacy/tests/LegacyTestSupport.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace {

using browsertest::BrowserTest;

// A custom entry is written with a Custom key; its zero sides are never used as a size in these
// tests.
struct Preset {
    std::string name;
    int width, height;
    bool custom = false;
};

class SizePagerTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // The four keys are cleared both before and after each test, so stored pages, sides and
        // flags never leak into another test.
        clearDefaults();
    }
    void TearDown() override {
        clearDefaults();
        BrowserTest::TearDown();
    }
    static void clearDefaults() {
        for (const char* key : {"WDPaintingSizeIndex", "WDCustomSizeWidth", "WDCustomSizeHeight",
                                "WDPaintingOrientationRotated"})
            sys::UserDefaults::standard().setObject(sys::Value(), key);
    }
    // Both preset lists (either may be read on the device) hold the presets.
    void usePresets(const std::vector<Preset>& presets) {
        sys::Array list;
        for (const auto& p : presets) {
            sys::Dictionary entry;
            entry.set("Name", sys::Value(p.name));
            entry.set("Width", sys::Value(p.width));
            entry.set("Height", sys::Value(p.height));
            if (p.custom) entry.set("Custom", sys::Value(true));
            list.emplace_back(std::move(entry));
        }
        // The same list goes under both resource names, so the result does not depend on which
        // list the device reads.
        const std::string text = sys::PropertyList::write(sys::Value(std::move(list))).value();
        resources.addText("DocSizes.plist", text);
        resources.addText("DocSizes_LowRes.plist", text);
    }
    static int storedIndex() {
        return sys::UserDefaults::standard().integerForKey("WDPaintingSizeIndex");
    }
    static sys::Array storedFlags() {
        return sys::UserDefaults::standard()
            .arrayForKey("WDPaintingOrientationRotated")
            .value_or(sys::Array{});
    }
    // The pager shown in a navigation controller of a window.
    std::shared_ptr<WDPaintingSizeController> showPager() {
        // registerDefaults runs before make so the controller starts from settled defaults.
        // Advancing a second and laying out then leaves frames final before the test reads them.
        start();
        WDPaintingSizeController::registerDefaults();
        pager = WDPaintingSizeController::make();
        window = ui::Window::create();
        window->setRootViewController(ui::NavigationController::create(pager));
        window->makeKeyAndVisible();
        advance(1);
        layoutWindows();
        return pager;
    }
    legacytest::OwnResources resources;
    std::shared_ptr<WDPaintingSizeController> pager;
};

// Presets are ranked by the absolute difference between their area and the screen's pixel area,
// with ties going to the earlier one. Below and Above each differ by w, so whichever comes first
// wins (index 1 in both orders). Exact differs by zero and wins at index 2. A single preset is
// always index 0.
TEST_F(SizePagerTest, TheFirstPageIsThePresetNearestTheScreenEarlierOnATie) {
    start();
    const ui::Screen& screen = ui::Screen::main();
    const int w = int(screen.bounds().width() * screen.scale());
    const int h = int(screen.bounds().height() * screen.scale());
    const Preset far{"Far", 64, 64}, below{"Below", w, h - 1}, above{"Above", w, h + 1},
        exact{"Exact", w, h};
    struct Case {
        std::vector<Preset> presets;
        int expected;
    } cases[] = {
        {{far, below, above}, 1},
        {{far, above, below}, 1},
        {{far, below, exact}, 2},
        {{far}, 0},
    };
    for (const auto& c : cases) {
        clearDefaults();
        usePresets(c.presets);
        WDPaintingSizeController::registerDefaults();
        EXPECT_EQ(storedIndex(), c.expected) << c.presets.size();
        // One rotation flag is stored for each preset, all false on a fresh start.
        EXPECT_EQ(storedFlags(), sys::Array(c.presets.size(), sys::Value(false)));
    }

    // A stored page off the list is chosen again; one on it is kept.
    usePresets({far, exact});
    // Index 9 lies past the two presets, so the nearest one, Exact at index 1, is chosen again;
    // index 0 is valid and kept.
    sys::UserDefaults::standard().setInteger(9, "WDPaintingSizeIndex");
    WDPaintingSizeController::registerDefaults();
    EXPECT_EQ(storedIndex(), 1);
    sys::UserDefaults::standard().setInteger(0, "WDPaintingSizeIndex");
    WDPaintingSizeController::registerDefaults();
    EXPECT_EQ(storedIndex(), 0);

    // A rotation list of the wrong length starts again; a fitting one stays.
    sys::UserDefaults::standard().setArray({sys::Value(true)}, "WDPaintingOrientationRotated");
    WDPaintingSizeController::registerDefaults();
    EXPECT_EQ(storedFlags(), (sys::Array{sys::Value(false), sys::Value(false)}));
    sys::UserDefaults::standard().setArray({sys::Value(false), sys::Value(true)},
                                           "WDPaintingOrientationRotated");
    WDPaintingSizeController::registerDefaults();
    EXPECT_EQ(storedFlags(), (sys::Array{sys::Value(false), sys::Value(true)}));

    // Stored custom sides far out of range are clamped before they count.
    const int64_t area = int64_t(w) * h;
    struct Stored {
        float side;
        int64_t clamped;
    } stored[] = {{1e9f, 2048}, {3.0f, 64}, {-5.0f, 64}};
    for (const auto& c : stored) {
        clearDefaults();
        usePresets({{"Custom", 0, 0, true}, {"Near", w, h + 2}});
        sys::UserDefaults::standard().setFloat(c.side, "WDCustomSizeWidth");
        sys::UserDefaults::standard().setFloat(c.side, "WDCustomSizeHeight");
        WDPaintingSizeController::registerDefaults();
        const int64_t custom = std::llabs(c.clamped * c.clamped - area);
        EXPECT_EQ(storedIndex(), custom <= int64_t(2) * w ? 0 : 1) << c.side;
    }
    clearDefaults();
    usePresets({{"Custom", 0, 0, true}, {"Far", 64, 64}});
    sys::UserDefaults::standard().setFloat(1e9f, "WDCustomSizeWidth");
    sys::UserDefaults::standard().setFloat(1e9f, "WDCustomSizeHeight");
    WDPaintingSizeController::registerDefaults();
    // Far's area is 64 × 64 = 4096, set against the clamped 2048 × 2048 custom area.
    EXPECT_EQ(storedIndex(), std::llabs(2048 * 2048 - area) <= std::llabs(4096 - area) ? 0 : 1);
}

TEST_F(SizePagerTest, TheCustomSidesAreDigitsClampedTo64Through2048) {
    usePresets({{"Photo", 1600, 1200}, {"Custom", 0, 0, true}});
    sys::UserDefaults::standard().setFloat(800, "WDCustomSizeWidth");
    sys::UserDefaults::standard().setFloat(600, "WDCustomSizeHeight");
    sys::UserDefaults::standard().setInteger(1, "WDPaintingSizeIndex");
    showPager();
    ASSERT_TRUE(pager->isCustomSize());
    EXPECT_TRUE(pager->sizeLabel->isHidden());
    EXPECT_FALSE(pager->widthField->isHidden());
    EXPECT_EQ(pager->widthField->text(), "800");
    auto& field = *pager->widthField;
    // Letters are refused; digits, a newline and a plain deletion are let through.
    EXPECT_FALSE(pager->textFieldShouldChangeCharactersInRange(field, 3, 0, "a"));
    EXPECT_TRUE(pager->textFieldShouldChangeCharactersInRange(field, 3, 0, "12"));
    EXPECT_TRUE(pager->textFieldShouldChangeCharactersInRange(field, 0, 3, "\n"));
    EXPECT_TRUE(pager->textFieldShouldChangeCharactersInRange(field, 0, 3, ""));
    struct Case {
        const char* typed;
        unsigned width;
    } cases[] = {{"5000", 2048}, {"10", 64}, {"", 64}, {"1000", 1000}, {"1x", 1000}};
    for (const auto& c : cases) {
        field.setText(c.typed);
        pager->fieldEdited(field);
        EXPECT_EQ(pager->width(), c.width) << c.typed;
        EXPECT_EQ(field.text(), std::to_string(c.width)) << c.typed;
        EXPECT_EQ(sys::UserDefaults::standard().integerForKey("WDCustomSizeWidth"), int(c.width));
    }
    // Turning the custom preset stores the swapped size, no flag.
    pager->rotate();
    EXPECT_EQ(pager->width(), 600u);
    EXPECT_EQ(pager->height(), 1000u);
    EXPECT_EQ(sys::UserDefaults::standard().integerForKey("WDCustomSizeWidth"), 600);
    EXPECT_EQ(sys::UserDefaults::standard().integerForKey("WDCustomSizeHeight"), 1000);
    EXPECT_EQ(storedFlags(), (sys::Array{sys::Value(false), sys::Value(false)}));
}

TEST_F(SizePagerTest, OneTapTurnsAPresetAndTheTurnIsKept) {
    usePresets({{"Photo", 1600, 1200}, {"Tall", 600, 900}});
    sys::UserDefaults::standard().setInteger(0, "WDPaintingSizeIndex");
    showPager();
    // The size label joins the sides with a multiplication sign.
    EXPECT_EQ(pager->sizeLabel->text(), "1600 \u00d7 1200");
    ASSERT_EQ(pager->miniCanvases().size(), 2u);
    const gfx::Size before = pager->miniCanvases()[0]->frame().size;
    // Tapping the tile turns the preset: 1600 × 1200 becomes 1200 × 1600. The tile's frame swaps
    // its sides to within a point, the first flag is stored as true, and sizeForPage reports the
    // turned size.
    tap(*pager->miniCanvases()[0]);
    advance(1);
    EXPECT_EQ(pager->width(), 1200u);
    EXPECT_EQ(pager->height(), 1600u);
    EXPECT_EQ(pager->sizeLabel->text(), "1200 \u00d7 1600");
    const gfx::Size after = pager->miniCanvases()[0]->frame().size;
    EXPECT_NEAR(after.width, before.height, 1);
    EXPECT_NEAR(after.height, before.width, 1);
    EXPECT_EQ(storedFlags(), (sys::Array{sys::Value(true), sys::Value(false)}));
    EXPECT_EQ(pager->sizeForPage(0), (gfx::Size{1200, 1600}));
    // Turning back clears the flag; a portrait preset turns the same way.
    pager->rotate();
    EXPECT_EQ(storedFlags(), (sys::Array{sys::Value(false), sys::Value(false)}));
    // The portrait preset Tall, 600 × 900, turns to 900 × 600 and sets only its own flag.
    pager->setCurrentPage(1);
    pager->rotate();
    EXPECT_EQ(storedFlags(), (sys::Array{sys::Value(false), sys::Value(true)}));
    EXPECT_EQ(pager->sizeForPage(1), (gfx::Size{900, 600}));
}

// A turn of the device rebuilds the pages for the new width behind a still
// tile on the pages' grey, which moves from the current tile's old place to
// its new one; the page shown stays, though rebuilding scrolls to the start.
TEST_F(SizePagerTest, ADeviceTurnRebuildsThePagesBehindAStillTileAndKeepsThePage) {
    // Each pass turns the host to the other orientation. While the turn runs, the scroll view is
    // hidden behind a grey background holding an unshadowed still tile. That tile starts at the
    // old tile frame and is given the new one.
    usePresets({{"A", 1600, 1200}, {"B", 1024, 768}, {"C", 600, 900}});
    sys::UserDefaults::standard().setInteger(1, "WDPaintingSizeIndex");
    showPager();
    ASSERT_EQ(pager->currentPage(), 1u);
    auto& scroll = *pager->scrollView;
    for (const gfx::Size to : {gfx::Size{768, 1024}, gfx::Size{1024, 768}}) {
        SCOPED_TRACE(to.width);
        const double oldWidth = scroll.bounds().width();
        const gfx::Rect oldTile = pager->currentMiniCanvasFrame();
        host->resize(to);
        const auto background = pager->rotatingBackground();
        const auto still = pager->rotatingMiniCanvas();
        ASSERT_TRUE(background && still) << "the turn runs";
        EXPECT_TRUE(scroll.isHidden());
        EXPECT_EQ(background->superview(), pager->view());
        EXPECT_EQ(background->frame(), scroll.frame());
        EXPECT_EQ(background->backgroundColour(), ui::Colour::grey(0.95));
        EXPECT_EQ(still->superview(), background);
        EXPECT_EQ(still->shadowOpacity(), 0);
        const gfx::Rect newTile = pager->currentMiniCanvasFrame();
        EXPECT_NE(newTile, oldTile);
        EXPECT_EQ(still->presentedFrame(), oldTile) << "starts where the tile was";
        EXPECT_EQ(still->frame(), newTile) << "and moves to where it is now";

        // After a second the background and still tile are removed and the pages are rebuilt for
        // the new width. With three pages, the content is 3 × width wide, page 1 is shown at
        // offset width, and its tile is centred at 1.5 × width.
        advance(1);
        layoutWindows();
        EXPECT_EQ(pager->rotatingBackground(), nullptr);
        EXPECT_EQ(pager->rotatingMiniCanvas(), nullptr);
        EXPECT_EQ(background->superview(), nullptr);
        EXPECT_FALSE(scroll.isHidden());
        const double width = scroll.bounds().width();
        EXPECT_NE(width, oldWidth);
        EXPECT_EQ(pager->currentPage(), 1u);
        EXPECT_EQ(storedIndex(), 1);
        EXPECT_EQ(pager->titleLabel->text(), "B");
        EXPECT_EQ(scroll.contentSize().width, 3 * width);
        EXPECT_EQ(scroll.contentOffset().x, width) << "the page shown";
        EXPECT_EQ(pager->currentMiniCanvasFrame(), newTile);
        EXPECT_NEAR(pager->miniCanvases()[1]->frame().midX(), 1.5 * width, 1);
    }
}

TEST_F(SizePagerTest, ScrollingPastTheLastPageKeepsTheLastPage) {
    usePresets({{"A", 100, 100}, {"B", 200, 100}, {"C", 300, 100}});
    sys::UserDefaults::standard().setInteger(0, "WDPaintingSizeIndex");
    showPager();
    auto& scroll = *pager->scrollView;
    // An offset of 1.2 page widths shows page 1 and stores index 1; an offset of 7 widths stops at
    // the last page, index 2.
    scroll.setContentOffset({scroll.bounds().width() * 1.2, 0});
    EXPECT_EQ(pager->currentPage(), 1u);
    EXPECT_EQ(pager->titleLabel->text(), "B");
    EXPECT_EQ(pager->pageControl->currentPage(), 1);
    EXPECT_EQ(storedIndex(), 1);
    scroll.setContentOffset({scroll.bounds().width() * 7, 0});
    EXPECT_EQ(pager->currentPage(), 2u);
    EXPECT_EQ(pager->sizeLabel->text(), "300 \u00d7 100");
}

// A drag short of half a page and one past it, both released: the pages
// are a paging scroll view's, so each settles with its tile in the middle.
TEST_F(SizePagerTest, ADraggedPageSettlesWholeWithItsTileInTheMiddle) {
    usePresets({{"A", 100, 100}, {"B", 200, 100}, {"C", 300, 100}});
    sys::UserDefaults::standard().setInteger(1, "WDPaintingSizeIndex");
    showPager();
    auto& scroll = *pager->scrollView;
    const double width = scroll.bounds().width();
    ASSERT_EQ(scroll.contentOffset().x, width);
    const gfx::Point middle = centreOf(scroll);
    struct Drag {
        double by;   // points, leftwards
        size_t page; // where it settles
    };
    // A drag of 0.3 of a page settles back on page 1, and one of 0.6 settles on page 2. Forty
    // moves a tenth of a second apart keep the lift from flinging the page. Two seconds let the
    // paging finish before the offset is checked against whole page widths.
    for (const Drag drag : {Drag{width * 0.3, 1}, Drag{width * 0.6, 2}}) {
        SCOPED_TRACE(drag.by);
        // Slowly, so that the lift throws nothing: where it stops decides.
        constexpr int kMoves = 40;
        send(ui::TouchPhase::Began, middle);
        for (int i = 1; i <= kMoves; ++i) {
            advance(0.1);
            send(ui::TouchPhase::Moved, {middle.x - drag.by * i / kMoves, middle.y});
        }
        send(ui::TouchPhase::Ended, {middle.x - drag.by, middle.y});
        advance(2);
        EXPECT_EQ(pager->currentPage(), drag.page);
        EXPECT_DOUBLE_EQ(scroll.contentOffset().x, width * double(drag.page));
        const gfx::Rect tile = pager->currentMiniCanvasFrame();
        EXPECT_NEAR(tile.midX(), width / 2, 1) << "the tile in the middle";
    }
}

} // namespace
