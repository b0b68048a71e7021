/*
 * Tests the table view and the toolbar against worked layouts: a grouped table with titled and
 * untitled headers, accessory views and tap selection; header heights set by a delegate; toolbar
 * items spread by flexible space or narrowed to fit; and rows inserted and deleted in animated
 * updates. The test data sources dequeue cells by identifier and count each cell they create in
 * `made`, so a count that stays the same after a reload shows that the table reused its cells. A
 * reported update that does not match the data source's rows is logged once and the table reloads.
 */
#include "platform/ui/TableView.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// The settings screen's shape: three sections of 1, 2 and 3 rows.
class Settings : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> selected;
    int made = 0;
    int64_t numberOfSectionsInTableView(TableView&) override { return 3; }
    // Section s has s + 1 rows, so sections 0, 1 and 2 hold 1, 2 and 3 rows.
    int64_t tableViewNumberOfRowsInSection(TableView&, int64_t s) override { return s + 1; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int64_t s) override {
        // Section 2 gets no title, and its header label is hidden.
        if (s == 2) return std::nullopt;
        return "Section " + std::to_string(s);
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table,
                                                                  const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("settingCell");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "settingCell");
            ++made;
        }
        cell->textLabel()->setText(std::to_string(ip.section) + "." + std::to_string(ip.row()));
        // A dequeued cell may still carry the switch it had in section 1, so the accessory view is
        // cleared before it is set again.
        cell->setAccessoryView(nullptr);
        if (ip.section == 1) {
            auto toggle = std::make_shared<Switch>(gfx::Rect{0, 0, 88, 44});
            cell->setAccessoryView(toggle);
        }
        cell->setAccessoryType(ip.section == 2 ? TableViewCellAccessoryType::DisclosureIndicator
                                               : TableViewCellAccessoryType::None);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        selected.push_back(std::to_string(ip.section) + "." + std::to_string(ip.row()));
        // Deselecting at once leaves no selected row after a tap.
        table.deselectRowAtIndexPath(ip, true);
    }
};

class TableViewTest : public testing::WindowFixture {};

TEST_F(TableViewTest, GroupedSectionsWithHeadersAccessoriesAndSelection) {
    auto table = std::make_shared<TableView>(window->bounds(), TableViewStyle::Grouped);
    auto settings = std::make_shared<Settings>();
    window->addSubview(table);
    table->setDataSource(settings);
    table->setDelegate(settings);
    table->layoutIfNeeded();

    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 3);
    EXPECT_EQ(table->headerLabelForSection(0)->text(), "Section 0");
    EXPECT_TRUE(table->headerLabelForSection(2)->isHidden());
    EXPECT_EQ(table->visibleCells().size(), 6u);
    // The first row lies below a 55-point header and spans the window's 1024-point width at the
    // default 44-point height.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)), (gfx::Rect{0, 55, 1024, 44}));
    // Section 1 starts after section 0's header, its one row and the next 55-point header: 55 + 44
    // + 55 = 154.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)).minY(), 55 + 44 + 55);
    auto row = table->cellForRowAtIndexPath(IndexPath::forRow(1, 1));
    EXPECT_EQ(row->textLabel()->text(), "1.1");
    ASSERT_NE(row->accessoryView(), nullptr);
    EXPECT_EQ(row->accessoryView()->frame().maxX(), 1024 - TableViewCell::kMargin);

    const gfx::Point last = table->rectForRowAtIndexPath(IndexPath::forRow(2, 2)).center();
    tapAt(last);
    EXPECT_EQ(settings->selected, (std::vector<std::string>{"2.2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    // A tap on the switch toggles it and selects nothing.
    auto toggle = std::static_pointer_cast<Switch>(row->accessoryView());
    const bool was = toggle->isOn();
    tapAt(toggle->convertRectToView(toggle->bounds(), nullptr).center());
    EXPECT_NE(toggle->isOn(), was);
    // The switch takes the tap, so the selection list still holds only "2.2".
    EXPECT_EQ(settings->selected.size(), 1u);

    // Reloading reuses the cells.
    const int made = settings->made;
    table->reloadData();
    table->layoutIfNeeded();
    // Every cell the reload asks for comes from the reuse queue, so none is created.
    EXPECT_EQ(settings->made, made);
}

// A delegate may give the headers a height of its own, empty sections' too.
TEST_F(TableViewTest, TheDelegateSetsTheHeaderHeights) {
    class Headers : public Settings {
    public:
        std::optional<double> tableViewHeightForHeaderInSection(TableView&, int64_t s) override {
            // Section 1 falls back to the default header height; sections 0 and 2 get 20, section
            // 2 even though it has no title.
            if (s == 1) return std::nullopt;
            return 20;
        }
    };
    auto table = std::make_shared<TableView>(window->bounds(), TableViewStyle::Grouped);
    auto headers = std::make_shared<Headers>();
    window->addSubview(table);
    table->setDataSource(headers);
    table->setDelegate(headers);
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).minY(), 20);
    // Section 1's default 55-point header follows section 0's 20-point header and its one row.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)).minY(), 20 + 44 + 55);
    // Section 2's first row comes after section 1's two rows (88 points) and its own 20-point
    // header.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 2)).minY(), 20 + 44 + 55 + 88 + 20);
}

