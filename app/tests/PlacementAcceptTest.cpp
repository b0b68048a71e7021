// Placing and transforming on the real main screen, driven by touches: the
// overlay is dragged with a finger and its Accept or Cancel is tapped, and
// what lands in the layer (or the selection) is read back with the undo
// steps it left.

#include "app/tests/MainMenusFixture.h"

#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "document/ChangeDocument.h"
#include "document/ChangeRecorders.h"
#include "document/WDAddArea.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace apptest {
namespace {

class PlacementAcceptTest : public MainMenusTest {
protected:
    // A selection of the square, made the active one.
    std::shared_ptr<WDLayer> squareSelection(const gfx::Rect& square) {
        changeDocument(*painting(), WDAddArea::addAreaAtIndex(0));
        auto area = painting()->areas().at(0);
        const auto mask = squarePath(square)->fillingImageWithSize(
            {100, 100},
            gfx::AffineTransform::identity().translated(50, 50).scaled(1, -1).translated(-50, -50));
        EXPECT_TRUE(mask);
        if (mask) area->setImageData(std::make_shared<const sys::Data>(*mask));
        area->setDirty(true);
        area->toggleDirtyRect();
        return area;
    }

    // A finger drag across the overlay, by a document distance.
    void dragOverlayBy(gfx::Point from, gfx::Point by) {
        ASSERT_TRUE(overlay());
        const gfx::Point start = onScreen(from);
        const gfx::Point end = onScreen({from.x + by.x, from.y + by.y});
        host->drag(start, end, 10);
        host->advance(0.5);
    }
};

TEST_F(PlacementAcceptTest, AnAcceptedSelectionTransformKeepsTheMovedOutline) {
    startWithPainting(ui::DeviceProfile::pad());
    // A bar twice as wide as high, so that a quarter turn shows.
    const auto area = squareSelection({10, 10, 20, 10});
    ASSERT_EQ(paintedBox(*area), (gfx::Rect{10, 10, 20, 10}));
    host->advance(1);
    const size_t stepsBefore = undoSteps();
    screen->didAreaMore(0);
    choose("Transform Selection");
    ASSERT_TRUE(overlay());
    // A drag, then a quarter turn with two fingers about the bar's middle.
    dragOverlayBy({50, 70}, {40, 0});
    EXPECT_NEAR(area->transform().tx, 40, 1);
    host->rotate(onScreen({60, 15}), 60, std::numbers::pi / 2, 12);
    host->advance(0.5);
    const gfx::AffineTransform shown = area->transform();
    ASSERT_NEAR(std::abs(shown.b), 1, 0.05);
    const gfx::Rect expected = shown.apply(gfx::Rect{10, 10, 20, 10});
    tapNavigationButton(true);
    EXPECT_FALSE(overlay());
    ASSERT_EQ(painting()->activeArea(), area);
    EXPECT_TRUE(area->transform().isIdentity());
    // The shape now lies where it was shown when Accept was tapped.
    const gfx::Rect box = paintedBox(*area);
    EXPECT_NEAR(box.minX(), expected.minX(), 1.5);
    EXPECT_NEAR(box.minY(), expected.minY(), 1.5);
    EXPECT_NEAR(box.maxX(), expected.maxX(), 1.5);
    EXPECT_NEAR(box.maxY(), expected.maxY(), 1.5);
    EXPECT_LT(box.width(), box.height());
    EXPECT_EQ(alphaOf(*area, 20, 15), 0);
    // One undo step puts it back.
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    screen->undo();
    host->advance(1);
    EXPECT_EQ(paintedBox(*area), (gfx::Rect{10, 10, 20, 10}));
}

// The selection menu's Copy and Cut lift the selected paint for placing:
// dragged and accepted, it lands where it was put in one undo step;
// cancelled, the layer is as it was.
TEST_F(PlacementAcceptTest, SelectionCopyAndCutLandWhereTheyArePut) {
    startWithPainting(ui::DeviceProfile::pad());
    struct Case {
        const char* choice;
        bool accept;
        bool originalStays;
    };
    for (const Case& c : {Case{"Cut", true, false}, Case{"Copy", true, true},
                          Case{"Cut", false, true}, Case{"Copy", false, true}}) {
        SCOPED_TRACE(std::string(c.choice) + (c.accept ? " accepted" : " cancelled"));
        const auto target = painting()->storeActiveLayer();
        target->clear();
        target->fillRectWithColor({10, 10, 20, 20}, WDColor::colorWithRed(0, 0, 1, 1));
        while (!painting()->areas().empty())
            painting()->removeArea(painting()->areas().front());
        squareSelection({10, 10, 20, 20});
        painting()->undoManager()->removeAllActions();
        host->advance(1);
        const auto before = target->imageData();
        screen->didAreaOpts(0);
        choose(c.choice);
        ASSERT_TRUE(overlay());
        dragOverlayBy({50, 70}, {40, 0});
        tapNavigationButton(c.accept);
        EXPECT_FALSE(overlay());
        EXPECT_EQ(alphaOf(*target, 20, 20), c.originalStays ? 255 : 0);
        EXPECT_EQ(alphaOf(*target, 60, 20), c.accept ? 255 : 0);
        if (!c.accept) {
            EXPECT_EQ(*target->imageData(), *before);
            EXPECT_EQ(undoSteps(), 0u);
            continue;
        }
        EXPECT_EQ(undoSteps(), 1u);
        screen->undo();
        host->advance(1);
        EXPECT_EQ(*target->imageData(), *before);
    }
}

// The selection menu's Copy changes nothing in the painting: it writes no
// change record to the journal and marks nothing unsaved, so that a replay
// counts no undo step that was never made. Only the landing, at Accept,
// is recorded (one record, one undo step); a cancelled copy leaves no trace.
TEST_F(PlacementAcceptTest, ASelectionCopyRecordsOnlyItsLanding) {
    startWithPainting(ui::DeviceProfile::pad());
    // The canvas's own records go through the document, as in the program.
    registerChangeRecorders();
    struct Unregister {
        ~Unregister() {
            setStrokeRecorder({});
            setAnyChangeRecorder({});
        }
    } unregister;
    std::vector<std::string> records;
    auto journal = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentChangedNotification, painting().get(), [&](const sys::Notification& n) {
            const auto change = n.userInfo().get("change").objectAs<WDDocumentChange>();
            records.push_back(change ? change->className() : "?");
        });
    const auto target = painting()->storeActiveLayer();
    target->fillRectWithColor({10, 10, 20, 20}, WDColor::colorWithRed(0, 0, 1, 1));
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        while (!painting()->areas().empty())
            painting()->removeArea(painting()->areas().front());
        squareSelection({10, 10, 20, 20});
        painting()->undoManager()->removeAllActions();
        host->advance(1);
        records.clear();
        const int32_t changesBefore = changes();
        screen->didAreaOpts(0);
        choose("Copy");
        ASSERT_TRUE(overlay());
        host->advance(0.5);
        EXPECT_TRUE(records.empty()) << records.front();
        EXPECT_EQ(changes(), changesBefore);
        EXPECT_EQ(undoSteps(), 0u);
        dragOverlayBy({50, 70}, {40, 0});
        tapNavigationButton(accept);
        EXPECT_EQ(records.size(), accept ? 1u : 0u);
        EXPECT_EQ(changes(), changesBefore + (accept ? 1 : 0));
        EXPECT_EQ(undoSteps(), accept ? 1u : 0u);
    }
}

} // namespace
} // namespace apptest
