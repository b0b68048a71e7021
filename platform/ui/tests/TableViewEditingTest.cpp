// Tables in editing mode: rows dragged by their reorder controls, rows
// scrolled to a position, and the detail disclosure button's report.

#include "platform/ui/EdgeAutoscroll.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewReorderControl.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

// A list of names in one section; every row but "Fixed" may move.
class Names : public TableViewDataSource, public TableViewDelegate {
public:
    // Row names in display order; the move callback rearranges them, so after a move they match
    // the order the table is expected to show.
    std::vector<std::string> names;
    // Each reported move as its (from row, to row) pair, in the order the table reported them.
    std::vector<std::pair<int64_t, int64_t>> moves;
    // Rows reported to the accessory-button callback and, below, to the selection callback, in the
    // order they arrived.
    std::vector<int64_t> accessoryTaps;
    std::vector<int64_t> selections;
    // Whether the table had already moved the dragged cell when told.
    std::vector<bool> movedFirst;
    // The cell a test expects to be dragged; while it is null every movedFirst entry is false.
    std::shared_ptr<TableViewCell> dragged;

    int64_t tableViewNumberOfRowsInSection(TableView&, int64_t) override {
        return int64_t(names.size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table,
                                                                  const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("name");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "name");
        // Only row 1 gets a detail disclosure button, which narrows its content view and gives it
        // an accessory button rect.
        cell->textLabel()->setText(names[size_t(ip.row())]);
        cell->setAccessoryType(ip.row() == 1 ? TableViewCellAccessoryType::DetailDisclosureButton
                                             : TableViewCellAccessoryType::None);
        return cell;
    }
    bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath& ip) override {
        // Only "Fixed", row 3 in the fixture's list, is refused a reorder control.
        return names[size_t(ip.row())] != "Fixed";
    }
    void tableViewMoveRowAtIndexPathToIndexPath(TableView& table, const IndexPath& from,
                                                const IndexPath& to) override {
        moves.emplace_back(from.row(), to.row());
        // Read before the names change, this tells whether the table already shows the dragged
        // cell at the destination row when it reports the move.
        movedFirst.push_back(dragged && table.cellForRowAtIndexPath(to) == dragged);
        std::string name = names[size_t(from.row())];
        // Erasing first makes `to` an index into the shortened list: moving 0 to 4 in five names
        // leaves four, and inserting at 4 appends "Birds" at the end.
        names.erase(names.begin() + from.row());
        names.insert(names.begin() + to.row(), std::move(name));
    }
    void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&,
                                                           const IndexPath& ip) override {
        accessoryTaps.push_back(ip.row());
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        selections.push_back(ip.row());
    }
};

class TableViewEditingTest : public testing::WindowFixture {
protected:
    // Five rows of 80 points take 400 of the 480-point table, so every row has a cell without
    // scrolling; the table is put in editing mode before the first layout.
    void SetUp() override {
        WindowFixture::SetUp();
        names->names = {"Birds", "Trees", "Sky", "Fixed", "Sea"};
        table = std::make_shared<TableView>(gfx::Rect{0, 0, 320, 480}, TableViewStyle::Plain);
        table->setRowHeight(80);
        window->addSubview(table);
        table->setDataSource(names);
        table->setDelegate(names);
        table->setEditing(true);
        layoutWindows();
    }
    void TearDown() override {
        table.reset();
        WindowFixture::TearDown();
    }
    // Null when the row has no cell, as for rows outside the visible area; shownOrder skips those.
    std::shared_ptr<TableViewCell> row(int64_t r) {
        return table->cellForRowAtIndexPath(IndexPath::forRow(r));
    }
    // The middle of a row's grip, on the screen.
    gfx::Point grip(int64_t r) {
        auto control = row(r)->reorderControl();
        return control->convertRectToView(control->bounds(), nullptr).center();
    }
    // Twenty rows of 80 points under a list 480 high: it scrolls 1120.
    void useTwentyRows() {
        names->names.clear();
        for (int i = 0; i < 20; ++i)
            names->names.push_back("Row " + std::to_string(i));
        table->reloadData();
        layoutWindows();
    }
    // Frames of the test clock, as the host delivers them.
    void frames(int count) {
        // Sixty frames make one second of test time, which the speed checks below rely on.
        for (int i = 0; i < count; ++i)
            advance(1.0 / 60);
    }
    // Labels of the rows that have cells, top to bottom; compared with names, this shows whether
    // the table's cells follow the data after a move.
    std::vector<std::string> shownOrder() {
        std::vector<std::string> shown;
        for (int64_t r = 0; r < table->numberOfRowsInSection(0); ++r)
            if (auto cell = row(r)) shown.push_back(cell->textLabel()->text());
        return shown;
    }

