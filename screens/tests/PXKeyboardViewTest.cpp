/*
 * Tests PXKeyboardView, a 44-point bar docked at the bottom of a pad window above a view that
 * counts the touches reaching it. The bar holds a colour swatch, a font label, a font list, a
 * colour list and a done button. Choices from either list go to a recording delegate, and the
 * counter behind shows when an open list takes a touch for itself. TextCell, a row of the font
 * list, is checked apart from the bar at the end.
 */
#include "screens/PXKeyboardView.h"
#include "screens/TextCell.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts done presses and keeps each chosen font name and colour in order.
class Recorder : public PXKeyboardDelegate {
public:
    int done = 0;
    std::vector<std::string> fonts;
    std::vector<ui::Colour> colours;
    void keyboardDone() override { ++done; }
    void keyboardDidSelectWithFontName(const std::string& name) override { fonts.push_back(name); }
    void keyboardDidSelectWithColor(const ui::Colour& colour) override {
        colours.push_back(colour);
    }
};

// Counts the touches that reach it.
class Behind : public ui::View {
public:
    using ui::View::View;
    int touches = 0;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { ++touches; }
};

// The bar docked at the bottom of a pad window, over a view that counts the
// touches reaching it.
class PXKeyboardViewTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        behind = std::make_shared<Behind>(window->bounds());
        window->addSubview(behind);
        // The bar spans the bottom 44 points of the 1024 × 768 window: y = 768 − 44 = 724.
        bar = PXKeyboardView::create({0, 768 - 44, 1024, 44});
        bar->setDelegate(recorder);
        window->addSubview(bar);
        layoutWindows();
    }
    gfx::Point centreOf(const ui::ViewPtr& view) {
        return view->convertRectToView(view->bounds(), nullptr).center();
    }
    // The window point of a row of a list's panel.
    gfx::Point rowOf(const std::shared_ptr<QvSelectView>& list, int64_t row) {
        layoutWindows();
        list->collectionView()->layoutIfNeeded();
        auto cell = list->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(row));
        EXPECT_NE(cell, nullptr);
        return cell ? centreOf(cell) : gfx::Point{};
    }

    std::shared_ptr<Behind> behind;
    std::shared_ptr<PXKeyboardView> bar;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(PXKeyboardViewTest, TheBarTakesTheFamiliesAndPaintColoursOnceAndLaysOutItsParts) {
    // Font names come from the system family list. There is one colour for each paint colour in
    // the shared active state.
    EXPECT_EQ(bar->fontNames(), gfx::Font::familyNames());
    EXPECT_EQ(bar->fontColors().size(), WDActiveState::sharedInstance().paintColorsArray().size());
    ASSERT_FALSE(bar->fontNames().empty());
    EXPECT_EQ(bar->fontLabel()->text(), bar->fontNames().front());
    EXPECT_EQ(bar->colorView()->frame(), (gfx::Rect{190, 5, 68, 34}));
    EXPECT_EQ(bar->fontLabel()->frame(), (gfx::Rect{30, 5, 120, 34}));
    EXPECT_EQ(bar->doneButton()->frame(), (gfx::Rect{954, 2, 60, 40}));
    EXPECT_EQ(bar->colorView()->backgroundColour(), ui::Colour::black());
    EXPECT_TRUE(bar->fontList()->isHidden());
    EXPECT_TRUE(bar->colorList()->isHidden());
    // The lists come after the swatch and label in subview order, and the done button is last.
    const std::vector<ui::ViewPtr> order{bar->colorView(), bar->fontLabel(), bar->fontList(),
                                         bar->colorList(), bar->doneButton()};
    EXPECT_EQ(bar->subviews(), order);
}

