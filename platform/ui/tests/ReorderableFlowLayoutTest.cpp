/*
 * Tests dragging rows in a ReorderableFlowLayout, using the simulated touches and clock of
 * WindowFixture. A long press lifts a row into a snapshot. Moving it picks a target from where the
 * snapshot's centre falls inside a neighbouring row, and holding it near an edge scrolls the list.
 * Lifting the finger starts the end, but the snapshot settles only after endedDragCallBack. Rows
 * is both the data source and the layout's delegate, and logs each begin, will-end and did-end
 * call so the order can be checked.
 */
#include "platform/ui/ReorderableFlowLayout.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ui {
namespace {

// row stays -1 until the data source fills it, and lets a test see which row is drawn in a slot
// after a move.
class RowCell : public CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    int64_t row = -1;
};

class Rows : public CollectionViewDataSource, public ReorderableFlowLayoutDelegate {
public:
    std::vector<std::string> log;
    // Read when the list loads; one test raises it to 20 before calling reloadData.
    int64_t count = 5;
    int64_t collectionViewNumberOfItemsInSection(CollectionView&, int64_t) override {
        return count;
    }
    std::shared_ptr<CollectionViewCell>
    collectionViewCellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override {
        // The cast holds only because SetUp registers RowCell under this identifier.
        auto cell = std::static_pointer_cast<RowCell>(
            cv.dequeueReusableCellWithReuseIdentifier("layerCellID", ip));
        cell->row = ip.item;
        cell->setBackgroundColour(Colour::grey(0.2 * double(ip.item)));
        return cell;
    }
    void collectionViewLayoutDidBeginDraggingItemAtIndexPath(CollectionView&,
                                                             ReorderableFlowLayout&,
                                                             const IndexPath& ip) override {
        log.push_back("began " + std::to_string(ip.item));
    }
    void collectionViewLayoutWillEndDraggingItemAtIndexPath(CollectionView&, ReorderableFlowLayout&,
                                                            const IndexPath& ip) override {
        log.push_back("will end " + std::to_string(ip.item));
    }
    void collectionViewLayoutDidEndDraggingItemAtIndexPath(CollectionView&, ReorderableFlowLayout&,
                                                           const IndexPath& ip) override {
        log.push_back("did end " + std::to_string(ip.item));
    }
};

// Five rows of 100 points in one column: row r spans r*100 .. r*100+100.
class ReorderableFlowLayoutTest : public testing::WindowFixture {
protected:
    // The list is 700 points tall, so all five rows fit without scrolling and 200 points of empty
    // space below them let the finger pass the last row.
    void SetUp() override {
        WindowFixture::SetUp();
        layout = std::make_shared<ReorderableFlowLayout>();
        layout->setItemSize({300, 100});
        layout->setMinimumLineSpacing(0);
        list = std::make_shared<CollectionView>(gfx::Rect{0, 0, 300, 700}, layout);
        list->registerCellClass<RowCell>("layerCellID");
        rows = std::make_shared<Rows>();
        window->addSubview(list);
        list->setDataSource(rows);
        // Data source and delegate are set before layoutIfNeeded, so the cells exist when the
        // tests query them.
        layout->setDelegate(rows);
        list->layoutIfNeeded();
    }
    // Presses row 2 at its middle and holds until the lift has finished.
    void liftRowTwo() {
        // y 250 is the middle of row 2, which spans 200 to 300.
        send(1, TouchPhase::Began, {150, 250});
        // The first wait lets the press count as a long press; the second outlasts the lift
        // animation.
        advance(0.6);
        advance(ReorderableFlowLayout::kLiftDuration + 0.05);
    }
    // Moves the finger so the snapshot's centre is at y.
    void centreAt(double y) {
        // The snapshot's centre follows the finger; layoutIfNeeded applies any move before the
        // checks.
        send(1, TouchPhase::Moved, {150, y});
        list->layoutIfNeeded();
    }
    std::vector<bool> active() {
        std::vector<bool> out;
        for (int64_t i = 0; i < 5; ++i)
            out.push_back(list->cellForItemAtIndexPath(IndexPath::forItem(i))->isActive());
        return out;
    }
    int64_t rowShownAt(int64_t slot) {
        return std::static_pointer_cast<RowCell>(
                   list->cellForItemAtIndexPath(IndexPath::forItem(slot)))
            ->row;
    }
    std::shared_ptr<ReorderableFlowLayout> layout;
    std::shared_ptr<CollectionView> list;
    std::shared_ptr<Rows> rows;
};

