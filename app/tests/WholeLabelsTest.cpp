// Titles and button labels of the main screen and the choosers it opens
// read whole, on a pad and on a phone: a label whose text is wider than
// its view shrinks to fit or is given the room it needs.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CutLabels.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXMenuCell.h"

#include <algorithm>
#include <string>
#include <vector>

namespace apptest {
namespace {

// Every cut label of every window shown, laid out as for a frame.
std::string cutLabelsShown() {
    std::string cut;
    for (const auto& window : ui::Application::shared().windows()) {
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
        for (const auto& [name, profile] : layouts()) {
            SCOPED_TRACE(name);
            start(profile);
            check();
            TearDown();
        }
    }
    void settle() {
        host->advance(0.6);
        host->runUntilIdle();
    }
    std::shared_ptr<ui::ViewController> popoverContent() {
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
        ASSERT_FALSE(screen->moreMaskView->isHidden());
        EXPECT_EQ(cutLabelsShown(), "");
        // No row is drawn smaller than the others to fit.
        auto& menu = *screen->menuCollectionView;
        menu.layoutIfNeeded();
        ASSERT_EQ(menu.visibleCells().size(), screen->menuItems.size());
        std::vector<double> sizes;
        for (const auto& each : menu.visibleCells()) {
            auto cell = std::dynamic_pointer_cast<PXMenuCell>(each);
            ASSERT_NE(cell, nullptr);
            const auto& title = *cell->titleLabel();
            EXPECT_LE(gfx::measureText(title.text(), title.font()).width,
                      title.bounds().width() + 0.5)
                << title.text() << " shrinks below the others";
            sizes.push_back(title.font().pointSize());
        }
        EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()),
                  *std::max_element(sizes.begin(), sizes.end()));
    });
}

} // namespace
} // namespace apptest
