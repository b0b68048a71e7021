// The paged brush chooser on the headless host: pages by group, the lists
// of each page, choosing by tap, and where it opens.

#include "brushlib/PXMBrushViewController.h"

#include "brush/WDActiveState.h"
#include "brushlib/PXBrushPreviewCell.h"
#include "brushlib/PXBrushToolCell.h"
#include "brushlib/PXBrushesCenter.h"
#include "brushlib/tests/BrushChooserTestSupport.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using choosertest::Host;

// Runs every test twice: false uses the pad profile and true the phone profile.
class PXMBrushViewControllerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Runs before the host exists, so the chooser sees no selection left by an earlier test.
        freshInstall();
        host = std::make_unique<Host>(GetParam() ? ui::DeviceProfile::phone()
                                                 : ui::DeviceProfile::pad());
        chooser = std::make_shared<PXMBrushViewController>();
        chooser->setRootController(std::static_pointer_cast<PXBrushChooserOwner>(
            std::static_pointer_cast<choosertest::Opener>(host->opener().shared_from_this())));
        chooser->setToolType(0);
        chooser->setToolTitle("Select Brush");
    }
    void TearDown() override {
        // The chooser goes before its host. The clean-up runs again so later tests start clear
        // too.
        chooser.reset();
        host.reset();
        freshInstall();
    }

    // The chooser opens on the first brush marked selected. The marks live
    // on the brush centre's brushes, which outlive the active state, and the
    // chosen tool brushes are kept in the user defaults: without clearing
    // both, a brush an earlier test chose would still count as current here.
    static void freshInstall() {
        WDActiveState::resetSharedForTesting();
        sys::UserDefaults::resetStandardForTesting();
        std::error_code ignored;
        // The error_code overload does not throw, so a missing preferences file is simply passed
        // over.
        std::filesystem::remove(sys::Paths::home() / "Preferences.plist", ignored);
        // The guard skips the loop when the centre hands back no list.
        if (const auto brushes = PXBrushesCenter::shareInstance().brushes())
            for (const auto& brush : *brushes)
                brush->setSelected(false);
    }

    static WDActiveState& state() { return WDActiveState::sharedInstance(); }
    // Null when the page has no cell, which is why callers assert on the result.
    std::shared_ptr<PXBrushToolCell> page(int64_t index) { return chooser->pageAtIndex(index); }
    double pageWidth() { return chooser->brushTypesCollectionView()->bounds().width(); }
    // The page the page view rests on.
    int64_t pageShown() {
        // Rounded to the nearest page: an offset of 700 on a 350-point pad page is page 2, and an
        // offset part way between pages goes to the closer one.
        return static_cast<int64_t>(
            std::lround(chooser->brushTypesCollectionView()->contentOffset().x / pageWidth()));
    }
    std::vector<bool> buttonsSelected() {
        std::vector<bool> selected;
        for (const auto& button : chooser->typeBtns())
            selected.push_back(button->isSelected());
        return selected;
    }

    std::unique_ptr<Host> host;
    std::shared_ptr<PXMBrushViewController> chooser;
};

TEST_P(PXMBrushViewControllerTest, PagesFollowTheGroupsInBarOrder) {
    state().setCurrentBasedBrush(state().writingBrushes().front());
    host->present(chooser);
    ASSERT_EQ(chooser->typeBtns().size(), 4u);
    const std::vector<std::string> titles = {"Writings", "Watercolors", "Airs", "Textures"};
    // The tags are the sub types of the groups in bar order; the page check below ties each tag to
    // brushesWithSubType.
    const std::vector<int64_t> tags = {2, 1, 3, 4};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chooser->typeBtns()[i]->currentTitle(), titles[i]);
        EXPECT_EQ(chooser->typeBtns()[i]->tag(), tags[i]);
    }
    // One page per group.
    EXPECT_EQ(chooser->brushTypesCollectionView()->numberOfItemsInSection(0), 4);
    // The pages sit between the navigation bar and the group bar; the
    // buttons are squares of a quarter of the width less the gaps.
    const bool phone = GetParam();
    const gfx::Rect pages = phone ? gfx::Rect{0, 88, 375, 640} : gfx::Rect{0, 44, 350, 526};
    EXPECT_EQ(chooser->brushTypesCollectionView()->frame(), pages);
    // On pad, (350 − 40) / 4 = 77.5, so the second button starts at x = 5 + 10 + 77.5 = 92.5. On
    // phone, (375 − 40) / 4 = 83.75. The y value centres each square in the 50-point bar.
    const double side = phone ? 83.75 : 77.5;
    EXPECT_EQ(chooser->typeBtns()[1]->frame(),
              (gfx::Rect{5 + 10 + side, (50 - side) / 2, side, side}));
    EXPECT_EQ(chooser->navigationItem().title(), "Select Brush");
    ASSERT_TRUE(chooser->navigationItem().rightBarButtonItem());
    EXPECT_EQ(chooser->navigationItem().rightBarButtonItem()->title(), "Cancel");

    // Each group's page lists that sub type's brushes in catalogue order.
    const std::vector<const WDBrushList*> groups = {
        &state().writingBrushes(), &state().watercolorBrushes(), &state().airBrushes(),
        &state().patternBrushes()};
    for (size_t i = 0; i < 4; ++i) {
        // A tap on a group button scrolls the page view to that page and selects only that button.
        host->tap(*chooser->typeBtns()[i]);
        EXPECT_EQ(pageShown(), static_cast<int64_t>(i));
        auto shown = page(static_cast<int64_t>(i));
        ASSERT_TRUE(shown) << i;
        ASSERT_TRUE(shown->brushes());
        EXPECT_EQ(*shown->brushes(), *groups[i]);
        EXPECT_EQ(*shown->brushes(), state().brushesWithSubType(static_cast<int32_t>(tags[i])));
        EXPECT_FALSE(shown->brushes()->empty());
        std::vector<bool> expected(4, false);
        expected[i] = true;
        EXPECT_EQ(buttonsSelected(), expected);
    }
}

