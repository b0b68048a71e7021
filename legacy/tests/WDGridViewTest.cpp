/*
 * Checks WDGridView layout against a data source that records each index it is asked for and
 * counts the cells it makes. The fixture adds a grid to the window and registers a "tile" factory
 * that bumps `items->made`. It also sets the data source and lays out at once, so each test starts
 * with the first screenful already built. The tests compare `made` and `asked` before and after
 * scrolling, relayout and deletion to tell fresh cells from reused ones and cached ranges from
 * refetched ones. They also cover columns, spacing, content height, centring and scrolling to the
 * bottom.
 */
#include "legacy/widgets/WDGridView.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Items numbered by tag; counts the cells it had to make.
class Items : public WDGridViewDataSource {
public:
    Items(int dimension, size_t count) : dimension_(dimension), count(count) {}
    int cellDimension() override { return dimension_; }
    size_t numberOfItemsInGridView(WDGridView&) override { return count; }
    // Each call is logged in `asked` before dequeuing, and the tag is set to the index so a test
    // can tell which item a reused cell now shows.
    ui::ViewPtr gridViewCellForIndex(WDGridView& grid, size_t index) override {
        asked.push_back(index);
        auto cell = grid.dequeueReusableCellWithReuseIdentifier("tile", index);
        cell->setTag(int(index));
        return cell;
    }

    int dimension_;
    size_t count;
    int made = 0;
    std::vector<size_t> asked;
};

class GridFixture : public ui::testing::WindowFixture {
protected:
    // Replaces `items` on every call, so only the grid made last reports to it.
    std::shared_ptr<WDGridView> grid(const gfx::Rect& frame, int dimension, size_t count) {
        items = std::make_shared<Items>(dimension, count);
        auto view = std::make_shared<WDGridView>(frame);
        view->setDataSource(items);
        // The factory runs only when no reusable cell is left. `made` therefore counts new cells,
        // not requests.
        view->registerClass("tile", [this](const gfx::Rect& cellFrame) {
            ++items->made;
            return ui::View::create(cellFrame);
        });
        window->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    std::shared_ptr<Items> items;
};

// Each expected spacing is the dimension plus the leftover width split into columns + 1 gaps. For
// example, 96 + (320 − 3·96)/4 = 104 and 235 + (1024 − 4·235)/5 = 251.8. Where the cell is wider
// than the grid the gap is negative: 96 + (50 − 96)/2 = 73.
TEST_F(GridFixture, ColumnsSpacingAndCentres) {
    struct Case {
        double width;
        int dimension;
        int columns;
        double spacing;
    } cases[] = {
        {320, 96, 3, 104},     {300, 96, 2, 132}, {768, 235, 3, 250.75},
        {1024, 235, 4, 251.8}, {50, 96, 1, 73},   {96, 96, 1, 96},
    };
    for (const auto& c : cases) {
        auto view = grid({0, 0, c.width, 480}, c.dimension, 7);
        EXPECT_EQ(view->cellsPerRow(), c.columns) << c.width;
        EXPECT_FLOAT_EQ(float(view->centerSpacing()), float(c.spacing)) << c.width;
        // Each case's grid is taken off the window before the next is made.
        view->removeFromSuperview();
    }
    auto view = grid({0, 0, 320, 480}, 96, 7);
    // Centres start one gap plus half a cell in: 8 + 48 = 56, then step by the spacing, giving 56,
    // 160 and 264.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(view->cellCenterForIndex(i).x, 56 + 104 * double(i));
    // Index 3 opens the second row, one spacing below the first row's centre at 56.
    EXPECT_EQ(view->cellCenterForIndex(3).y, 160);
    // Seven items in three columns: three rows, one spacing more.
    EXPECT_EQ(view->computeContentSize().height, 104 * 4);
    EXPECT_EQ(view->contentSize().height, 104 * 4);
    // Index 4 is the middle of the second row, so both its centre coordinates are 56 + 104.
    ASSERT_TRUE(view->visibleCellForIndex(4));
    EXPECT_EQ(view->visibleCellForIndex(4)->center().x, 160);
    EXPECT_EQ(view->visibleCellForIndex(4)->center().y, 160);
    // Cell 6 is the last of the seven made, and it sits first among the subviews.
    EXPECT_EQ(view->subviews().front()->tag(), 6) << "each new cell goes below everything";
}

// With zero items the content is still one spacing tall and the factory is never called.
TEST_F(GridFixture, NoItemsIsOneSpacingHighWithoutCells) {
    auto view = grid({0, 0, 320, 480}, 96, 0);
    EXPECT_EQ(view->contentSize().height, 104);
    EXPECT_EQ(items->made, 0);
    EXPECT_TRUE(view->visibleCells().empty());
}

TEST_F(GridFixture, ScrollingARowReusesTheTopRowsCells) {
    // At offset 0 the grid lays out indices 0 to 8. The end index of 9 is one past the last.
    auto view = grid({0, 0, 320, 300}, 96, 60);
    // Rows 0–2 reach into 300 points (spacing 104): indices 0…8.
    EXPECT_EQ(view->lastLayoutStartIndex(), 0);
    EXPECT_EQ(view->lastLayoutEndIndex(), 9);
    EXPECT_EQ(items->made, 9);
    // Scrolling by exactly one spacing drops row 0 and adds row 3, giving indices 3 to 11.
    view->setContentOffset({0, 104});
    view->layoutIfNeeded();
    EXPECT_EQ(view->lastLayoutStartIndex(), 3);
    EXPECT_EQ(view->lastLayoutEndIndex(), 12);
    EXPECT_EQ(items->made, 9) << "the top row's cells came back for the new bottom row";
    EXPECT_FALSE(view->visibleCellForIndex(0));
    ASSERT_TRUE(view->visibleCellForIndex(11));
    EXPECT_EQ(view->visibleCellForIndex(11)->tag(), 11);

    // The same range again asks nothing of the data source.
    items->asked.clear();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_TRUE(items->asked.empty());

    // After a deletion every visible index is asked for again.
    items->count = 50;
    view->cellsDeleted();
    view->layoutIfNeeded();
    EXPECT_EQ(items->asked.size(), 9u);
    EXPECT_EQ(items->made, 9);
}

TEST_F(GridFixture, CentringAnItemOrScrollingToTheBottom) {
    auto view = grid({0, 0, 320, 300}, 96, 60);
    // Item 31 is in row 10: its frame's top 1040 + 8, less (300 − 96) / 2.
    view->centerIndex(31);
    EXPECT_EQ(view->contentOffset().y, 104 * 11 - 96 - 102);
    EXPECT_EQ(view->centeredFrameForIndex(1).minY(), 0) << "near the top it stays at 0";
    // The centre line lies half the 300-point height below the offset. Dividing by the spacing
    // gives its row, and three per row plus one picks that row's middle column.
    EXPECT_EQ(view->approximateIndexOfCenter(),
              3 * size_t((view->contentOffset().y + 150) / 104) + 1);

    // Past the end, or when everything fits: the bottom.
    view->centerIndex(60);
    EXPECT_EQ(view->contentOffset().y, view->contentSize().height - 300);
    // Four items make two rows, so the content is 312 points, less than 600. The bottom offset is
    // then 0.
    auto few = grid({0, 0, 320, 600}, 96, 4);
    few->setContentOffset({0, 0});
    few->centerIndex(2);
    EXPECT_EQ(few->contentOffset().y, 0) << "all fits: the bottom is the top";
}

} // namespace
