// The list chooser and the plain list on the headless host: which list each
// tool type shows, its numbering, where it opens, the group mode and what a
// tap reports.

#include "brushlib/PXBrushesViewController.h"

#include "brush/WDActiveState.h"
#include "brushlib/PXBrushPreviewCell.h"
#include "brushlib/PXBrushesSelectViewController.h"
#include "brushlib/tests/BrushChooserTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using choosertest::Host;

class PXBrushesViewControllerTest : public ::testing::Test {
protected:
    // Each test gets a new host with the pad profile. The chooser owner is the host's opener,
    // reached through its shared_from_this and two static casts.
    void SetUp() override {
        host = std::make_unique<Host>(ui::DeviceProfile::pad());
        owner = std::static_pointer_cast<PXBrushChooserOwner>(
            std::static_pointer_cast<choosertest::Opener>(host->opener().shared_from_this()));
    }
    // The host and everything it presents are released before the shared active state is reset, so
    // each test's state() starts over.
    void TearDown() override {
        host.reset();
        WDActiveState::resetSharedForTesting();
    }
    static WDActiveState& state() { return WDActiveState::sharedInstance(); }

    // Builds the list controller without presenting it. For some tool types the controller
    // replaces the brushes passed here, as the tests below show.
    std::shared_ptr<PXBrushesViewController>
    listFor(int32_t toolType, std::shared_ptr<WDBrush> current, WDBrushList brushes) {
        auto list = std::make_shared<PXBrushesViewController>();
        list->setRootController(owner);
        list->setToolType(toolType);
        list->setCurrentBrush(std::move(current));
        list->setBrushes(std::move(brushes));
        list->setToolTitle("Select");
        return list;
    }
    // The numbers of the rows on screen, in order.
    static std::vector<std::string> numbersShown(ui::CollectionView& list) {
        std::vector<std::string> numbers;
        // Reads only the cells the collection view has on screen, so a long list yields just its
        // visible part.
        for (const auto& cell : list.visibleCells())
            numbers.push_back(std::static_pointer_cast<PXBrushPreviewCell>(cell)->label()->text());
        return numbers;
    }

    std::unique_ptr<Host> host;
    std::shared_ptr<PXBrushChooserOwner> owner;
};

TEST_F(PXBrushesViewControllerTest, AssistToolsAreTheActiveStatesWhateverTheOpenerPassed) {
    WDBrushList passed = state().rulerTools();
    auto plain = WDBrush::create();
    plain->setToolType(3);
    // The extra plain brush at the front makes the passed list differ from the active state's
    // list, which is the one the controller shows.
    passed.insert(passed.begin(), plain);
    auto list = listFor(3, state().currentAssistTool(), passed);
    host->present(list);

    ASSERT_EQ(state().rulerTools().size(), 7u);
    EXPECT_EQ(list->brushes(), state().rulerTools());
    EXPECT_TRUE(list->groupButtons().empty());
    auto& rows = *list->brushesCollectionView();
    // Rows are numbered from 1, not from the row index.
    EXPECT_EQ(numbersShown(rows), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));

    // A tap sets the slot, reports the brush with its row and closes.
    const auto chosen = state().rulerTools()[4];
    host->tap(*rows.cellForItemAtIndexPath(ui::IndexPath::forItem(4)));
    EXPECT_EQ(state().currentAssistTool(), chosen);
    ASSERT_EQ(host->opener().previews.size(), 1u);
    // The report pairs the brush with its row index, 4 here.
    EXPECT_EQ(host->opener().previews.front(), std::make_pair(chosen, int64_t{4}));
    EXPECT_TRUE(chosen->selected());
    EXPECT_FALSE(host->showsChooser());
}

