// The tool bar's own views: the dots, the tool button and the bar that
// hands touches to its buttons; and the view group.

#include "app/PXMoreDotsView.h"
#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "app/PXViewHolder.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// The opaque pixels of the middle row, counted as separate runs.
int runsAcrossMiddle(const gfx::Image& image) {
    int runs = 0;
    bool inside = false;
    const int y = image.pixelHeight() / 2;
    for (int x = 0; x < image.pixelWidth(); ++x) {
        const bool ink = pixelAt(image, x, y).a > 128;
        if (ink && !inside) ++runs;
        inside = ink;
    }
    return runs;
}

TEST(PXMoreDotsView, DrawsItsDotsInTheColourOfItsState) {
    auto dots = std::make_shared<PXMoreDotsView>(gfx::Rect{0, 0, 100, 10});
    EXPECT_EQ(dots->dotCount(), 3);
    ASSERT_TRUE(dots->displayIfNeeded());
    const gfx::Image& dark = *dots->contentImage();
    EXPECT_EQ(runsAcrossMiddle(dark), 3);
    // m = 35, r = 30 / 13: the first dot's centre at 35 + 2.5 r.
    const double r = 30.0 / 13;
    const int firstCentre = int(std::lround(35 + 2.5 * r));
    const Rgba unselected = pixelAt(dark, firstCentre, 5);
    EXPECT_NEAR(unselected.r, 0.18 * 255, 2);
    EXPECT_NEAR(unselected.b, 0.13 * 255, 2);
    // Nothing outside the middle strip.
    EXPECT_EQ(pixelAt(dark, 20, 5).a, 0);
    EXPECT_EQ(pixelAt(dark, 80, 5).a, 0);

    dots->setSelected(true);
    ASSERT_TRUE(dots->displayIfNeeded());
    const Rgba selected = pixelAt(*dots->contentImage(), firstCentre, 5);
    EXPECT_NEAR(selected.r, 0.95 * 255, 2);
    EXPECT_NEAR(selected.g, 0.28 * 255, 2);
}

TEST(PXMoreDotsView, OneDotOrNoneDrawsNothing) {
    for (int64_t count : {0, 1}) {
        auto dots = std::make_shared<PXMoreDotsView>(gfx::Rect{0, 0, 100, 10});
        dots->setDotCount(count);
        dots->displayIfNeeded();
        ASSERT_NE(dots->contentImage(), nullptr);
        EXPECT_EQ(runsAcrossMiddle(*dots->contentImage()), 0) << count;
    }
}

TEST(PXToolButton, PicturesSitUnderAStripOfDots) {
    auto button = PXToolButton::buttonWithType(ui::ButtonType::Custom);
    ASSERT_NE(button->dotsView(), nullptr);
    // The dots start selected and hidden.
    EXPECT_TRUE(button->dotsView()->selected());
    EXPECT_TRUE(button->dotsView()->isHidden());

    button->setFrame({20, 2, 58, 58});
    button->layoutIfNeeded();
    // d = 11.6, side = 46.4, x = 5.8.
    const gfx::Rect dots = button->dotsView()->frame();
    EXPECT_NEAR(dots.minX(), 5.8, 1e-5);
    EXPECT_NEAR(dots.minY(), 0, 1e-9);
    EXPECT_NEAR(dots.width(), 46.4, 1e-5);
    EXPECT_NEAR(dots.height(), 11.6 * 0.7, 1e-5);
    const gfx::Rect image = button->imageView()->frame();
    EXPECT_NEAR(image.minX(), 5.8, 1e-5);
    EXPECT_NEAR(image.minY(), 11.6, 1e-5);
    EXPECT_NEAR(image.width(), 46.4, 1e-5);
    EXPECT_NEAR(image.height(), 46.4, 1e-5);
    // The dots lie over everything else of the button.
    EXPECT_EQ(button->subviews().back(), button->dotsView());

    button->setIsMore(true);
    EXPECT_FALSE(button->dotsView()->isHidden());
    button->setSelected(false);
    EXPECT_FALSE(button->dotsView()->selected());
    button->setSelected(true);
    EXPECT_TRUE(button->dotsView()->selected());
    button->setIsMore(false);
    EXPECT_TRUE(button->dotsView()->isHidden());
}

class PXOverTouchViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = ui::View::create({0, 0, 400, 400});
        bar = std::make_shared<PXOverTouchView>(gfx::Rect{50, 200, 300, 100});
        root->addSubview(bar);
        // A button that reaches 30 points above the bar.
        button = PXToolButton::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({10, -30, 60, 60});
        bar->addSubview(button);
        bar->layoutIfNeeded();
        button->layoutIfNeeded();
    }
    std::shared_ptr<ui::View> root;
    std::shared_ptr<PXOverTouchView> bar;
    std::shared_ptr<PXToolButton> button;
};

TEST_F(PXOverTouchViewTest, ATouchOnAButtonReachesTheButtonItself) {
    // Over the button's picture: the button, not its image view.
    EXPECT_EQ(root->hitTest({90, 220}, nullptr), button);
    // Over the part of the button outside the bar.
    EXPECT_EQ(root->hitTest({90, 180}, nullptr), button);
    // Elsewhere on the bar: the bar.
    EXPECT_EQ(root->hitTest({300, 250}, nullptr), bar);
}