TEST_P(PXMBrushViewControllerTest, OpensOnTheGroupOfTheCurrentBrushWithItInTheMiddle) {
    const auto& airs = state().airBrushes();
    ASSERT_GT(airs.size(), 12u);
    // Picked from the middle of a list longer than 12 brushes, so neither end of the list limits
    // the centring.
    const auto current = airs[airs.size() / 2];
    state().setCurrentBasedBrush(current);
    // setCurrentBasedBrush marks the brush selected, and the chooser opens on that mark.
    ASSERT_TRUE(current->selected());
    host->present(chooser);

    // Airs is the third button, so the chooser opens on page 2.
    EXPECT_EQ(buttonsSelected(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(pageShown(), 2);
    auto shown = page(2);
    ASSERT_TRUE(shown);
    auto& list = *shown->brushesCollectionView();
    const auto row =
        static_cast<int64_t>(std::find(airs.begin(), airs.end(), current) - airs.begin());
    const auto item = list.layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(row));
    ASSERT_TRUE(item);
    const double middle = list.contentOffset().y + list.bounds().height() / 2;
    EXPECT_NEAR(item->frame.midY(), middle, 1.0);

    // The current brush's cell is tinted, the others are white.
    for (const auto& cell : list.visibleCells()) {
        auto preview = std::static_pointer_cast<PXBrushPreviewCell>(cell);
        EXPECT_EQ(preview->backgroundColour(), preview->brush() == current
                                                   ? ui::Colour(229.0 / 255, 230.0 / 255, 1, 1)
                                                   : ui::Colour::white());
    }
}

TEST_P(PXMBrushViewControllerTest, MadeShorterItKeepsTheGroupBarAtItsFootAndEveryBrushInReach) {
    // A window with too little room for the chooser's own size gives it
    // less: the group bar stays at the foot, and the pages and their lists
    // end above it, so the last brush can still be scrolled to.
    host->present(chooser);
    const auto root = chooser->view();
    const gfx::Rect before = root->frame();
    // Takes 120 points off the chooser's own height. The settle then lays the views out again.
    root->setFrame({before.origin, {before.width(), before.height() - 120}});
    host->settle();
    const double height = root->bounds().height();
    // The phone profile has a 34-point bottom inset and a top of 88 instead of 44.
    const double bottom = GetParam() ? 34 : 0;
    const double top = GetParam() ? 88 : 44;
    for (const auto& tab : chooser->typeBtns()) {
        const auto bar = tab->superview();
        // The bar is 50 points plus the bottom inset and sits at the foot. The buttons are centred
        // in its top 50 points, so their midY is 25.
        EXPECT_EQ(bar->frame(), (gfx::Rect{0, height - 50 - bottom, before.width(), 50 + bottom}));
        EXPECT_DOUBLE_EQ(tab->frame().midY(), 25);
    }
    const auto& pages = *chooser->brushTypesCollectionView();
    EXPECT_EQ(pages.frame(), (gfx::Rect{0, top, before.width(), height - top - 50 - bottom}));

    const auto first = page(0);
    ASSERT_TRUE(first && first->brushes());
    auto& list = *first->brushesCollectionView();
    // The list fills its page exactly, so it also ends above the bar.
    EXPECT_EQ(list.convertRectToView(list.bounds(), root.get()), pages.frame());
    const int64_t last = static_cast<int64_t>(first->brushes()->size()) - 1;
    const auto attributes = list.layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(last));
    ASSERT_TRUE(attributes);
    // The content must reach past the last item, and the furthest scroll offset (content height
    // less bounds height) must not pass that item's top.
    EXPECT_GE(list.contentSize().height, attributes->frame.maxY());
    EXPECT_LE(list.contentSize().height - list.bounds().height(), attributes->frame.minY())
        << "scrolled to its end, the list shows its last brush";
}