TEST_F(TableViewTest, ToolbarSharesFlexibleSpace) {
    auto bar = std::make_shared<Toolbar>(gfx::Rect{0, 724, 1024, 44});
    int cuts = 0;
    auto cut = BarButtonItem::withTitle("Cut", BarButtonItemStyle::Bordered,
                                        [&](BarButtonItem&) { ++cuts; });
    auto fixed = BarButtonItem::withCustomView(View::create({0, 0, 100, 30}));
    bar->setItems({BarButtonItem::flexibleSpace(), cut, BarButtonItem::fixedSpace(20), fixed,
                   BarButtonItem::flexibleSpace()});
    window->addSubview(bar);
    window->layoutIfNeeded();
    const double cutWidth = cut->preferredWidth();
    // The two flexible spaces share equally what the edges, the Cut button, the 20-point fixed
    // space and the 100-point custom view leave of the 1024 points.
    const double side = (1024 - 2 * Toolbar::kEdge - cutWidth - 20 - 100) / 2;
    EXPECT_NEAR(cut->view()->frame().minX(), Toolbar::kEdge + side, 1e-9);
    EXPECT_EQ(fixed->customView()->frame(),
              (gfx::Rect{Toolbar::kEdge + side + cutWidth + 20, 7, 100, 30}));
    tapAt(cut->view()->convertRectToView(cut->view()->bounds(), nullptr).center());
    EXPECT_EQ(cuts, 1);
    cut->setEnabled(false);
    // A disabled item ignores the tap, so the count stays at one.
    tapAt(cut->view()->convertRectToView(cut->view()->bounds(), nullptr).center());
    EXPECT_EQ(cuts, 1);
}

TEST_F(TableViewTest, ToolbarNarrowsItemsThatDoNotFitAndShrinksTheirTitles) {
    const double width = 200;
    auto bar = std::make_shared<Toolbar>(gfx::Rect{0, 0, width, 44});
    std::vector<BarButtonItem::Ptr> items;
    for (const char* title : {"Copy Layer", "Copy Canvas", "Done"}) {
        items.push_back(BarButtonItem::withTitle(title, BarButtonItemStyle::Bordered, {}));
        items.push_back(BarButtonItem::flexibleSpace());
    }
    // The trailing flexible space is dropped, leaving title, space, title, space, title.
    items.pop_back();
    double wanted = 0;
    for (const auto& item : items)
        wanted += item->preferredWidth();
    // The items together must want more than the bar's inner width, or nothing would need
    // narrowing.
    ASSERT_GT(wanted, width - 2 * Toolbar::kEdge);
    bar->setItems(items);
    window->addSubview(bar);
    window->layoutIfNeeded();
    // Every item is scaled by the same factor: the inner width divided by the wanted width.
    const double squeeze = (width - 2 * Toolbar::kEdge) / wanted;
    double x = Toolbar::kEdge;
    for (const auto& item : items) {
        if (item->isFlexibleSpace()) continue;
        const gfx::Rect frame = item->view()->frame();
        // Each item starts where the previous titled item ended, so the flexible spaces get no
        // width here.
        EXPECT_NEAR(frame.minX(), x, 1e-9) << item->title();
        EXPECT_NEAR(frame.width(), item->preferredWidth() * squeeze, 1e-9) << item->title();
        x = frame.maxX();
    }
    // The last item ends at the bar's edge, its title whole but smaller.
    EXPECT_NEAR(x, width - Toolbar::kEdge, 1e-9);
    const auto& title = *std::static_pointer_cast<Button>(items.back()->view())->titleLabel();
    EXPECT_FALSE(title.isTruncated());
    EXPECT_LT(title.fontForBounds().pointSize(), title.font().pointSize());
}

