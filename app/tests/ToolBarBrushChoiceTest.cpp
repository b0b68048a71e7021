// Tool button taps, the brush choosers they open and the brush choice that
// every pick ends in.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXMoreDotsView.h"
#include "app/PXToolButton.h"
#include "app/PXViewHolder.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushChooserOwner.h"
#include "brushlib/PXBrushToolCell.h"
#include "brushlib/PXBrushesViewController.h"
#include "brushlib/PXMBrushViewController.h"
#include "canvas/WDTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"

namespace apptest {
namespace {

std::shared_ptr<PXMBrushViewController>
brushChooserIn(const std::shared_ptr<ui::ViewController>& shown) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<PXMBrushViewController>(navigation->viewControllers()[0]);
}

class BrushChoiceTest : public ToolBarScreenTest {
protected:
    void TearDown() override {
        // The active state outlives the screen: leave it on a painting brush.
        WDActiveState& state = WDActiveState::sharedInstance();
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        ToolBarScreenTest::TearDown();
    }
};

TEST_F(BrushChoiceTest, PadTapOnTheSelectedBrushButtonOpensTheChooserAndAPickRetagsIt) {
    start(ui::DeviceProfile::pad());
    WDActiveState& state = WDActiveState::sharedInstance();
    ASSERT_GT(state.brushesTools().size(), 1u);
    ASSERT_TRUE(screen->brushTool->isSelected());
    EXPECT_FALSE(screen->popoverVisible());

    tapOn(screen->brushTool);
    ASSERT_TRUE(screen->popoverVisible());
    EXPECT_TRUE(screen->shouldDismissPopoverForClassController<PXMBrushViewController>(true));
    EXPECT_FALSE(screen->shouldDismissPopoverForClassController<PXBrushesViewController>(true));
    auto chooser = brushChooserIn(screen->popoverController->contentViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->toolTitle(), "Select Brush");
    EXPECT_EQ(chooser->toolType(), 0);

    // A tap on a brush of the chooser's first page picks it; the chooser
    // closes its popover, and the screen forgets it.
    host->advance(0.5);
    // Laid out as for a frame; the chooser opens on the current brush's
    // group.
    ASSERT_TRUE(host->renderFrame().ok());
    std::shared_ptr<PXBrushToolCell> page;
    for (int64_t group = 0; group < 4 && !page; ++group)
        page = chooser->pageAtIndex(group);
    ASSERT_TRUE(page && page->brushes());
    ASSERT_GT(page->brushes()->size(), 2u);
    const auto picked = (*page->brushes())[2];
    ASSERT_NE(picked->brushType(), screen->brushTool->tag());
    auto cell = page->brushesCollectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(2));
    ASSERT_NE(cell, nullptr);
    tapOn(cell);
    EXPECT_EQ(state.currentBasedBrush(), picked);
    EXPECT_EQ(screen->brushTool->tag(), picked->brushType());
    EXPECT_TRUE(screen->brushTool->isSelected());
    EXPECT_EQ(screen->selectedBrush, picked);
    EXPECT_EQ(state.brush(), picked);
    EXPECT_EQ(state.activeTool(), state.tools()[0]);
    EXPECT_FALSE(screen->popoverVisible());
    EXPECT_FALSE(screen->shouldDismissPopoverForClassController<PXMBrushViewController>(true));
}

TEST_F(BrushChoiceTest, PadTapOnAnUnselectedButtonGoesBackToItsBrush) {
    start(ui::DeviceProfile::pad());
    WDActiveState& state = WDActiveState::sharedInstance();
    ASSERT_FALSE(state.eraserTools().empty());
    tapOn(screen->eraserTool);
    EXPECT_FALSE(screen->popoverVisible());
    EXPECT_TRUE(screen->eraserTool->isSelected());
    EXPECT_FALSE(screen->brushTool->isSelected());
    EXPECT_EQ(state.brush()->toolType(), 1);
    EXPECT_EQ(state.activeTool(), state.tools()[1]);

    const int64_t brushType = screen->brushTool->tag();
    tapOn(screen->brushTool);
    EXPECT_FALSE(screen->popoverVisible());
    EXPECT_TRUE(screen->brushTool->isSelected());
    EXPECT_FALSE(screen->eraserTool->isSelected());
    EXPECT_EQ(state.brush()->brushType(), brushType);
}