    // One object serves as both data source and delegate; it exists before SetUp, so the names can
    // be filled before the table first asks for them.
    std::shared_ptr<Names> names = std::make_shared<Names>();
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewEditingTest, MovableRowsShowA44PointGripAtTheRightOnlyWhileEditing) {
    for (int64_t r = 0; r < 5; ++r) {
        auto cell = row(r);
        ASSERT_TRUE(cell);
        if (r == 3) {
            EXPECT_FALSE(cell->showsReorderControl()) << "the source keeps it in place";
            continue;
        }
        ASSERT_TRUE(cell->showsReorderControl()) << r;
        // The grip is 44 wide, flush with the table's right edge at x 276, and as tall as the
        // 80-point row.
        EXPECT_EQ(cell->reorderControl()->frame(), (gfx::Rect{320 - 44, 0, 44, 80}));
        // For the plain rows the content view ends at 276, the grip's left edge; row 1, with its
        // detail button, ends 35 points earlier at 241.
        EXPECT_EQ(cell->contentView()->frame().maxX(), 320 - 44 - 15 - 20 + (r == 1 ? 0 : 35));
    }
    // Turning editing off takes the grip away from an existing cell, and turning it on gives the
    // grip back.
    table->setEditing(false);
    EXPECT_FALSE(row(0)->showsReorderControl());
    table->setEditing(true);
    EXPECT_TRUE(row(0)->showsReorderControl());
}

TEST_F(TableViewEditingTest, TheTopRowDraggedToTheBottomIsReportedOnceAfterItMoved) {
    // Row 0 starts selected so the test can check that the selection follows it to its new place.
    table->selectRowAtIndexPath(IndexPath::forRow(0), false);
    names->dragged = row(0);
    const gfx::Point from = grip(0);
    // Touch 1 stays down after these 12 steps; the drag only ends with the explicit Ended below.
    dragAlong(from, from + gfx::Point{0, 400}, 12, 1, false);
    // Mid-drag: the row follows the finger, the others make room, nothing
    // is reported yet.
    EXPECT_EQ(table->reorderingRow(), IndexPath::forRow(0));
    EXPECT_EQ(table->reorderDestination(), IndexPath::forRow(4));
    // The finger went 400 points down, but the row's top stops at 320, the last of the five slots,
    // and that slot is the destination.
    EXPECT_EQ(names->dragged->frame().minY(), 320);
    EXPECT_EQ(row(1)->frame().minY(), 0);
    EXPECT_TRUE(names->moves.empty());
    EXPECT_EQ(table->contentOffset(), (gfx::Point{0, 0})) << "a grip never scrolls the list";
    send(1, TouchPhase::Ended, from + gfx::Point{0, 400});
    advance(0.5);

    ASSERT_EQ(names->moves.size(), 1u);
    EXPECT_EQ(names->moves[0], (std::pair<int64_t, int64_t>{0, 4}));
    // The dragged cell already sat at row 4 when the data source was told of the move.
    EXPECT_EQ(names->movedFirst, std::vector<bool>{true});
    EXPECT_EQ(names->names, (std::vector<std::string>{"Trees", "Sky", "Fixed", "Sea", "Birds"}));
    EXPECT_EQ(shownOrder(), names->names);
    EXPECT_EQ(row(4)->frame().minY(), 320);
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(4)) << "selection moves along";
    EXPECT_FALSE(table->reorderingRow());
    EXPECT_TRUE(names->selections.empty());
}

TEST_F(TableViewEditingTest, ADropInPlaceOrAShortDragReportsNothing) {
    // The grip of row 2 is at y 200, the middle of its slot from 160 to 240.
    const gfx::Point from = grip(2);
    for (const double dy : {0.0, 30.0, -35.0}) {
        // With the default arguments the finger lifts at the end of the drag, so each pass is a
        // whole drop; the half-second wait lets the row settle before the next pass.
        dragAlong(from, from + gfx::Point{0, dy}, 4);
        advance(0.5);
    }
    EXPECT_TRUE(names->moves.empty());
    EXPECT_EQ(shownOrder(), names->names);
    EXPECT_EQ(row(2)->frame().minY(), 160);

    // Upwards by two rows, one report.
    dragAlong(from, from + gfx::Point{0, -150}, 6);
    // The row's top ends near 10, and the report is a single move from 2 to 0, with "Birds" and
    // "Trees" each shifted down one place.
    advance(0.5);
    ASSERT_EQ(names->moves.size(), 1u);
    EXPECT_EQ(names->moves[0], (std::pair<int64_t, int64_t>{2, 0}));
    EXPECT_EQ(shownOrder(), (std::vector<std::string>{"Sky", "Birds", "Trees", "Fixed", "Sea"}));
}