TEST_F(PXBrushesViewControllerTest, ErasersAndSmudgesListTheirToolsAndFillTheirSlot) {
    struct Case {
        int32_t toolType;
        // A reference into the shared active state's lists. It stays valid because the state is
        // not reset until TearDown.
        const WDBrushList& tools;
        std::function<std::shared_ptr<WDBrush>()> current;
    };
    const std::vector<Case> cases = {
        {1, state().eraserTools(), [] { return state().currentEraserBrush(); }},
        {2, state().smudgeTools(), [] { return state().currentSmudgeBrush(); }},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.tools.size(), 2u) << c.toolType;
        auto list = listFor(c.toolType, c.current(), c.tools);
        host->present(list);
        EXPECT_EQ(list->brushes(), c.tools);
        // A list that fits opens at its top.
        auto& rows = *list->brushesCollectionView();
        EXPECT_EQ(rows.contentOffset(), rows.minimumContentOffset());
        // The last row is tapped, which puts that tool into the slot the case's getter reads.
        const auto chosen = c.tools.back();
        host->tap(*list->brushesCollectionView()->cellForItemAtIndexPath(
            ui::IndexPath::forItem(static_cast<int64_t>(c.tools.size() - 1))));
        EXPECT_EQ(c.current(), chosen) << c.toolType;
        EXPECT_FALSE(host->showsChooser());
    }
    // One report per tap, across both cases.
    EXPECT_EQ(host->opener().previews.size(), 2u);
}

TEST_F(PXBrushesViewControllerTest, GroupModeShowsOneGroupAndTheCurrentBrushInTheMiddle) {
    const auto& patterns = state().patternBrushes();
    ASSERT_GT(patterns.size(), 12u);
    // Picked from the middle of a list longer than 12 brushes, so neither end of the list limits
    // the centring.
    const auto current = patterns[patterns.size() / 2];
    // Tool type 0 with an empty list: the controller takes the group of the current brush on its
    // own, here the patterns on the fourth button.
    auto list = listFor(0, current, {});
    host->present(list);

    const auto buttons = list->groupButtons();
    ASSERT_EQ(buttons.size(), 4u);
    auto selection = [&] {
        std::vector<bool> selected;
        for (const auto& button : buttons)
            selected.push_back(button->isSelected());
        return selected;
    };
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(list->brushes(), patterns);
    auto& rows = *list->brushesCollectionView();
    const auto row = static_cast<int64_t>(std::find(patterns.begin(), patterns.end(), current) -
                                          patterns.begin());
    const auto item = rows.layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(row));
    ASSERT_TRUE(item);
    // The row's centre lies within one point of the centre of the visible area.
    EXPECT_NEAR(item->frame.midY(), rows.contentOffset().y + rows.bounds().height() / 2, 1.0);

    // Changing group reloads the same collection view, so rows still refers to the view on screen.
    host->tap(*buttons[0]);
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(list->brushes(), state().writingBrushes());
    EXPECT_EQ(rows.numberOfItemsInSection(0),
              static_cast<int64_t>(state().writingBrushes().size()));
}

TEST_F(PXBrushesViewControllerTest, WithTheOpenerGoneAChoiceOnlyCloses) {
    const auto before = state().currentEraserBrush();
    auto list = listFor(1, before, state().eraserTools());
    // Set after listFor, so the empty weak pointer replaces the owner given there.
    list->setRootController(std::weak_ptr<PXBrushChooserOwner>());
    host->present(list);
    host->tap(*list->brushesCollectionView()->cellForItemAtIndexPath(
        ui::IndexPath::forItem(static_cast<int64_t>(state().eraserTools().size() - 1))));
    // With no owner the slot keeps its tool and nothing is reported, but the list still closes.
    EXPECT_EQ(state().currentEraserBrush(), before);
    EXPECT_FALSE(host->showsChooser());
}

TEST_F(PXBrushesViewControllerTest, ThePlainListReportsTheRowAndCloses) {
    // The plain list shows the brushes it is given as they are. It numbers them from 1, and a tap
    // reports the brush with its row.
    auto list = std::make_shared<PXBrushesSelectViewController>();
    list->setRootController(owner);
    list->setBrushes(state().airBrushes());
    list->setToolTitle("Brushes");
    host->present(list);
    auto& rows = *list->collectionView();
    EXPECT_EQ(rows.numberOfItemsInSection(0), static_cast<int64_t>(state().airBrushes().size()));
    EXPECT_EQ(numbersShown(rows).front(), "1");
    host->tap(*rows.cellForItemAtIndexPath(ui::IndexPath::forItem(1)));
    ASSERT_EQ(host->opener().previews.size(), 1u);
    EXPECT_EQ(host->opener().previews.front(), std::make_pair(state().airBrushes()[1], int64_t{1}));
    EXPECT_FALSE(host->showsChooser());
}

} // namespace
