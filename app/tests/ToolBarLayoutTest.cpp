// Where the main screen puts its top buttons, its tool bar and its tips,
// on a pad, a phone and a small phone.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXMessageShower.h"
#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "app/PXViewHolder.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/PXSlider.h"

namespace apptest {
namespace {

// Builds the bar afresh, as the first layout does.
void rebuildBar(PXCanvasViewController& screen, gfx::Size size) {
    screen.btmView->removeFromSuperview();
    screen.btmView = nullptr;
    screen.initBottomBtns(size);
}

void expectRect(const gfx::Rect& actual, const gfx::Rect& expected, double tolerance = 1e-3) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

TEST_F(ToolBarScreenTest, PadLayout) {
    start(ui::DeviceProfile::pad());
    // Top row: 66-point buttons at y 0 with the portrait gap, 53.143.
    // Centred they would reach 842.857, under the layers panel shown from
    // 804, so the row ends at 804.
    const double xs[] = {142.286, 261.429, 380.571, 499.714, 618.857, 738.0};
    int k = 0;
    for (const auto& button : {screen->undoBtn, screen->redoBtn, screen->clearBtn,
                               screen->filterBtn, screen->layerBtn, screen->moreBtn}) {
        ASSERT_NE(button, nullptr);
        expectRect(button->frame(), {xs[k], 0, 66, 66}, 1e-3);
        EXPECT_TRUE(screen->alphaHolders->containsView(button));
        ++k;
    }

    // Once the installed painting's interface shows, the bar's top is at
    // 708; it was built at 710, two points lower.
    expectRect(screen->btmView->frame(), {268, 708, 488, 126});
    rebuildBar(*screen, {1024, 768});
    expectRect(screen->btmView->frame(), {268, 710, 488, 126});
    EXPECT_DOUBLE_EQ(screen->btmView->cornerRadius(), 29);
    k = 0;
    for (const auto& button : {screen->brushTool, screen->eraserTool, screen->smudgeTool,
                               screen->rulerTool, screen->shapeTool}) {
        ASSERT_NE(button, nullptr);
        expectRect(button->frame(), {20 + k * 78.0, 2, 58, 58});
        ++k;
    }
    // The colour well: slot six less 5 on every side, round.
    expectRect(screen->colorBtn->frame(), {20 + 5 * 78.0 + 5, 7, 48, 48});
    EXPECT_DOUBLE_EQ(screen->colorBtn->cornerRadius(), 24);
    EXPECT_TRUE(screen->brushTool->isSelected());
    EXPECT_FALSE(screen->eraserTool->isSelected());
    EXPECT_TRUE(screen->shapeTool->isMore());
    EXPECT_NE(screen->shapeTool->imageForState(ui::ControlStateNormal), nullptr);
    EXPECT_NE(screen->shapeTool->imageForState(ui::ControlStateNormal),
              screen->shapeTool->imageForState(ui::ControlStateSelected));

    // A later layout only moves the bar: two points higher, same size.
    screen->loadUIWithInterfaceSize({1024, 768});
    expectRect(screen->btmView->frame(), {268, 708, 488, 126});
    expectRect(screen->brushTool->frame(), {20, 2, 58, 58});

    // The fill-mode picker: 45-point buttons just above the bar, hidden.
    ASSERT_NE(screen->colorFillModeSelectView, nullptr);
    expectRect(screen->colorFillModeSelectView->frame(), {(1024 - 135) / 2.0, 661, 135, 45});
    EXPECT_TRUE(screen->colorFillModeSelectView->isHidden());
}

TEST_F(ToolBarScreenTest, PadLayoutInTheSmallestWindow) {
    ui::DeviceProfile profile = ui::DeviceProfile::pad();
    profile.size = {720, 660};
    start(profile);
    // The layers panel shows from 500. The portrait gap, 37.714, would put
    // the row's left end left of the window, so margin and gaps narrow
    // alike to (500 - 6 x 66) / 6 = 17.333, and the row ends at 500.
    const double xs[] = {17.333, 100.667, 184.0, 267.333, 350.667, 434.0};
    int k = 0;
    for (const auto& button : {screen->undoBtn, screen->redoBtn, screen->clearBtn,
                               screen->filterBtn, screen->layerBtn, screen->moreBtn})
        expectRect(button->frame(), {xs[k++], 0, 66, 66}, 1e-3);
    // The bar, 660 - 280 = 380 wide with 40-point buttons, would centre at
    // 170 and reach 550: it ends at 500 instead. Built at 620, shown at 618.
    expectRect(screen->btmView->frame(), {120, 618, 380, 108});
    expectRect(screen->colorBtn->frame(), {20 + 5 * 60.0 + 4, 6, 32, 32});
    // Made wider, the window has room: the bar is centred again, as is the
    // row, with its gap.
    host->resize({1280, 660});
    expectRect(screen->btmView->frame(), {450, 618, 380, 108});
    expectRect(screen->undoBtn->frame(), {347.714, 0, 66, 66}, 1e-3);
}

TEST_F(ToolBarScreenTest, PhoneLayout) {
    start(ui::DeviceProfile::phone());
    const double xs[] = {9, 70, 131, 192, 253, 314};
    int k = 0;
    for (const auto& button : {screen->undoBtn, screen->redoBtn, screen->clearBtn,
                               screen->filterBtn, screen->layerBtn, screen->moreBtn})
        expectRect(button->frame(), {xs[k++], 39, 52, 52});

    // Side inset 40, gap 10: the bar is 335 wide with 44.167-point buttons,
    // its top 34 above the foot less a button.
    rebuildBar(*screen, {375, 812});
    expectRect(screen->btmView->frame(), {20, 733.833, 335, 112.167});
    expectRect(screen->brushTool->frame(), {10, 2, 44.167, 44.167});
    // Slot six less 4 on every side.
    expectRect(screen->colorBtn->frame(), {284.833, 6, 36.167, 36.167});
    // The fill modes sit on the bar as the layout placed it.
    screen->loadUIWithInterfaceSize({375, 812});
    expectRect(screen->colorFillModeSelectView->frame(), {133.5, 693.833, 108, 36});
}

TEST_F(ToolBarScreenTest, SmallPhoneLayout) {
    start(smallPhone());
    // 48-point top buttons; the bar keeps 20 points at its sides.
    EXPECT_DOUBLE_EQ(screen->undoBtn->frame().width(), 48);
    EXPECT_DOUBLE_EQ(screen->undoBtn->frame().minY(), 15);
    EXPECT_DOUBLE_EQ(screen->btmView->frame().width(), 300);
    EXPECT_DOUBLE_EQ(screen->colorFillModeSelectView->frame().height(), 32);
}

// ---- Tips ----

struct TipCase {
    const char* device;
    ui::DeviceProfile profile;
    gfx::Size size;
    double radius;
};

class TipTest : public ToolBarScreenTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipTest, ATipIsCentredAndFadesOutInTwoSeconds) {
    const TipCase& tip = GetParam();
    start(tip.profile);
    screen->showTip("Layer was locked!");
    ASSERT_NE(screen->tipLabel, nullptr);
    const gfx::Rect bounds = screen->view()->bounds();
    expectRect(screen->tipLabel->frame(),
               {(bounds.width() - tip.size.width) / 2, (bounds.height() - tip.size.height) / 2,
                tip.size.width, tip.size.height});
    EXPECT_DOUBLE_EQ(screen->tipLabel->cornerRadius(), tip.radius);
    EXPECT_EQ(screen->tipLabel->text(), "Layer was locked!");
    EXPECT_FALSE(screen->tipLabel->isUserInteractionEnabled());
    EXPECT_EQ(screen->lastTip(), "Layer was locked!");