TEST_F(TableViewEditingTest, HeldNearTheBottomEdgeTheListScrollsToItsEndAndTheRowLandsThere) {
    useTwentyRows();
    names->dragged = row(0);
    const gfx::Point from = grip(0);
    // 20 points from the bottom edge: 60 % of the speed at the edge.
    const gfx::Point held{from.x, 460};
    dragAlong(from, held, 6, 1, false);
    const double start = table->contentOffset().y;
    // One second at 60 % of the edge speed should move the offset by about 0.6 × kDefaultSpeed,
    // within 7 points.
    frames(60);
    const double second = table->contentOffset().y;
    EXPECT_NEAR(second - start, 0.6 * EdgeAutoscroll::kDefaultSpeed, 7);
    // The row stays under the finger as the list moves.
    EXPECT_DOUBLE_EQ(names->dragged->frame().minY() - second, held.y - from.y);
    // The expected destination comes from the dragged row's bottom edge: with a bottom at 650, 650
    // / 80 − 0.5 = 7.625, which truncates to row 7.
    EXPECT_EQ(table->reorderDestination(),
              IndexPath::forRow(int64_t((names->dragged->frame().maxY()) / 80 - 0.5)));
    EXPECT_TRUE(names->moves.empty());
    // The rows the list brought into view stand where the drag puts them:
    // those up to the destination one place higher. The dragged row keeps
    // its cell although its own place left the view.
    EXPECT_EQ(names->dragged->superview(), table);
    const int64_t destination = table->reorderDestination()->row();
    for (int64_t i = 1; i < 20; ++i) {
        // Rows after the dragged one, up to the destination, close the gap it left and sit one
        // slot higher, while rows past it keep their own slot; with destination 7, row 5 sits at
        // 320 and row 9 at 720.
        const double top = double(i <= destination ? i - 1 : i) * 80;
        // Only rows that overlap the 480 visible points from the current offset are expected to
        // have cells.
        if (top + 80 <= second || top >= second + 480) continue;
        auto cell = row(i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->frame().minY(), top) << i;
    }

    // Back in the middle the list stops; held near the edge again it goes on
    // to its end and stays there.
    send(1, TouchPhase::Moved, {from.x, 240});
    // At y 240 the finger is in the middle of the list, outside both edge bands, so half a second
    // of frames leaves the offset where it was.
    frames(30);
    EXPECT_EQ(table->contentOffset().y, second + 0);
    send(1, TouchPhase::Moved, {from.x, 475});
    // Five more seconds at 5 points from the edge are enough to reach the end; the offset stops at
    // 1600 − 480 = 1120 and stays there.
    frames(300);
    EXPECT_EQ(table->contentOffset().y, 20 * 80 - 480);
    frames(30);
    EXPECT_EQ(table->contentOffset().y, 20 * 80 - 480);
    // The dragged row's top reaches 1520, the slot of row 19, the last one.
    EXPECT_EQ(names->dragged->frame().minY(), 19 * 80);
    EXPECT_EQ(table->reorderDestination(), IndexPath::forRow(19));

    send(1, TouchPhase::Ended, {from.x, 475});
    advance(0.5);
    ASSERT_EQ(names->moves.size(), 1u);
    EXPECT_EQ(names->moves[0], (std::pair<int64_t, int64_t>{0, 19}));
    EXPECT_EQ(names->movedFirst, std::vector<bool>{true});
    EXPECT_EQ(names->names.back(), "Row 0");
    EXPECT_EQ(row(19)->textLabel()->text(), "Row 0");
    // Every row after the old row 0 moved up one place, so row 18 shows what was row 19.
    EXPECT_EQ(row(18)->textLabel()->text(), "Row 19");
    frames(30);
    EXPECT_EQ(table->contentOffset().y, 20 * 80 - 480) << "no scrolling once the finger lifted";
}

TEST_F(TableViewEditingTest, HeldMidListNothingScrolls) {
    useTwentyRows();
    const gfx::Point from = grip(2);
    dragAlong(from, {from.x, 240}, 4, 1, false);
    frames(60);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->reorderDestination(), IndexPath::forRow(2));
    send(1, TouchPhase::Ended, {from.x, 240});
    advance(0.5);
    EXPECT_TRUE(names->moves.empty());
    EXPECT_EQ(shownOrder().front(), "Row 0");
}

