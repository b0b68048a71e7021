// Titles and button labels of the main screen and the choosers it opens
// read whole, on a pad and on a phone: a label whose text is wider than
// its view shrinks to fit or is given the room it needs.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CutLabels.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXMenuCell.h"
#include "screens/PXPaintingSizeSelectController.h"
#include "screens/PXSwitchButton.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {
namespace {

// Every cut label of every window shown, laid out as for a frame.
std::string cutLabelsShown() {
    // Each cut label's text goes in quotes followed by a space, so an empty string means no window
    // shows a cut label, and a failure names every cut one.
    std::string cut;
    for (const auto& window : ui::Application::shared().windows()) {
        // Layout runs first, so pending size changes count before the labels are measured.
        window->layoutIfNeeded();
        for (const std::string& text : ui::cutLabelTexts(*window))
            cut += "\"" + text + "\" ";
    }
    return cut;
}

class WholeLabelsTest : public ToolBarScreenTest {
protected:
    // The layouts a person meets: the pad the window runs as, and phones.
    static std::vector<std::pair<const char*, ui::DeviceProfile>> layouts() {
        return {{"pad", ui::DeviceProfile::pad()},
                {"phone", ui::DeviceProfile::phone()},
                {"small phone", smallPhone()}};
    }
    // Runs the check on a fresh start of each layout.
    template <typename Check> void onEachLayout(Check check) {
        // Each layout gets its own start, and TearDown runs right after its check, so the next
        // start begins from nothing; layout_ keeps the name for keepFrame's file names.
        for (const auto& [name, profile] : layouts()) {
            // A failure inside the check then names the layout it happened on.
            SCOPED_TRACE(name);
            layout_ = name;
            start(profile);
            check();
            TearDown();
        }
    }
    std::string layout_;
    void settle() {
        // Moves the host clock on by 0.6 and then runs the queued work, so what a tap or a show
        // started has finished before labels are read.
        host->advance(0.6);
        host->runUntilIdle();
    }
    // PENTIMO_LABEL_PNG=folder keeps the frame there, to look at.
    void keepFrame(const std::string& name) {
        const char* folder = std::getenv("PENTIMO_LABEL_PNG");
        // With the variable unset, nothing is rendered or written.
        if (!folder) return;
        auto shown = host->renderFrame();
        if (!shown) return;
        // Nothing is written when the frame cannot be rendered or encoded.
        if (auto png = (*shown)->encodePNG())
            std::ofstream(std::filesystem::path(folder) / (name + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
    std::shared_ptr<ui::ViewController> popoverContent() {
        // A chooser in a popover is found through the popover controller; otherwise it is whatever
        // the root view controller presents, or null without a root.
        if (screen->popoverController) return screen->popoverController->contentViewController();
        auto root = app->window->rootViewController();
        return root ? root->presentedViewController() : nullptr;
    }
};

TEST_F(WholeLabelsTest, TheMainScreenReadsWhole) {
    onEachLayout([&] { EXPECT_EQ(cutLabelsShown(), ""); });
}

TEST_F(WholeLabelsTest, TheBrushChooserTitleAndEveryGroupTabReadWhole) {
    onEachLayout([&] {
        screen->showBrushes(screen->brushTool);
        settle();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(popoverContent());
        ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
        auto chooser =
            std::dynamic_pointer_cast<PXMBrushViewController>(navigation->viewControllers()[0]);
        ASSERT_NE(chooser, nullptr);
        // Exactly four group tabs are expected. Each is tapped in turn so every group's labels are
        // checked.
        ASSERT_EQ(chooser->typeBtns().size(), 4u);
        for (const auto& tab : chooser->typeBtns()) {
            tapOn(tab);
            SCOPED_TRACE(tab->currentTitle().value_or(""));
            EXPECT_EQ(cutLabelsShown(), "");
        }
    });
}

TEST_F(WholeLabelsTest, TheSmudgeAndAssistChooserTitlesReadWhole) {
    onEachLayout([&] {
        screen->showSmudges();
        settle();
        ASSERT_NE(popoverContent(), nullptr);
        EXPECT_EQ(cutLabelsShown(), "") << "smudge chooser";
        screen->hidePopovers();
        settle();
        screen->showRulers();
        settle();
        ASSERT_NE(popoverContent(), nullptr);
        EXPECT_EQ(cutLabelsShown(), "") << "assist chooser";
    });
}

TEST_F(WholeLabelsTest, TheMoreMenuRowsReadWholeAtOneSize) {
    onEachLayout([&] {
        tapOn(screen->moreBtn);
        settle();
        // The mask shows only while the more menu is open.
        ASSERT_FALSE(screen->moreMaskView->isHidden());
        EXPECT_EQ(cutLabelsShown(), "");
        // No row is drawn smaller than the others to fit.
        auto& menu = *screen->menuCollectionView;
        menu.layoutIfNeeded();
        // Every menu item must be visible at once, so the loop over visible cells covers all rows.
        ASSERT_EQ(menu.visibleCells().size(), screen->menuItems.size());
        std::vector<double> sizes;
        for (const auto& each : menu.visibleCells()) {
            auto cell = std::dynamic_pointer_cast<PXMenuCell>(each);
            ASSERT_NE(cell, nullptr);
            const auto& title = *cell->titleLabel();
            // The title's natural width must fit its bounds, with half a point allowed for
            // rounding. A title that fits only because its font shrank fails here.
            EXPECT_LE(gfx::measureText(title.text(), title.font()).width,
                      title.bounds().width() + 0.5)
                << title.text() << " shrinks below the others";
            sizes.push_back(title.font().pointSize());
        }
        // All rows share one point size: the smallest equals the largest.
        EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()),
                  *std::max_element(sizes.begin(), sizes.end()));
    });
}

TEST_F(WholeLabelsTest, TheSizeChooserReadsWholeAfterEitherOrientationIsChosen) {
    onEachLayout([&] {
        screen->showPaintingSizesSelectMenu();
        settle();
        auto chooser = std::dynamic_pointer_cast<PXPaintingSizeSelectController>(
            app->window->rootViewController()->presentedViewController());
        ASSERT_NE(chooser, nullptr);
        keepFrame("sizes-" + layout_);
        EXPECT_EQ(cutLabelsShown(), "") << "as it opens";
        // A portrait size from the list, then a landscape one, then each
        // option of the switch tapped by hand.
        const auto& sizes = chooser->paintingSizes();
        for (size_t row = 0; row < sizes.size(); ++row) {
            const int64_t w = sizes[row].get("width").int64Value().value_or(0);
            const int64_t h = sizes[row].get("height").int64Value().value_or(0);
            // Square sizes are skipped, since only portrait and landscape rows matter. A row
            // without width and height reads as 0 by 0 and is skipped too.
            if (w == h) continue;
            chooser->chooseRow(int64_t(row));
            settle();
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(cutLabelsShown(), "");
        }
        auto& options = *chooser->landscapePortraitButton;
        options.layoutIfNeeded();
        // Options 1, 0, 1 switch the orientation both ways and end on the second option.
        for (int64_t index : {1, 0, 1}) {
            // The switch's first subview is taken as its option list. It is looked up again on
            // each pass after the tap.
            const auto list = std::dynamic_pointer_cast<ui::CollectionView>(options.subviews()[0]);
            ASSERT_NE(list, nullptr);
            list->layoutIfNeeded();
            const auto cell = list->cellForItemAtIndexPath(ui::IndexPath::forItem(index));
            ASSERT_NE(cell, nullptr);
            tapOn(cell);
            settle();
            SCOPED_TRACE("option " + std::to_string(index));
            keepFrame("sizes-" + layout_ + "-option" + std::to_string(index));
            EXPECT_EQ(options.selectIndex(), index);
            EXPECT_EQ(cutLabelsShown(), "");
            // Nor does the screen's edge cut an option.
            const gfx::Rect shown = options.convertRectToView(options.bounds(), nullptr);
            EXPECT_LE(shown.maxX(), chooser->view()->bounds().width() + 0.5);
        }
        // Cancel closes the chooser before TearDown runs for this layout.
        chooser->clickCancelBtn();
        settle();
    });
}

} // namespace
} // namespace apptest