TEST_F(ReorderableFlowLayoutTest, MiddleBandMergesEdgesMoveAndTheGapHolds) {
    liftRowTwo();
    EXPECT_EQ(rows->log, (std::vector<std::string>{"began 2"}));
    ASSERT_NE(layout->snapshot(), nullptr);
    EXPECT_TRUE(list->cellForItemAtIndexPath(IndexPath::forItem(2))->isHidden());

    struct Case {
        double y;
        int64_t target;
        std::vector<bool> active;
        const char* what;
    };
    // With row 2 lifted, a centre at 311 is 11 points into row 3 (300 to 400), which is 11 % of
    // its height, so row 3 becomes a merge candidate. At 309, under 10 %, the gap keeps target 2.
    // Row 1 is measured the same way from its top: at 191 (91 %) the gap holds. Row 0 is never a
    // target.
    const std::vector<Case> cases = {
        {309, 2, {false, false, false, false, false}, "9 % of the row after: the gap"},
        {311, 3, {false, false, false, true, false}, "11 % of the row after: candidate"},
        {389, 3, {false, false, false, true, false}, "89 % of the row after: candidate"},
        {191, 2, {false, false, false, false, false}, "91 % of the row before: the gap"},
        {189, 1, {false, true, false, false, false}, "89 % of the row before: candidate"},
        {111, 1, {false, true, false, false, false}, "11 % of the row before: candidate"},
        {50, 2, {false, false, false, false, false}, "row 0"},
    };
    for (const Case& c : cases) {
        centreAt(c.y);
        EXPECT_EQ(layout->selectedOnIndex(), c.target) << c.what;
        EXPECT_EQ(active(), c.active) << c.what;
        // No position in the table moves an item.
        EXPECT_EQ(rowShownAt(2), 2) << c.what << ": nothing moved";
    }

    // 9 % of the row before: the lifted item moves up to it.
    centreAt(109);
    // At 109 the centre is in the top 10 % of row 1, so the lifted item moves there and slots 1
    // and 2 swap rows.
    EXPECT_EQ(layout->selectedOnIndex(), 1);
    EXPECT_EQ(rowShownAt(1), 2);
    EXPECT_EQ(rowShownAt(2), 1);
    // Below the last row: the last item, past its 0.9 h, so a move.
    centreAt(650);
    // 650 is below row 4 (400 to 500), so the last item is chosen. Being past 90 % of it, the
    // lifted row moves into slot 4, and row 1 is back in slot 1.
    EXPECT_EQ(layout->selectedOnIndex(), 4);
    EXPECT_EQ(rowShownAt(4), 2);
    EXPECT_EQ(rowShownAt(1), 1);
}

TEST_F(ReorderableFlowLayoutTest, SnapshotWaitsForFinishThenSettles) {
    liftRowTwo();
    centreAt(350);
    send(1, TouchPhase::Ended, {150, 350});
    EXPECT_EQ(rows->log, (std::vector<std::string>{"began 2", "will end 2"}));
    // 350 is the middle of row 3, so it stays a merge candidate.
    EXPECT_EQ(layout->selectedOnIndex(), 3);
    // Even after two seconds the drag does not finish on its own: no did-end call, and the
    // snapshot remains.
    advance(2);
    EXPECT_EQ(rows->log.size(), 2u);
    EXPECT_NE(layout->snapshot(), nullptr);

    // Settles on the slot it is told (a merge target here).
    layout->setSelectedItemIndexPath(IndexPath::forItem(3));
    layout->endedDragCallBack();
    // Just before the settle ends, did-end has not been sent and the snapshot is within 2 points
    // of 350.
    advance(ReorderableFlowLayout::kSettleDuration - 0.02);
    EXPECT_EQ(rows->log.size(), 2u);
    const gfx::Point nearly = layout->snapshot()->presentedCenter();
    EXPECT_NEAR(nearly.y, 350, 2);
    // Crossing the end of the settle sends did-end, removes the snapshot and shows the hidden cell
    // again.
    advance(0.03);
    EXPECT_EQ(rows->log.back(), "did end 2");
    EXPECT_EQ(layout->snapshot(), nullptr);
    EXPECT_FALSE(list->cellForItemAtIndexPath(IndexPath::forItem(2))->isHidden());
    EXPECT_FALSE(layout->isDragging());
}

TEST_F(ReorderableFlowLayoutTest, HoldingNearTheBottomEdgeScrollsUnderTheSnapshot) {
    // Twenty rows in a 400-point view give content to scroll.
    rows->count = 20;
    list->setFrame({0, 0, 300, 400});
    list->reloadData();
    list->layoutIfNeeded();
    liftRowTwo();
    ASSERT_TRUE(layout->isDragging());
    ASSERT_EQ(rows->log, (std::vector<std::string>{"began 2"}));
    // 10 points from the bottom edge: 80 % of the full speed.
    send(1, TouchPhase::Moved, {150, 390});
    // Sixty frames of 1/60 make one second; the check expects about 0.8 × kScrollingSpeed after
    // it.
    for (int i = 0; i < 60; ++i)
        advance(1.0 / 60);
    const double offset = list->contentOffset().y;
    EXPECT_NEAR(offset, 0.8 * ReorderableFlowLayout::kScrollingSpeed, 20);
    // The snapshot's centre is in content coordinates, the finger's y plus the scroll offset, so
    // it stays under the finger as the content moves.
    EXPECT_NEAR(layout->snapshot()->center().y, 390 + offset, 1e-6);
    // The target is the row under that centre, found by dividing its content y by the 100-point
    // row height.
    EXPECT_EQ(layout->selectedOnIndex(), int64_t(std::floor((390 + offset) / 100)));
    // Back in the middle: the scrolling stops.
    send(1, TouchPhase::Moved, {150, 200});
    advance(0.5);
    EXPECT_EQ(list->contentOffset().y, offset);
    send(1, TouchPhase::Ended, {150, 200});
    ASSERT_EQ(rows->log.size(), 2u);
    // Only the prefix is checked, since the target depends on how far the list scrolled.
    EXPECT_EQ(rows->log.back().rfind("will end ", 0), 0u);
    advance(0.5);
    EXPECT_EQ(list->contentOffset().y, offset) << "no scrolling once the finger lifted";
}

// A long press on row 0 logs nothing and makes no snapshot, and an endedDragCallBack with no drag
// in progress does nothing either.
TEST_F(ReorderableFlowLayoutTest, RowZeroNeverLifts) {
    send(1, TouchPhase::Began, {150, 50});
    advance(1.5);
    send(1, TouchPhase::Moved, {150, 250});
    send(1, TouchPhase::Ended, {150, 250});
    EXPECT_TRUE(rows->log.empty());
    EXPECT_EQ(layout->snapshot(), nullptr);
    layout->endedDragCallBack();
    EXPECT_TRUE(rows->log.empty());
}

} // namespace
} // namespace ui