TEST_F(PXOverTouchViewTest, AHiddenBarTakesNothing) {
    bar->setHidden(true);
    EXPECT_EQ(bar->hitTest({40, 20}, nullptr), nullptr);
    EXPECT_EQ(bar->hitTest({40, -20}, nullptr), nullptr);
}

// ---- The view group ----

class PXViewHolderTest : public ::testing::Test {
protected:
    std::array<ui::ViewPtr, 3> views{ui::View::create(), ui::View::create(), ui::View::create()};
};

TEST_F(PXViewHolderTest, AlphaAndHiddenReachEveryMemberAndTheHolder) {
    auto holder = std::make_shared<PXViewHolder>();
    holder->addViews({views[0], views[1], views[2]});
    holder->setAlpha(0);
    EXPECT_EQ(holder->alpha(), 0);
    for (const auto& v : views)
        EXPECT_EQ(v->alpha(), 0);
    holder->setHidden(true);
    for (const auto& v : views)
        EXPECT_TRUE(v->isHidden());
}

TEST_F(PXViewHolderTest, EachListReceivesOnlyItsOwnProperties) {
    auto holder = std::make_shared<PXViewHolder>();
    holder->addAlphaViews({views[0]});
    holder->addCenterViews({views[1]});
    holder->addFrameViews({views[2]});
    holder->setHidden(true);
    holder->setCenter({7, 9});
    EXPECT_TRUE(views[0]->isHidden());
    EXPECT_EQ(views[0]->center(), (gfx::Point{0, 0}));
    EXPECT_FALSE(views[1]->isHidden());
    EXPECT_EQ(views[1]->center(), (gfx::Point{7, 9}));
    // A frame reaches the frame list whole, and no centre list by the way.
    holder->setFrame({10, 20, 30, 40});
    EXPECT_EQ(views[2]->frame(), (gfx::Rect{10, 20, 30, 40}));
    EXPECT_EQ(views[1]->center(), (gfx::Point{7, 9}));
    EXPECT_EQ(holder->frame(), (gfx::Rect{10, 20, 30, 40}));
}

TEST_F(PXViewHolderTest, AValueForAKeyReachesTheListOfThatKeyOnly) {
    auto holder = std::make_shared<PXViewHolder>();
    holder->addView(views[0]);
    holder->addAlphaViews({views[1]});
    holder->addFrameViews({views[2]});
    // "tag" reaches the holder and `views` only.
    EXPECT_TRUE(holder->setValueForKey(sys::Value(int64_t(7)), "tag"));
    EXPECT_EQ(holder->tag(), 7);
    EXPECT_EQ(views[0]->tag(), 7);
    EXPECT_EQ(views[1]->tag(), 0);
    EXPECT_EQ(views[2]->tag(), 0);
    // "hidden" reaches the alpha list as well, not the frame list.
    EXPECT_TRUE(holder->setValueForKey(sys::Value(true), "hidden"));
    EXPECT_TRUE(views[0]->isHidden());
    EXPECT_TRUE(views[1]->isHidden());
    EXPECT_FALSE(views[2]->isHidden());
    EXPECT_TRUE(holder->setValueForKey(sys::Value(0.25), "alpha"));
    EXPECT_EQ(views[1]->alpha(), 0.25);
    EXPECT_EQ(views[2]->alpha(), 1);
    // "frame" the frame list.
    EXPECT_TRUE(holder->setValueForKey(sys::Value(sys::Rect{{1, 2}, {3, 4}}), "frame"));
    EXPECT_EQ(views[2]->frame(), (gfx::Rect{1, 2, 3, 4}));
    EXPECT_EQ(views[1]->frame(), (gfx::Rect{}));
    // A key no view has, or a value of another kind, sets nothing.
    EXPECT_FALSE(holder->setValueForKey(sys::Value(1.0), "sparkle"));
    EXPECT_FALSE(holder->setValueForKey(sys::Value("wide"), "frame"));
    EXPECT_EQ(views[2]->frame(), (gfx::Rect{1, 2, 3, 4}));
}

TEST_F(PXViewHolderTest, AddingAndRemoving) {
    auto holder = std::make_shared<PXViewHolder>();
    // A null first view adds nothing; a later null ends the list.
    holder->addViews({nullptr, views[0]});
    EXPECT_TRUE(holder->views().empty());
    holder->addViews({views[0], nullptr, views[1]});
    EXPECT_EQ(holder->views().size(), 1u);
    // Twice in, once out: gone from every list.
    holder->addView(views[0]);
    holder->addAlphaViews({views[0]});
    EXPECT_EQ(holder->views().size(), 2u);
    holder->removeView(views[0]);
    EXPECT_TRUE(holder->views().empty());
    EXPECT_TRUE(holder->alphaViews().empty());
    // Removal from one list leaves the others.
    holder->addView(views[1]);
    holder->addTransformViews({views[1]});
    holder->removeTranformView(views[1]);
    EXPECT_TRUE(holder->transformViews().empty());
    EXPECT_TRUE(holder->containsView(views[1]));
    holder->removeView(nullptr);
    EXPECT_EQ(holder->views().size(), 1u);
    // The holder never puts its members on screen or takes them off.
    EXPECT_EQ(views[1]->superview(), nullptr);
}

} // namespace
