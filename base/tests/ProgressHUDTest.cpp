#include "base/ProgressHUD.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressHUDTest, ShowOnAViewThenHideTheLastOrAll) {
    auto view = ui::View::create({0, 0, 400, 300});
    EXPECT_FALSE(ProgressHUD::hideHUDForView(view, false));
    EXPECT_FALSE(ProgressHUD::hideHUDForView(nullptr, false));

    auto first = ProgressHUD::showHUDAddedTo(view, false);
    auto second = ProgressHUD::showHUDAddedTo(view, false);
    EXPECT_EQ(first->superview(), view);
    EXPECT_EQ(first->frame(), view->bounds());
    EXPECT_EQ(first->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_EQ(first->alpha(), 1);
    EXPECT_EQ(ProgressHUD::allHUDsForView(view),
              (std::vector<std::shared_ptr<ProgressHUD>>{first, second}));

    EXPECT_TRUE(ProgressHUD::hideHUDForView(view, false));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(first->superview(), view);

    ProgressHUD::showHUDAddedTo(view, false);
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(view, false), 2u);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(view).empty());
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(view, false), 0u);
}

TEST(ProgressHUDTest, AHUDOnItsWayOutIsNotHiddenTwice) {
    auto view = ui::View::create({0, 0, 400, 300});
    auto lower = ProgressHUD::showHUDAddedTo(view, false);
    auto upper = ProgressHUD::showHUDAddedTo(view, false);
    // Fading out: still a subview for a moment, but no longer counted.
    upper->hide(true);
    EXPECT_EQ(upper->superview(), view);
    EXPECT_EQ(ProgressHUD::allHUDsForView(view),
              (std::vector<std::shared_ptr<ProgressHUD>>{lower}));
    EXPECT_TRUE(ProgressHUD::hideHUDForView(view, false));
    EXPECT_EQ(lower->superview(), nullptr);
}

// While it shows, the panel stays over views its view gains meanwhile; once
// it goes, later views go on top again, and showing it again brings it back
// over them.
TEST(ProgressHUDTest, APanelThatShowsStaysOverViewsAddedMeanwhile) {
    auto view = ui::View::create({0, 0, 400, 300});
    auto hud = ProgressHUD::showHUDAddedTo(view, false);
    EXPECT_TRUE(hud->staysInFront());
    auto panel = ui::View::create({0, 0, 100, 100});
    view->addSubview(panel);
    auto raised = ui::View::create({0, 0, 10, 10});
    view->addSubview(raised);
    view->bringSubviewToFront(raised);
    EXPECT_EQ(view->subviews().back(), hud);

    // A tip shown meanwhile still goes over the panel.
    auto tip = ui::View::create({0, 0, 50, 20});
    view->addSubview(tip);
    tip->setStaysInFront(true);
    EXPECT_EQ(view->subviews().back(), tip);
    tip->setStaysInFront(false);
    tip->removeFromSuperview();

    hud->hide(true); // fading out
    EXPECT_FALSE(hud->staysInFront());
    auto later = ui::View::create({0, 0, 10, 10});
    view->addSubview(later);
    EXPECT_EQ(view->subviews().back(), later);

    hud->show(false);
    EXPECT_TRUE(hud->staysInFront());
    EXPECT_EQ(view->subviews().back(), hud);
    hud->hide(false);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_FALSE(hud->staysInFront());
}

} // namespace