TEST_F(BrushChoiceTest, PhoneFirstTapShowsTheSlidersAndTheSecondPresentsTheChooser) {
    start(ui::DeviceProfile::phone());
    screen->setIsShowSlider(false);
    ASSERT_TRUE(screen->brushTool->isSelected());

    tapOn(screen->brushTool);
    EXPECT_TRUE(screen->isShowSlider());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(screen->brushTool->isSelected());

    host->advance(1.0); // well apart: not a double tap
    tapOn(screen->brushTool);
    host->advance(1.0);
    // Full screen, never in a popover, on a phone.
    EXPECT_FALSE(screen->popoverVisible());
    auto presented = screen->navigationController()->presentedViewController();
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    auto chooser = brushChooserIn(presented);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->toolTitle(), "Select Brush");
    presented->dismissViewControllerAnimated(false);
    host->advance(1.0);
}

TEST_F(BrushChoiceTest, AnEraserOnAClearLayerWarnsAndStillTakesOver) {
    start(ui::DeviceProfile::pad());
    // The new painting of the start-up has nothing on its layer yet.
    ASSERT_NE(screen->painting()->activeLayer(), nullptr);
    ASSERT_TRUE(screen->painting()->activeLayer()->isClear());
    WDActiveState& state = WDActiveState::sharedInstance();
    ASSERT_FALSE(state.eraserTools().empty());

    // A painting brush on the clear layer says nothing.
    screen->didSelectBrush(state.brushesTools().front());
    EXPECT_NE(screen->lastTip(), "Layer was clean, operation may not work.");

    screen->didSelectBrush(state.eraserTools().front());
    EXPECT_EQ(screen->lastTip(), "Layer was clean, operation may not work.");
    ASSERT_NE(screen->tipLabel, nullptr);
    EXPECT_EQ(screen->tipLabel->text(), "Layer was clean, operation may not work.");
    EXPECT_EQ(state.activeTool(), state.tools()[1]);
    EXPECT_TRUE(screen->eraserTool->isSelected());
}

TEST_F(BrushChoiceTest, TheFillBrushShowsItsModesAndAnyOtherHidesThem) {
    start(ui::DeviceProfile::pad());
    WDActiveState& state = WDActiveState::sharedInstance();
    auto fill = state.brushWithType(2002);
    ASSERT_NE(fill, nullptr);
    screen->didSelectBrush(fill);
    EXPECT_FALSE(screen->colorFillModeSelectView->isHidden());
    EXPECT_TRUE(screen->alphaHolders->containsView(screen->colorFillModeSelectView));
    // Shown twice, held once.
    screen->showColorFillModes();
    EXPECT_EQ(std::count(screen->alphaHolders->views().begin(), screen->alphaHolders->views().end(),
                         screen->colorFillModeSelectView),
              1);

    // A mode tap marks that mode alone and stores it.
    const auto& modes = screen->colorFillModeSelectView->subviews();
    ASSERT_EQ(modes.size(), 3u);
    tapOn(modes[2]);
    EXPECT_EQ(state.colorFillType(), 2);
    EXPECT_TRUE(std::static_pointer_cast<ui::Control>(modes[2])->isSelected());
    EXPECT_FALSE(std::static_pointer_cast<ui::Control>(modes[0])->isSelected());
    EXPECT_FALSE(screen->colorFillModeSelectView->isHidden());

    screen->didSelectBrush(state.brushesTools().front());
    EXPECT_TRUE(screen->colorFillModeSelectView->isHidden());
    EXPECT_FALSE(screen->alphaHolders->containsView(screen->colorFillModeSelectView));
    state.setColorFillType(0);
}

TEST_F(BrushChoiceTest, TheRulerPutsUpItsGuideWithoutChangingTheBrush) {
    start(ui::DeviceProfile::pad());
    WDActiveState& state = WDActiveState::sharedInstance();
    auto ruler = state.brushWithType(2080);
    ASSERT_NE(ruler, nullptr);
    const auto brushBefore = state.brush();
    const auto toolBefore = state.activeTool();
    screen->didSelectBrush(ruler);
    EXPECT_EQ(screen->rulerTool->tag(), 2080);
    EXPECT_TRUE(screen->rulerTool->isSelected());
    EXPECT_EQ(state.brush(), brushBefore);
    EXPECT_EQ(state.activeTool(), toolBefore);

    // "No assist tool" while a painting brush is current: the button goes
    // off.
    auto none = std::make_shared<WDBrush>();
    none->setToolType(3);
    none->setBrushType(-1);
    screen->didSelectBrush(none);
    EXPECT_FALSE(screen->rulerTool->isSelected());
}

