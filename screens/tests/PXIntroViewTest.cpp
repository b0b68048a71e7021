/*
 * Tests the intro screens from the smallest part up. The page-dot control is checked for its dot
 * positions and, by reading pixels of its drawn image, for its colours. PXIntroCell is checked for
 * its layout under a table of device profiles, for page dots that appear once a page count is
 * given, and for its close action. PXIntroView is checked for its default pages, pages built from
 * a dictionary, keeping the same page through window resizes, and its fades. Tests that change the
 * main screen's profile put the pad profile back in TearDown.
 */
#include "screens/PXIntroView.h"
#include "screens/PXIntroCell.h"
#include "screens/PXIntroControl.h"

#include "platform/gfx/Context.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ui::IndexPath;

// Four dots 16 apart are centred on x 150: the first is at 150 − 1.5 × 16 = 126, then 142, 158 and
// 174. All sit at half the 40-point height.
TEST(PXIntroControlTest, DotsStandSixteenApartAboutTheMiddle) {
    PXIntroControl dots({0, 0, 300, 40}, 4, 0);
    const auto centres = dots.dotCenters({300, 40});
    ASSERT_EQ(centres.size(), 4u);
    const double xs[] = {126, 142, 158, 174};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(centres[i].x, xs[i]);
        EXPECT_EQ(centres[i].y, 20);
    }
    // With zero dots or one dot, no centres are produced.
    for (int64_t count : {0, 1}) {
        dots.setCount(count);
        EXPECT_TRUE(dots.dotCenters({300, 40}).empty()) << count;
    }
}

TEST(PXIntroControlTest, TheCurrentPagesDotTakesTheSelectColour) {
    // Index 2 selects the third dot, at x 158, which is drawn red. The other dots, such as the one
    // at x 126, are green.
    auto dots = std::make_shared<PXIntroControl>(gfx::Rect{0, 0, 300, 40}, 4, 2);
    dots->setDotColor(ui::Colour{0, 1, 0, 1});
    dots->setSelectColor(ui::Colour{1, 0, 0, 1});
    ASSERT_TRUE(dots->displayIfNeeded());
    const gfx::Bitmap& bitmap = dots->contentImage()->bitmap();
    // Reads the first four bytes at a pixel of the drawn bitmap as an array so they compare in one
    // check.
    auto at = [&](int x, int y) {
        const uint8_t* p = bitmap.pixel(x, y);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(126, 20), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(158, 20), (std::array<int, 4>{255, 0, 0, 255}));
    // x 150 lies halfway between the dots at 142 and 158, where the pixel stays fully transparent.
    EXPECT_EQ(at(150, 20)[3], 0) << "nothing between the dots";
    // One page: nothing at all.
    dots->setCount(1);
    ASSERT_TRUE(dots->displayIfNeeded());
    EXPECT_EQ(dots->contentImage()->bitmap().pixel(126, 20)[3], 0);
}

class PXIntroCellTest : public ui::testing::LoopFixture {
protected:
    // Tests change the shared main screen's profile, so the pad profile is put back after each
    // one.
    void TearDown() override {
        ui::Screen::main().setProfile(ui::DeviceProfile::pad());
        LoopFixture::TearDown();
    }
};

class Closer : public PXIntroDelegate {
public:
    int closed = 0;
    void closeIntro() override { ++closed; }
};