TEST_F(TableViewEditingTest, NearTheTopEdgeBelowABarTheListScrollsUpToItsStart) {
    useTwentyRows();
    // A bar 44 high lies over the list's top: the band begins below it.
    table->setContentInset({44, 0, 0, 0});
    // The list starts scrolled to its end at 1120, so row 19's slot at 1520 shows at 400, and its
    // grip's middle at 440.
    table->setContentOffset({0, 20 * 80 - 480});
    layoutWindows();
    names->dragged = row(19);
    const gfx::Point from = grip(19);
    ASSERT_EQ(from.y, 440);
    // Under the bar: the speed at the edge.
    dragAlong(from, {from.x, 20}, 8, 1, false);
    const double start = table->contentOffset().y;
    frames(30);
    // Half a second at the full edge speed should scroll up by about 0.5 × kDefaultSpeed, within
    // 11 points.
    EXPECT_NEAR(start - table->contentOffset().y, 0.5 * EdgeAutoscroll::kDefaultSpeed, 11);
    // The grip's middle lies 40 points below the row's top, so with the finger at 20 the row's top
    // shows at −20 on the screen.
    EXPECT_DOUBLE_EQ(names->dragged->frame().minY() - table->contentOffset().y, 20 - 40);
    frames(300);
    EXPECT_EQ(table->contentOffset().y, -44) << "stops at the start, the bar's height above it";
    EXPECT_EQ(names->dragged->frame().minY(), 0);
    EXPECT_EQ(table->reorderDestination(), IndexPath::forRow(0));
    send(1, TouchPhase::Ended, {from.x, 20});
    advance(0.5);
    ASSERT_EQ(names->moves.size(), 1u);
    EXPECT_EQ(names->moves[0], (std::pair<int64_t, int64_t>{19, 0}));
    // Row 19 became the first row, and every other row moved one place down.
    EXPECT_EQ(row(0)->textLabel()->text(), "Row 19");
    EXPECT_EQ(row(1)->textLabel()->text(), "Row 0");
}

TEST_F(TableViewEditingTest, RowsScrollToTheMiddleOrAsLittleAsNeeded) {
    names->names.assign(30, "Row");
    table->setRowHeight(44);
    table->reloadData();
    layoutWindows();
    // Each case gives a row, a scroll position and the offset expected afterwards; the cases run
    // in order, so each starts from the offset the one before left.
    struct Case {
        int64_t row;
        TableViewScrollPosition position;
        double offset;
    };
    // As little as needed: row 20 comes up from below, then stays; row 2
    // comes down from above.
    for (const Case c : {Case{20, TableViewScrollPosition::None, 21 * 44 - 480},
                         Case{20, TableViewScrollPosition::None, 21 * 44 - 480},
                         Case{2, TableViewScrollPosition::None, 88},
                         Case{10, TableViewScrollPosition::Middle, 10 * 44 + 22 - 240},
                         Case{0, TableViewScrollPosition::Middle, 0},
                         Case{29, TableViewScrollPosition::Middle, 30 * 44 - 480}}) {
        // Rows are 44 high in a 480-point list, which leaves 1320 − 480 = 840 of scroll. Row 20
        // ends at 924, so None scrolls to 444 to show its bottom, and the second time nothing
        // moves. Row 2 starts at 88, above the view, so None brings its top to the top. Middle
        // puts row 10's centre, 462, at 240, giving 222. Row 0 would need −218 and row 29 would
        // need 1058; these are clamped to 0 and 840.
        table->scrollToRowAtIndexPath(IndexPath::forRow(c.row), c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.row;
    }
}

TEST_F(TableViewEditingTest, TheDetailButtonReportsInsteadOfSelecting) {
    // The rect is in the cell's own coordinates, hence the conversion before tapping.
    const gfx::Rect button = row(1)->accessoryButtonRect();
    ASSERT_FALSE(button.isNull());
    EXPECT_TRUE(row(0)->accessoryButtonRect().isNull());
    EXPECT_LE(button.maxX(), 320 - 44) << "left of the grip";
    tapAt(row(1)->convertPointToView(button.center(), nullptr));
    // The button reports through the accessory callback and neither selects the row nor reports a
    // selection.
    EXPECT_EQ(names->accessoryTaps, std::vector<int64_t>{1});
    EXPECT_TRUE(names->selections.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // A tap at (40, 40) in the cell, away from the button and the grip, selects row 1 even while
    // editing, and the button count stays at one.
    tapAt(row(1)->convertPointToView({40, 40}, nullptr));
    EXPECT_EQ(names->selections, std::vector<int64_t>{1});
    EXPECT_EQ(names->accessoryTaps.size(), 1u);
}

} // namespace
} // namespace ui
