/*
 * Tests a collection view laid out by a flow layout inside a test window. The fixture builds a 390
 * by 400 list of 100 numbered items in 90 by 90 cells with 10 of spacing and a 10 top and bottom
 * inset. It wires one Source object in as both data source and delegate, and lays the list out
 * only after that wiring so cells exist when each test starts. Source counts freshly made cells,
 * logs highlight, unhighlight and select calls in order, can give item 0 its own size and can
 * refuse to return a cell.
 */
#include "platform/ui/CollectionView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

class NumberCell : public CollectionViewCell {
public:
    // madeWith keeps the frame given at construction, so a test can check where a cell was first
    // made even after reuse moves it.
    explicit NumberCell(const gfx::Rect& frame) : CollectionViewCell(frame), madeWith(frame) {}
    gfx::Rect madeWith;
    int64_t number = -1;
};

class Source : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::vector<int64_t> items;
    int made = 0;
    std::vector<std::string> log;
    std::optional<gfx::Size> firstSize;
    bool giveNoCell = false;

    int64_t collectionViewNumberOfItemsInSection(CollectionView&, int64_t) override {
        return int64_t(items.size());
    }
    std::shared_ptr<CollectionViewCell>
    collectionViewCellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override {
        // Returning null here lets the last insert and delete test check what the list puts in
        // place of a missing cell.
        if (giveNoCell) return nullptr;
        auto cell = std::static_pointer_cast<NumberCell>(
            cv.dequeueReusableCellWithReuseIdentifier("numberCellID", ip));
        // A reused cell still holds its old number, so only fresh cells raise made; the scrolling
        // test relies on this to prove reuse.
        if (cell->number < 0) ++made;
        cell->number = items[size_t(ip.item)];
        return cell;
    }
    void collectionViewDidHighlightItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        log.push_back("highlight " + std::to_string(ip.item));
    }
    void collectionViewDidUnhighlightItemAtIndexPath(CollectionView&,
                                                     const IndexPath& ip) override {
        log.push_back("unhighlight " + std::to_string(ip.item));
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        log.push_back("select " + std::to_string(ip.item));
    }
    std::optional<gfx::Size>
    collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                               const IndexPath& ip) override {
        // Only item 0 can get its own size; nullopt leaves the layout's 90 by 90 item size.
        if (ip.item == 0) return firstSize;
        return std::nullopt;
    }
};

class CollectionViewTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        layout = std::make_shared<FlowLayout>();
        layout->setItemSize({90, 90});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        layout->setSectionInset({10, 0, 10, 0});
        // Width 390 fits four columns exactly, 4*90 + 3*10 = 390; height 400 shows the rows at y
        // 10, 110, 210 and 310, giving the 16 visible cells checked below.
        list = std::make_shared<CollectionView>(gfx::Rect{0, 0, 390, 400}, layout);
        list->registerCellClass<NumberCell>("numberCellID");
        source = std::make_shared<Source>();
        for (int i = 0; i < 100; ++i)
            source->items.push_back(i);
        window->addSubview(list);
        list->setDataSource(source);
        list->setDelegate(source);
        list->layoutIfNeeded();
    }
    // Null for any item that has no cell on screen.
    std::shared_ptr<NumberCell> cell(int64_t item) {
        return std::static_pointer_cast<NumberCell>(
            list->cellForItemAtIndexPath(IndexPath::forItem(item)));
    }
    std::shared_ptr<FlowLayout> layout;
    std::shared_ptr<CollectionView> list;
    std::shared_ptr<Source> source;
};