TEST_F(PXIntroCellTest, TheCardFollowsTheDeviceClass) {
    struct Case {
        ui::DeviceProfile profile;
        gfx::Size screen;
        double hInset, vInset, close, titleHeight, titleFont, textFont;
    };
    ui::DeviceProfile phone = ui::DeviceProfile::phone();
    // One row per case: the vertical inset changes with height (phone at 560 high gets 90, at 667
    // high gets 100), and the horizontal inset changes with it even at the same width.
    const Case cases[] = {
        {ui::DeviceProfile::pad(), {1024, 768}, 100, 140, 70, 32, 30, 25},
        {phone, {320, 568}, 30, 50, 50, 26, 22, 17},
        {phone, {375, 560}, 36, 90, 60, 28, 25, 20},
        {phone, {375, 667}, 45, 100, 60, 28, 25, 20},
    };
    for (const Case& c : cases) {
        ui::DeviceProfile profile = c.profile;
        profile.size = c.screen;
        ui::Screen::main().setProfile(profile);
        auto cell = PXIntroCell::create({{0, 0}, c.screen});
        const gfx::Rect card = cell->card()->frame();
        // The card is inset symmetrically. On the pad, 1024 × 768 with insets 100 and 140 gives
        // {100, 140, 824, 488}.
        EXPECT_EQ(card, (gfx::Rect{c.hInset, c.vInset, c.screen.width - 2 * c.hInset,
                                   c.screen.height - 2 * c.vInset}));
        const double w = card.width(), h = card.height();
        // All other frames are relative to the card. With the pad's h of 488, the title starts at
        // y 358 and the intro text at 358 + 32 = 390. The close button is square and sits 5 in
        // from the top-right corner.
        EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect{10, 40, w - 20, h - 180}));
        EXPECT_EQ(cell->titleLabel()->frame(), (gfx::Rect{20, h - 130, w - 40, c.titleHeight}));
        EXPECT_EQ(cell->introLabel()->frame(),
                  (gfx::Rect{20, h - 130 + c.titleHeight, w - 40, 80}));
        EXPECT_EQ(cell->closeButton()->frame(), (gfx::Rect{w - c.close - 5, 0, c.close, c.close}));
        EXPECT_EQ(cell->titleLabel()->font().pointSize(), c.titleFont);
        EXPECT_EQ(cell->introLabel()->font().pointSize(), c.textFont);
    }
}

TEST_F(PXIntroCellTest, PageDotsComeWithTheFirstCountAndAreNotRedrawnForTheSame) {
    // A new cell has no page dots until a page count is set.
    auto cell = PXIntroCell::create({0, 0, 1024, 768});
    EXPECT_EQ(cell->dots(), nullptr);
    cell->setPageCount(4);
    ASSERT_NE(cell->dots(), nullptr);
    // The dots span the full width in a 40-high band whose top is 140 above the bottom.
    EXPECT_EQ(cell->dots()->frame(), (gfx::Rect{0, 768 - 140, 1024, 40}));
    EXPECT_EQ(cell->dots()->dotColor(), ui::Colour::white());
    EXPECT_EQ(cell->dots()->selectColor(), (ui::Colour{0.5, 0.68, 0.9, 1}));
    cell->setPageIndex(2);
    EXPECT_EQ(cell->dots()->index(), 2);
    cell->dots()->displayIfNeeded();
    // contentGeneration changes with each redraw. Setting the same count again neither marks the
    // dots for display nor redraws them, while a different count is applied.
    const auto drawn = cell->dots()->contentGeneration();
    cell->setPageCount(4);
    EXPECT_FALSE(cell->dots()->needsDisplay());
    cell->dots()->displayIfNeeded();
    EXPECT_EQ(cell->dots()->contentGeneration(), drawn);
    cell->setPageCount(2);
    EXPECT_EQ(cell->dots()->count(), 2);
}

TEST_F(PXIntroCellTest, TheCloseButtonAsksTheDelegateWhenThereIsOne) {
    auto cell = PXIntroCell::create({0, 0, 1024, 768});
    // This press comes before any delegate is set and must do nothing. The count of exactly one
    // after the second press shows it did not reach the delegate added later.
    cell->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto closer = std::make_shared<Closer>();
    cell->setDelegate(closer);
    cell->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(closer->closed, 1);
}

class PXIntroViewTest : public ui::testing::WindowFixture {
protected:
    // Lays out the windows and the collection view so the item's cell exists. The result is
    // nullptr when that item has no cell, and otherwise the cell is cast to PXIntroCell.
    std::shared_ptr<PXIntroCell> cellAt(const std::shared_ptr<PXIntroView>& pager, int64_t item) {
        layoutWindows();
        pager->collectionView()->layoutIfNeeded();
        return std::static_pointer_cast<PXIntroCell>(
            pager->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item)));
    }
};