// A list of transfers whose rows are named by the owner's list.
class Rows : public TableViewDataSource {
public:
    std::vector<std::string> names;
    int made = 0;
    int64_t tableViewNumberOfRowsInSection(TableView&, int64_t) override {
        return int64_t(names.size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table,
                                                                  const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
            ++made;
        }
        cell->textLabel()->setText(names[size_t(ip.row())]);
        return cell;
    }
};

std::string textOf(const std::shared_ptr<TableViewCell>& cell) {
    // A row without a cell reads as "(none)", so a missing cell shows up as a text mismatch.
    return cell ? cell->textLabel()->text() : "(none)";
}

TEST_F(TableViewTest, InsertedRowsFadeInDeletedRowsFadeOutAndTheOthersKeepTheirCells) {
    auto table = std::make_shared<TableView>(gfx::Rect{0, 0, 320, 374}, TableViewStyle::Plain);
    auto rows = std::make_shared<Rows>();
    rows->names = {"a", "b", "c"};
    window->addSubview(table);
    table->setDataSource(rows);
    table->layoutIfNeeded();
    // a and b are kept to check later which cells the table keeps, moves and reuses.
    auto b = table->cellForRowAtIndexPath(IndexPath::forRow(1));
    auto a = table->cellForRowAtIndexPath(IndexPath::forRow(0));
    ASSERT_EQ(textOf(b), "b");

    // "a" goes and "x" comes at the end, in one update.
    rows->names = {"b", "c", "x"};
    // Both changes go into one update, and the table goes on returning the old cells until
    // endUpdates.
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({IndexPath::forRow(0)}, TableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({IndexPath::forRow(2)}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0)), a); // not yet
    table->endUpdates();
    // After the update, b's existing cell is row 0 at the top; no new cell is made for "b".
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0)), b);
    EXPECT_EQ(b->frame().minY(), 0);
    auto x = table->cellForRowAtIndexPath(IndexPath::forRow(2));
    EXPECT_EQ(textOf(x), "x");
    // The new row 2 sits at 2 × 44 = 88.
    EXPECT_EQ(x->frame().minY(), 88);
    // The leaving row is still there, fading; the new one fades in.
    EXPECT_EQ(a->superview(), table);
    // alpha already reads the faded-out target, while presentedAlpha shows the animation in
    // progress.
    EXPECT_EQ(a->alpha(), 0);
    advance(0.1);
    EXPECT_GT(a->presentedAlpha(), 0);
    EXPECT_LT(a->presentedAlpha(), 1);
    EXPECT_GT(x->presentedAlpha(), 0);
    EXPECT_LT(x->presentedAlpha(), 1);
    advance(TableView::kRowAnimationDuration);
    // Once the animation has run its course, the leaving cell is removed from the table.
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(x->presentedAlpha(), 1);
    EXPECT_EQ(table->contentSize().height, 3 * 44);
    // The faded cell is reused, whole again.
    rows->names.push_back("y");
    table->insertRowsAtIndexPaths({IndexPath::forRow(3)}, TableViewRowAnimation::None);
    // An insert outside an update, without animation, takes the faded cell from the reuse queue
    // with its alpha back at 1.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(3)), a);
    EXPECT_EQ(a->alpha(), 1);
    EXPECT_EQ(textOf(a), "y");
}

TEST_F(TableViewTest, UpdatesThatDoNotAddUpReloadTheTable) {
    auto table = std::make_shared<TableView>(gfx::Rect{0, 0, 320, 374}, TableViewStyle::Plain);
    auto rows = std::make_shared<Rows>();
    rows->names = {"a", "b"};
    window->addSubview(table);
    table->setDataSource(rows);
    table->layoutIfNeeded();
    // The data source now has four rows, but only one insertion is announced, so the counts
    // disagree by one.
    rows->names = {"a", "b", "c", "d"};
    std::vector<std::string> logged;
    // The log sink is swapped to catch the message, and the previous sink is put back straight
    // after the insert.
    auto previous =
        sys::setLogSink([&](sys::LogLevel, std::string_view line) { logged.emplace_back(line); });
    table->insertRowsAtIndexPaths({IndexPath::forRow(2)}, TableViewRowAnimation::Fade);
    sys::setLogSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    table->layoutIfNeeded();
    // After the reload the table shows all four rows, and row 3 holds "d".
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath(IndexPath::forRow(3))), "d");
}

} // namespace
} // namespace ui