TEST_F(CollectionViewTest, OnlyCellsInViewExistAndAreReused) {
    // Four columns of 90 spread over 390: spacing 10; rows every 100 from 10.
    EXPECT_EQ(list->contentSize(), (gfx::Size{390, 10 + 25 * 100 - 10 + 10}));
    // Item 5 is row 1, column 1: x = 1*100, y = 10 + 1*100.
    EXPECT_EQ(list->layoutAttributesForItemAtIndexPath(IndexPath::forItem(5))->frame,
              (gfx::Rect{100, 110, 90, 90}));
    EXPECT_EQ(list->visibleCells().size(), 16u);
    EXPECT_EQ(cell(0)->madeWith, (gfx::Rect{0, 10, 90, 90}));
    EXPECT_EQ(cell(0)->reuseIdentifier(), "numberCellID");
    EXPECT_EQ(cell(15)->number, 15);
    EXPECT_EQ(cell(16), nullptr);
    const int made = source->made;

    // Offset 1000 brings row 10, at y 1010, to the top; item 40 is row 10, column 0.
    list->setContentOffset({0, 1000});
    list->layoutIfNeeded();
    EXPECT_EQ(cell(0), nullptr);
    EXPECT_EQ(cell(40)->number, 40);
    EXPECT_EQ(cell(40)->frame(), (gfx::Rect{0, 1010, 90, 90}));
    EXPECT_EQ(source->made, made) << "cells leaving the view are reused";
    // x 150 lies in column 1 (100 to 190), giving item 41; x 95 falls in the gap between columns 0
    // and 1.
    EXPECT_EQ(list->indexPathForItemAtPoint({150, 1050}), IndexPath::forItem(41));
    EXPECT_EQ(list->indexPathForItemAtPoint({95, 1050}), std::nullopt);

    list->scrollToItemAtIndexPath(IndexPath::forItem(81),
                                  CollectionViewScrollPositionCenteredVertically, false);
    // Item 81 is row 20 at y 10 + 20*100 = 2010; its centre 2055 minus half the 400 height gives
    // 1855.
    EXPECT_EQ(list->contentOffset().y, 2010 + 45 - 200);
}

TEST_F(CollectionViewTest, TapHighlightsThenSelectsAndReloadForgets) {
    // (145, 155) lies in item 5's frame {100, 110, 90, 90}; Began only highlights it.
    send(1, TouchPhase::Began, {145, 155});
    EXPECT_TRUE(cell(5)->isHighlighted());
    send(1, TouchPhase::Ended, {145, 155});
    EXPECT_FALSE(cell(5)->isHighlighted());
    EXPECT_TRUE(cell(5)->isSelected());
    EXPECT_EQ(source->log, (std::vector<std::string>{"highlight 5", "unhighlight 5", "select 5"}));
    advance(1);
    // (45, 55) hits item 0; selecting it clears item 5, leaving one selected item.
    tapAt({45, 55});
    EXPECT_FALSE(cell(5)->isSelected());
    EXPECT_TRUE(cell(0)->isSelected());
    EXPECT_EQ(list->indexPathsForSelectedItems(), (std::vector<IndexPath>{IndexPath::forItem(0)}));

    list->reloadData();
    EXPECT_TRUE(list->indexPathsForSelectedItems().empty());
    EXPECT_FALSE(cell(0)->isSelected());

    // A drag scrolls and selects nothing.
    source->log.clear();
    advance(1);
    // The start point lies in item 9 (row 2, column 1); the touch highlights it, then the drag
    // turns into a scroll, so it is unhighlighted and never selected.
    dragAlong({145, 290}, {145, 90}, 10);
    EXPECT_EQ(source->log, (std::vector<std::string>{"highlight 9", "unhighlight 9"}));
    EXPECT_GT(list->contentOffset().y, 150);
}