    host->advance(1.0);
    EXPECT_GT(screen->tipLabel->presentedAlpha(), 0.05);
    // A second tip during the fade starts at full opacity with a fresh fade.
    screen->showTip("Again");
    EXPECT_DOUBLE_EQ(screen->tipLabel->presentedAlpha(), 1);
    host->advance(1.5);
    EXPECT_GT(screen->tipLabel->presentedAlpha(), 0.05);
    host->advance(0.6);
    EXPECT_NEAR(screen->tipLabel->presentedAlpha(), 0, 1e-9);
    // The label stays for the next tip.
    EXPECT_NE(screen->tipLabel->superview(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Devices, TipTest,
                         ::testing::Values(TipCase{"pad", ui::DeviceProfile::pad(), {460, 200}, 38},
                                           TipCase{
                                               "phone", ui::DeviceProfile::phone(), {300, 160}, 30},
                                           TipCase{"smallPhone", smallPhone(), {260, 120}, 26}),
                         [](const auto& info) { return std::string(info.param.device); });

TEST_F(ToolBarScreenTest, TheSharedShowerShowsOverTheTopmostViewAndRemovesItsLabel) {
    start(ui::DeviceProfile::pad());
    PXMessageShower& shower = PXMessageShower::Shower();
    const auto host_view = shower.currentView();
    ASSERT_NE(host_view, nullptr);
    EXPECT_EQ(host_view, app->window->subviews().back());
    shower.showTip("Long press to create new path");
    auto label = shower.tipLabel();
    ASSERT_NE(label, nullptr);
    // Held by the window, over the view that was on top.
    EXPECT_EQ(label->superview(), app->window);
    EXPECT_EQ(app->window->subviews().back(), label);
    EXPECT_EQ(label->frame().size, (gfx::Size{460, 200}));
    host->advance(2.1);
    EXPECT_EQ(label->superview(), nullptr);
    // Nothing else holds it once it is off the screen.
    label.reset();
    EXPECT_EQ(shower.tipLabel(), nullptr);
}

TEST(PXMessageShower, WithoutAWindowItOnlyLogs) {
    ui::Application::shared().reset();
    EXPECT_EQ(PXMessageShower::Shower().currentView(), nullptr);
    PXMessageShower::Shower().showTip("nowhere");
    EXPECT_EQ(PXMessageShower::Shower().tipLabel(), nullptr);
}

TEST_F(ToolBarScreenTest, ThePadsAlternativeBarHoldsATextButtonAndBothSliders) {
    start(ui::DeviceProfile::pad());
    const auto oldBar = screen->btmView;
    screen->initIpadBottomBtns();
    ASSERT_NE(screen->btmView, oldBar);
    EXPECT_FALSE(oldBar->superview()) << "the new bar replaces the old";
    // 1024 x 768: the bar is 804 wide with 43.667-point buttons, 63.667
    // of it showing.
    expectRect(screen->btmView->frame(), {110, 704.333, 804, 127.333});
    EXPECT_NEAR(screen->btmView->cornerRadius(), 28.65, 1e-3);
    const double xs[] = {20, 83.667, 147.333, 211, 274.667};
    int k = 0;
    for (const ui::ViewPtr& button :
         {ui::ViewPtr(screen->brushTool), ui::ViewPtr(screen->eraserTool),
          ui::ViewPtr(screen->smudgeTool), ui::ViewPtr(screen->rulerTool),
          ui::ViewPtr(screen->textBtn)}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->superview(), screen->btmView);
        expectRect(button->frame(), {xs[k], 20, 43.667, 43.667});
        ++k;
    }
    // Slot six less 4 on every side.
    expectRect(screen->colorBtn->frame(), {342.333, 24, 35.667, 35.667});
    const auto assist = WDActiveState::sharedInstance().currentAssistTool();
    EXPECT_EQ(screen->rulerTool->tag(), assist ? assist->brushType() : 0);
    // The sliders right of the well, one above the other.
    ASSERT_NE(screen->brushSizeSlider, nullptr);
    EXPECT_EQ(screen->brushSizeSlider->superview(), screen->btmView);
    expectRect(screen->brushSizeSlider->frame(), {402, 16, 382, 17.833});
    expectRect(screen->brushAlphaSlider->frame(), {402, 39.833, 382, 17.833});
}

TEST_F(ToolBarScreenTest, ThePhonesAlternativeBarPutsTheTextButtonInTheFifthSlot) {
    start(ui::DeviceProfile::phone());
    screen->initIphoneBottomBtns();
    // 375 x 812: the bar is 355 wide with 47.5-point buttons, 59.5 of it
    // showing; the text button is the fifth.
    expectRect(screen->btmView->frame(), {10, 752.5, 355, 119});
    expectRect(screen->textBtn->frame(), {240, 12, 47.5, 47.5});
    EXPECT_TRUE(dynamic_cast<PXToolButton*>(screen->textBtn.get()));
    EXPECT_EQ(screen->colorBtn->superview(), screen->btmView);
    const auto& rulers = WDActiveState::sharedInstance().rulerTools();
    EXPECT_EQ(screen->rulerTool->tag(), rulers.empty() ? 0 : rulers.front()->brushType());
    EXPECT_EQ(screen->selectedBrush, WDActiveState::sharedInstance().brush());
    EXPECT_NE(screen->brushSliderView, nullptr) << "the slider panel stays as it is";
}

} // namespace
} // namespace apptest