TEST_F(PXKeyboardViewTest, AFontChoiceMakesTheLabelReadTheFamilyInThatFamily) {
    tapAt(centreOf(bar->fontLabel()));
    ASSERT_FALSE(bar->fontList()->isHidden());
    // The panel stands just above the label.
    const gfx::Rect panel = bar->fontList()->selectView()->frame();
    EXPECT_EQ(panel.maxY(), bar->fontLabel()->frame().minY());
    EXPECT_EQ(panel.midX(), bar->fontLabel()->frame().midX());

    ASSERT_GE(bar->fontNames().size(), 2u);
    tapAt(rowOf(bar->fontList(), 1));
    ASSERT_EQ(recorder->fonts, std::vector<std::string>{bar->fontNames()[1]});
    EXPECT_TRUE(bar->fontList()->isHidden()) << "a choice closes the list";
    EXPECT_EQ(bar->fontLabel()->text(), bar->fontNames()[1]);
    // After a choice, the label is drawn in the chosen family at 14 points.
    EXPECT_EQ(bar->fontLabel()->font(), gfx::Font::named(bar->fontNames()[1], 14));
    // Touches on the open list go no further than the bar.
    EXPECT_EQ(behind->touches, 0);

    // Reopened, the list shows the last choice highlighted.
    tapAt(centreOf(bar->fontLabel()));
    bar->fontList()->collectionView()->layoutIfNeeded();
    auto chosen =
        bar->fontList()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(1));
    ASSERT_NE(chosen, nullptr);
    // The last chosen row is shown with this highlight background when the list reopens.
    EXPECT_EQ(chosen->contentView()->backgroundColour(), (ui::Colour{0.4, 0.5, 0.9, 1}));
    // A second tap on the label closes it.
    tapAt(centreOf(bar->fontLabel()));
    EXPECT_TRUE(bar->fontList()->isHidden());
}

TEST_F(PXKeyboardViewTest, AColourChoiceShowsOnTheSwatchAndGoesToTheDelegate) {
    ASSERT_GE(bar->fontColors().size(), 2u);
    tapAt(centreOf(bar->colorView()));
    ASSERT_FALSE(bar->colorList()->isHidden());
    tapAt(rowOf(bar->colorList(), 1));
    ASSERT_EQ(recorder->colours.size(), 1u);
    EXPECT_EQ(recorder->colours[0], bar->fontColors()[1]);
    EXPECT_EQ(bar->colorView()->backgroundColour(), bar->fontColors()[1]);
}

TEST_F(PXKeyboardViewTest, BothListsOpenTogetherAndATouchElsewhereClosesBothAndStops) {
    tapAt(centreOf(bar->fontLabel()));
    tapAt(centreOf(bar->colorView()));
    EXPECT_FALSE(bar->fontList()->isHidden());
    EXPECT_FALSE(bar->colorList()->isHidden());
    // With a list open, a touch anywhere else closes both lists and is consumed.
    tapAt({700, 200});
    EXPECT_TRUE(bar->fontList()->isHidden());
    EXPECT_TRUE(bar->colorList()->isHidden());
    EXPECT_EQ(behind->touches, 0) << "the touch went no further than the bar";
    // With both closed, touches elsewhere reach what lies behind again.
    tapAt({700, 200});
    EXPECT_EQ(behind->touches, 1);
}

TEST_F(PXKeyboardViewTest, DoneClosesTheListsAndTellsTheDelegate) {
    tapAt(centreOf(bar->fontLabel()));
    tapAt(centreOf(bar->doneButton()));
    EXPECT_EQ(recorder->done, 1);
    EXPECT_TRUE(bar->fontList()->isHidden());
    tapAt(centreOf(bar->colorView()));
    // willDismiss also closes any open list.
    bar->willDismiss();
    EXPECT_TRUE(bar->colorList()->isHidden());
}

TEST(TextCellTest, ARowShowsTheFamilyInItselfAfterASample) {
    auto cell = TextCell::create({0, 0, 160, 30});
    EXPECT_EQ(cell->textAlignment(), 1);
    // The label is inset 2 on each side: 160 − 4 = 156 and 30 − 4 = 26.
    EXPECT_EQ(cell->label()->frame(), (gfx::Rect{2, 2, 156, 26}));
    cell->setFontName("DejaVu Serif");
    cell->setText("DejaVu Serif");
    // The label shows a fixed sample prefix followed by the text, drawn in the named family at 15
    // points.
    EXPECT_EQ(cell->label()->text(), "Font字体:DejaVu Serif");
    EXPECT_EQ(cell->label()->font(), gfx::Font::named("DejaVu Serif", 15));
    // The colour view exists only after a text colour is set. Its frame is inset 16 horizontally
    // and 3 vertically, giving 160 − 32 = 128 by 30 − 6 = 24.
    EXPECT_EQ(cell->colorView(), nullptr);
    cell->setTextColor(ui::Colour{0, 0, 1, 1});
    ASSERT_NE(cell->colorView(), nullptr);
    EXPECT_EQ(cell->colorView()->frame(), (gfx::Rect{16, 3, 128, 24}));
    EXPECT_EQ(cell->colorView()->backgroundColour(), (ui::Colour{0, 0, 1, 1}));
}

} // namespace