TEST_F(CollectionViewTest, ControlsInsideCellsKeepTheirTaps) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 0, 40, 40});
    int pressed = 0;
    button->addTarget(
        "p", [&](Control&, const Event*) { ++pressed; }, ControlEventTouchUpInside);
    // Cell 0 sits at y 10, so the tap at (20, 30) lands at (20, 20) inside the 40 by 40 button.
    cell(0)->contentView()->addSubview(button);
    tapAt({20, 30});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(list->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, InsertAndDeleteMoveTheCellsOrReloadWhenCountsDisagree) {
    auto before5 = cell(5);
    // The source changes before the list is told, so the counts agree.
    source->items.erase(source->items.begin() + 1);
    list->deleteItemsAtIndexPaths({IndexPath::forItem(1)});
    // Removing item 1 moves the old item 5 cell to index 4 without making a new cell.
    EXPECT_EQ(cell(4), before5);
    EXPECT_EQ(list->numberOfItemsInSection(0), 99);
    advance(CollectionView::kUpdateDuration + 0.05);
    // Index 4 is row 1, column 0 once the animation ends.
    EXPECT_EQ(before5->frame(), (gfx::Rect{0, 110, 90, 90}));

    source->items.insert(source->items.begin(), 1000);
    list->insertItemsAtIndexPaths({IndexPath::forItem(0)});
    EXPECT_EQ(cell(5), before5);
    advance(CollectionView::kUpdateDuration + 0.05);
    EXPECT_EQ(cell(0)->number, 1000);
    EXPECT_EQ(cell(0)->alpha(), 1);

    // The data source forgot to remove an item: the list reloads instead.
    list->deleteItemsAtIndexPaths({IndexPath::forItem(3)});
    // The source still has 100 items, so the claimed delete disagrees with the count and the list
    // reloads instead.
    list->layoutIfNeeded();
    EXPECT_EQ(list->numberOfItemsInSection(0), 100);
    EXPECT_EQ(cell(3)->number, source->items[3]);
    // Bad indexes too.
    list->insertItemsAtIndexPaths({IndexPath::forItem(500)});
    // Index 500 is past the end; the count is unchanged.
    EXPECT_EQ(list->numberOfItemsInSection(0), 100);

    // No cell from the data source: logged, a blank cell stands in.
    source->giveNoCell = true;
    list->reloadData();
    const auto standIn = list->cellForItemAtIndexPath(IndexPath::forItem(0));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<NumberCell>(standIn), nullptr) << "not the source's kind";
}

TEST_F(CollectionViewTest, PerItemSizesHeadersAndHorizontalFlow) {
    source->firstSize = gfx::Size{390, 40};
    layout->setHeaderReferenceSize({0, 30});
    layout->setFooterReferenceSize({0, 20});
    list->layoutIfNeeded();
    // Header 30 plus inset 10 puts item 0 at y 40.
    EXPECT_EQ(cell(0)->frame(), (gfx::Rect{0, 40, 390, 40}));
    // The next row starts at 40 + 40 + 10 = 90.
    EXPECT_EQ(cell(1)->frame(), (gfx::Rect{0, 90, 90, 90}));
    // Header, inset, item 0's row and its spacing, then 99 items in 25 rows of 100 less the last
    // spacing, the bottom inset and the footer.
    EXPECT_EQ(list->contentSize().height, 30 + 10 + 40 + 10 + 25 * 100 - 10 + 10 + 20);

    source->firstSize.reset();
    layout->setHeaderReferenceSize({});
    layout->setFooterReferenceSize({});
    layout->setScrollDirection(ScrollDirection::Horizontal);
    layout->setSectionInset({});
    list->setFrame({0, 0, 400, 190});
    list->layoutIfNeeded();
    // Two rows of 90 spread over 190; columns every 100.
    EXPECT_EQ(cell(0)->frame(), (gfx::Rect{0, 0, 90, 90}));
    EXPECT_EQ(cell(1)->frame(), (gfx::Rect{0, 100, 90, 90}));
    EXPECT_EQ(cell(2)->frame(), (gfx::Rect{100, 0, 90, 90}));
    // 100 items in two rows make 50 columns, each 100 apart, less the trailing 10 of spacing:
    // 4990.
    EXPECT_EQ(list->contentSize().width, 50 * 100 - 10);
}

} // namespace
} // namespace ui