TEST_F(BrushChoiceTest, TheAssistButtonOpensItsChooserInsteadOfReopeningTheGradient) {
    start(ui::DeviceProfile::pad());
    WDActiveState& state = WDActiveState::sharedInstance();
    ASSERT_NE(state.brushWithType(2083), nullptr);
    ASSERT_FALSE(screen->rulerTool->isSelected());
    screen->rulerTool->setTag(2083);
    tapOn(screen->rulerTool);
    ASSERT_TRUE(screen->popoverVisible());
    auto list = shownBrushList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toolTitle(), "Select Assistive Tool");
    EXPECT_EQ(list->toolType(), 3);
    EXPECT_EQ(list->currentBrush(), state.currentAssistTool());
    // A tap outside closes the popover, reaches nothing beneath, and the
    // screen forgets it.
    tapOn(screen->brushTool);
    EXPECT_FALSE(screen->popoverVisible());
    EXPECT_FALSE(screen->shouldDismissPopoverForClassController<PXBrushesViewController>(true));
    // Opening another chooser replaces the one shown.
    screen->showRulers();
    screen->showBrushes(screen->brushTool);
    host->advance(0.5);
    EXPECT_TRUE(screen->shouldDismissPopoverForClassController<PXMBrushViewController>(true));
    EXPECT_FALSE(screen->shouldDismissPopoverForClassController<PXBrushesViewController>(true));
}

// With the bucket in use its button stays on, dots and all, also when the
// bucket is picked again while in use (which changes no brush), so that a
// tap on the button's picture or on its dots opens the tool list, and the
// next tap, on a row, picks that row's tool instead of filling the painting.
TEST_F(BrushChoiceTest, WithTheBucketInUseItsButtonOpensTheToolList) {
    start(ui::DeviceProfile::pad());
    WDActiveState& state = WDActiveState::sharedInstance();
    const auto layer = screen->painting()->activeLayer();
    const auto before = layer->imageData();
    ASSERT_NE(before, nullptr);
    for (const bool onDots : {false, true}) {
        SCOPED_TRACE(onDots ? "a tap on the dots" : "a tap on the picture");
        tapAssistToolRow(2002);
        tapAssistToolRow(2002);
        ASSERT_EQ(state.brush()->brushType(), 2002);
        EXPECT_FALSE(screen->popoverVisible());
        EXPECT_EQ(screen->rulerTool->tag(), 2002);
        EXPECT_TRUE(screen->rulerTool->isSelected());
        ASSERT_TRUE(screen->rulerTool->isMore());
        EXPECT_TRUE(screen->rulerTool->dotsView()->selected());

        tapOn(onDots ? std::static_pointer_cast<ui::View>(screen->rulerTool->dotsView())
                     : screen->rulerTool);
        ASSERT_TRUE(screen->popoverVisible()) << "the tool list did not open";
        auto list = shownBrushList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->toolTitle(), "Select Assistive Tool");
        EXPECT_EQ(list->currentBrush(), state.currentAssistTool());
        tapShownAssistToolRow(2080);
        EXPECT_FALSE(screen->popoverVisible());
        EXPECT_EQ(screen->rulerTool->tag(), 2080);
        EXPECT_EQ(*layer->imageData(), *before) << "a tap meant for the list filled the painting";
    }
}

TEST_F(BrushChoiceTest, NothingAndUnknownToolTypesChangeNothing) {
    start(ui::DeviceProfile::pad());
    const auto before = screen->selectedBrush;
    screen->didSelectBrush(nullptr);
    auto odd = std::make_shared<WDBrush>();
    odd->setToolType(9);
    screen->didSelectBrush(odd);
    EXPECT_EQ(screen->selectedBrush, before);
    EXPECT_TRUE(screen->brushTool->isSelected());
}

} // namespace
} // namespace apptest