TEST_P(PXMBrushViewControllerTest, ASwipeSelectsTheGroupOfThePageShown) {
    host->present(chooser);
    auto& pages = *chooser->brushTypesCollectionView();
    const gfx::Point centre = host->centreOf(pages);
    // Three leftward drags of 0.8 page width, in 8 steps each and each settled, move one page at a
    // time from page 0 to page 3.
    for (int i = 0; i < 3; ++i) {
        host->host().drag({centre.x + pageWidth() * 0.4, centre.y},
                          {centre.x - pageWidth() * 0.4, centre.y}, 8);
        host->settle();
    }
    EXPECT_EQ(pageShown(), 3);
    EXPECT_EQ(buttonsSelected(), (std::vector<bool>{false, false, false, true}));

    // Past the last page still means the last group.
    host->tap(*chooser->typeBtns()[0]);
    // 7.5 pages is beyond the last of the 4 pages. The callback is called directly because no
    // gesture ran.
    pages.setContentOffset({pageWidth() * 7.5, 0});
    chooser->scrollViewDidEndDecelerating(pages);
    // The group index is held at the last group instead of running past it.
    EXPECT_EQ(buttonsSelected(), (std::vector<bool>{false, false, false, true}));
}

TEST_P(PXMBrushViewControllerTest, ATapChoosesTheBrushReportsItAndCloses) {
    const auto& writings = state().writingBrushes();
    state().setCurrentBasedBrush(writings.front());
    host->present(chooser);
    auto shown = page(0);
    ASSERT_TRUE(shown);
    // Row 2 of the writings page has to be on screen to have a cell.
    auto cell = shown->brushesCollectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(2));
    ASSERT_TRUE(cell);
    host->tap(*cell);

    const auto chosen = writings[2];
    EXPECT_EQ(state().currentBasedBrush(), chosen);
    ASSERT_EQ(host->opener().selected.size(), 1u);
    EXPECT_EQ(host->opener().selected.front(), chosen);
    // Choosing clears the mark on the first writing brush, which was current, so exactly one
    // writing brush is marked.
    for (const auto& brush : writings)
        EXPECT_EQ(brush->selected(), brush == chosen) << *brush->name();
    EXPECT_FALSE(host->showsChooser());
}

TEST_P(PXMBrushViewControllerTest, CancelClosesWithoutAChoice) {
    const auto before = state().currentBasedBrush();
    host->present(chooser);
    // Triggers the Cancel item directly; the settle lets the dismissal finish before the checks.
    chooser->navigationItem().rightBarButtonItem()->trigger();
    host->settle();
    EXPECT_FALSE(host->showsChooser());
    EXPECT_TRUE(host->opener().selected.empty());
    EXPECT_EQ(state().currentBasedBrush(), before);
}

TEST_P(PXMBrushViewControllerTest, AnotherToolTypeHasOnePageOfItsBrushes) {
    // Set before presenting, in place of SetUp's 0, so the chooser is built for tool type 3.
    chooser->setToolType(3);
    const auto& tools = state().rulerTools();
    // The last tool is made current, so the tap on row 0 below visibly changes the slot.
    state().setCurrentAssistTool(tools.back());
    host->present(chooser);
    EXPECT_TRUE(chooser->typeBtns().empty());
    EXPECT_EQ(chooser->brushTypesCollectionView()->numberOfItemsInSection(0), 1);
    auto shown = page(0);
    ASSERT_TRUE(shown && shown->brushes());
    EXPECT_EQ(*shown->brushes(), state().brushesWithToolType(3));

    // No group bar: the page reaches down to the safe area.
    const double bottom = GetParam() ? 34 : 0;
    const auto& frame = chooser->brushTypesCollectionView()->frame();
    // The page ends at the view's height less the bottom inset.
    EXPECT_DOUBLE_EQ(frame.maxY(), chooser->view()->bounds().height() - bottom);

    host->tap(*shown->brushesCollectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(0)));
    EXPECT_EQ(state().currentAssistTool(), tools.front());
    ASSERT_EQ(host->opener().selected.size(), 1u);
    EXPECT_FALSE(host->showsChooser());
}

// Names the instances Pad and Phone instead of by their parameter values.
INSTANTIATE_TEST_SUITE_P(PadAndPhone, PXMBrushViewControllerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Phone" : "Pad"; });

} // namespace