TEST_F(PXIntroViewTest, TheDefaultPagerHasFourPagesOneScreenWide) {
    auto pager = PXIntroView::create(window->bounds());
    window->addSubview(pager);
    EXPECT_EQ(pager->backgroundColour(), ui::Colour::grey(0.1, 0.8));
    auto& list = *pager->collectionView();
    EXPECT_EQ(list.numberOfItemsInSection(0), 4);
    EXPECT_TRUE(list.isPagingEnabled());
    EXPECT_EQ(list.tag(), 0);
    auto first = cellAt(pager, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame(), window->bounds());
    EXPECT_EQ(first->titleLabel()->text(), sys::localized("Hide Ruler"));
    EXPECT_EQ(first->introLabel()->text(), sys::localized("Long press the ruler to hide it"));
    EXPECT_EQ(first->pageCount(), 4);
    EXPECT_EQ(first->pageIndex(), 0);
    // The pager is set as each cell's delegate, so a cell's close reaches it.
    EXPECT_EQ(first->delegate(), pager);

    // A swipe pages one width; there is no vertical scrolling.
    dragAlong({800, 400}, {500, 420}, 6);
    advance(1);
    EXPECT_EQ(list.contentOffset(), (gfx::Point{1024, 0}));
    EXPECT_EQ(list.contentSize().height, 768);
    EXPECT_EQ(cellAt(pager, 1)->pageIndex(), 1);
}

TEST_F(PXIntroViewTest, PagesFromADictionaryMayLackTitlesAndTexts) {
    // The page count follows the two image names. The extra third title is unused. The second page
    // gets title "Two" and no intro text, and its missing picture leaves no image.
    const sys::Dictionary pages{
        {PXIntroView::kIntroImageNames, sys::Array{"no_such_picture", "another_missing"}},
        {PXIntroView::kIntroTitles, sys::Array{"One", "Two", "Three"}}};
    auto pager = PXIntroView::create(window->bounds(), pages);
    window->addSubview(pager);
    EXPECT_EQ(pager->collectionView()->numberOfItemsInSection(0), 2);
    // The second page is scrolled into view so that its cell is laid out.
    pager->collectionView()->setContentOffset({1024, 0});
    auto second = cellAt(pager, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->titleLabel()->text(), "Two");
    EXPECT_EQ(second->introLabel()->text(), "");
    EXPECT_EQ(second->imageView()->image(), nullptr) << "a missing picture leaves none";
}

TEST_F(PXIntroViewTest, AResizedWindowGetsPagesOfItsNewSizeOnTheSamePage) {
    // The pager covers a screen that the window then narrows and deepens;
    // each page's close button must stay inside the window.
    auto screen = ui::View::create(window->bounds());
    // The screen view stretches with the window, so the pager laid on it is made to follow each
    // resize.
    screen->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    window->addSubview(screen);
    auto pager = PXIntroView::create(screen->bounds());
    screen->addSubview(pager);
    pager->collectionView()->setContentOffset({1024, 0});
    ASSERT_NE(cellAt(pager, 1), nullptr);
    // Each size is tried from the second page. The offset must equal one new page width, each cell
    // takes the new size, and the close button must lie within it.
    for (const gfx::Size size : {gfx::Size{800, 880}, gfx::Size{720, 660}, gfx::Size{1280, 900}}) {
        screen->setFrame({{0, 0}, size});
        EXPECT_EQ(pager->frame().size, size);
        auto second = cellAt(pager, 1);
        ASSERT_NE(second, nullptr) << size.width;
        EXPECT_EQ(pager->collectionView()->contentOffset().x, size.width) << "the same page";
        EXPECT_EQ(second->frame().size, size);
        const gfx::Rect close =
            second->closeButton()->convertRectToView(second->closeButton()->bounds(), screen.get());
        EXPECT_TRUE(gfx::Rect({0, 0}, size).contains(close))
            << size.width << " x " << size.height << ": the close button leaves the window";
    }
}

TEST_F(PXIntroViewTest, ShowFadesInAndClosingFadesOutAndRemoves) {
    auto pager = PXIntroView::create(window->bounds());
    window->addSubview(pager);
    // The model alpha is 1 at once, while the presented alpha is still below 1 at 0.1 s and
    // reaches 1 by 0.3 s.
    pager->show();
    EXPECT_EQ(pager->alpha(), 1);
    advance(0.1);
    EXPECT_LT(pager->presentedAlpha(), 1);
    advance(0.2);
    EXPECT_EQ(pager->presentedAlpha(), 1);

    auto first = cellAt(pager, 0);
    ASSERT_NE(first, nullptr);
    // Closing fades the pager out. It stays in the window at first, and after 0.3 s it is removed
    // and hidden.
    first->close();
    EXPECT_EQ(pager->superview(), window);
    advance(0.3);
    EXPECT_EQ(pager->superview(), nullptr);
    EXPECT_TRUE(pager->isHidden());
}

} // namespace
