// The full colour picker screen: its layout on each kind of device, the
// colour its controls share, and how Done and Cancel close it.

#include "platform/ui/tests/UiTestSupport.h"

#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/ui/NavigationController.h"
#include "screens/PXColorPickerViewController.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorSlider.h"
#include "screens/WDColorSquare.h"
#include "screens/WDColorWheel.h"
#include "screens/WDEventForwardingView.h"

namespace {

// A phone profile of the given size with no safe-area insets. Its orientation is landscape-left
// when wider than tall, otherwise portrait.
ui::DeviceProfile phoneOfSize(gfx::Size size) {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.size = size;
    profile.safeAreaInsets = {};
    profile.orientation = size.width > size.height ? ui::InterfaceOrientation::LandscapeLeft
                                                   : ui::InterfaceOrientation::Portrait;
    return profile;
}

// Compares hue, saturation, brightness and alpha within 1e-6. It is false when either side is
// null, so two nulls do not match.
bool sameColour(const std::shared_ptr<WDColor>& a, const std::shared_ptr<WDColor>& b) {
    return a && b && std::abs(a->hue() - b->hue()) < 1e-6 &&
           std::abs(a->saturation() - b->saturation()) < 1e-6 &&
           std::abs(a->brightness() - b->brightness()) < 1e-6 &&
           std::abs(a->alpha() - b->alpha()) < 1e-6;
}

class PickerScreenTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        base = std::make_shared<ui::ViewController>();
        window->setRootViewController(base);
    }
    // The base controller is released before the fixture tears down. The safe area is then
    // refreshed, as useProfile does after changing the profile.
    void TearDown() override {
        base.reset();
        WindowFixture::TearDown();
        DeviceData::Instance()->updateSafeArea();
    }
    // The profile must be set before DeviceData refreshes its safe area, since the refresh reads
    // the current screen.
    void useProfile(const ui::DeviceProfile& profile) {
        ui::Screen::main().setProfile(profile);
        DeviceData::Instance()->updateSafeArea();
    }
    // A picker as the root of a navigation controller presented full screen.
    std::shared_ptr<PXColorPickerViewController>
    presentPicker(std::optional<gfx::Color> start = std::nullopt) {
        // The start colour is set before presentation. advance and layoutWindows let the
        // presentation finish and lay out, so frames can be read at once.
        auto picker = std::make_shared<PXColorPickerViewController>();
        picker->setSelectColor(start);
        auto navigation = ui::NavigationController::create(picker);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        base->presentViewController(navigation, false);
        advance(1);
        layoutWindows();
        return picker;
    }
    // A point of a view, in the window.
    gfx::Point inWindow(const ui::View& view, gfx::Point point) const {
        // Converts from the view's coordinates to the window's, which is what send and tapAt take.
        return view.convertPointToView(point, window.get());
    }

    std::shared_ptr<ui::ViewController> base;
};

TEST_F(PickerScreenTest, TheControlsSizeFollowsTheDevice) {
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        double D;
        bool vertical;
    };
    // D is 240 on a pad. On phones it follows the short side: 216 is 0.675 of 320, and 281.25 is
    // 0.75 of 375 in either orientation.
    const Case cases[] = {
        {"pad", ui::DeviceProfile::pad(), 240, true},
        {"small phone", phoneOfSize({320, 568}), 216, true},
        {"phone", phoneOfSize({375, 812}), 281.25, true},
        {"landscape phone", phoneOfSize({812, 375}), 281.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useProfile(c.profile);
        auto picker = presentPicker();
        EXPECT_DOUBLE_EQ(picker->controlSize(), c.D);
        EXPECT_EQ(picker->isVerticalLayout(), c.vertical);
        const gfx::Rect ring = picker->colorWheel()->frame();
        EXPECT_DOUBLE_EQ(ring.width(), c.D);
        // The radius is truncated, so a D of 281.25 gives int(140.625) = 140.
        EXPECT_EQ(picker->colorWheel()->radius(), int(c.D / 2));
        // The comparator is 0.48 D wide and centred in the ring.
        EXPECT_NEAR(picker->colorComparator()->frame().width(), 0.48 * c.D, 1e-9);
        EXPECT_EQ(picker->colorComparator()->center(), picker->colorWheel()->bounds().center());
        ASSERT_NE(picker->colorSquare(), nullptr);
        EXPECT_NEAR(picker->colorSquare()->frame().height(), 0.8 * c.D, 1e-9);
        // A 32-point forwarding strip runs along the bottom of the ring's width, with nothing to
        // forward to.
        EXPECT_EQ(picker->forwardingStrip()->frame(), gfx::Rect(0, c.D - 32, c.D, 32));
        EXPECT_EQ(picker->forwardingStrip()->forwardToView(), nullptr);
        const gfx::Rect box = picker->squareContainer()->frame();
        if (c.vertical) {
            EXPECT_DOUBLE_EQ(box.minX(), ring.minX());
            // In the upright layout the square's container lines up with the ring's left edge, 20
            // points below it.
            EXPECT_DOUBLE_EQ(box.minY(), ring.maxY() + 20);
        } else {
            // In landscape the ring and square sit side by side with a gap of 20. Their 2 × 281.25
            // + 20 = 582.5 is centred in 812, giving x 114.75. The ring is centred vertically at
            // (375 - 281.25) / 2 = 46.875, and the square sits 0.1 D = 28.125 into its container.
            EXPECT_DOUBLE_EQ(ring.minX(), (812 - (2 * c.D + 20)) / 2);
            EXPECT_DOUBLE_EQ(ring.minY(), (375 - c.D) / 2);
            EXPECT_DOUBLE_EQ(box.minX(), ring.maxX() + 20);
            EXPECT_DOUBLE_EQ(picker->colorSquare()->frame().minY(), 0.1 * c.D);
        }
        // Each case dismisses its picker so the next one presents a fresh screen under the new
        // profile.
        base->dismissViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(PickerScreenTest, APadPickerSizesItselfForAPopover) {
    auto picker = presentPicker();
    // The popover size is 320 by 524. The 240 ring is centred in the 320 width, hence x 40.
    EXPECT_EQ(picker->preferredContentSize(), gfx::Size(320, 524));
    EXPECT_TRUE(picker->prefersStatusBarHidden());
    EXPECT_EQ(picker->view()->backgroundColour(), ui::Colour::grey(0.95));
    EXPECT_DOUBLE_EQ(picker->colorWheel()->frame().minX(), 40);
    // Clear of the navigation bar, which would hide the ring's top.
    EXPECT_DOUBLE_EQ(picker->colorWheel()->frame().minY(), 44 + 8);
    base->dismissViewControllerAnimated(false);
    advance(1);

    // Without a bar, 20 points below the top inset.
    auto bare = std::make_shared<PXColorPickerViewController>();
    auto navigation = ui::NavigationController::create(bare);
    navigation->setNavigationBarHidden(true, false);
    base->presentViewController(navigation, false);
    advance(1);
    // Without a navigation bar the ring starts at y 20.
    EXPECT_DOUBLE_EQ(bare->colorWheel()->frame().minY(), 20);
}

TEST_F(PickerScreenTest, EveryControlStartsOnTheStartColour) {
    const gfx::Color start{0.2, 0.4, 0.8, 0.6};
    auto picker = presentPicker(start);
    // The expected colour is built from the start colour the same way the screen receives it,
    // through colorWithUIColor.
    const auto expected = WDColor::colorWithUIColor(start);
    EXPECT_TRUE(sameColour(picker->color(), expected));
    EXPECT_TRUE(sameColour(picker->colorComparator()->initialColor(), expected));
    EXPECT_TRUE(sameColour(picker->colorComparator()->currentColor(), expected));
    EXPECT_NEAR(picker->colorWheel()->hue(), expected->hue(), 1e-5);
    EXPECT_NEAR(picker->colorSquare()->saturation(), expected->saturation(), 1e-6);
    // The alpha slider is fed but not shown.
    const auto& slider = picker->alphaSlider();
    // The slider is never added to a view, yet it has a 240-wide frame at y 8 and the start
    // colour's alpha of 0.6.
    EXPECT_EQ(slider->mode(), 6);
    EXPECT_EQ(slider->superview(), nullptr);
    EXPECT_EQ(slider->frame(), gfx::Rect(0, 8, 240, 16));
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.6f);
    base->dismissViewControllerAnimated(false);
    advance(1);

    // Without a start colour, the paint colour.
    auto plain = presentPicker();
    // No start colour means the screen opens on WDActiveState's paint colour.
    EXPECT_TRUE(sameColour(plain->color(), WDActiveState::sharedInstance().paintColor()));
}

TEST_F(PickerScreenTest, TheControlsChangeOneColourAndTheOldQuarterBringsTheStartBack) {
    // Pure red with alpha 0.5, so the alpha can be checked after hue changes.
    auto picker = presentPicker(gfx::Color{1, 0, 0, 0.5});
    const auto& ring = picker->colorWheel();
    // The ring's left, on its middle line: hue 0.5.
    const gfx::Point left = inWindow(*ring, {10, ring->bounds().height() / 2});
    // The ring's left, on its middle line, gives hue 0.5 as checked below.
    send(1, ui::TouchPhase::Began, left);
    send(1, ui::TouchPhase::Ended, left);
    advance(0.5);
    EXPECT_NEAR(picker->color()->hue(), 0.5, 1e-5);
    // Unlike the compact picker's reports, this screen keeps the start alpha.
    EXPECT_DOUBLE_EQ(picker->color()->alpha(), 0.5);
    EXPECT_NEAR(picker->colorSquare()->hue(), 0.5, 1e-5);
    EXPECT_TRUE(sameColour(picker->colorComparator()->currentColor(), picker->color()));

    const auto& square = picker->colorSquare();
    // Five points in from the square's lower-left corner gives saturation and brightness 0 while
    // the hue stays 0.5.
    const gfx::Point lowLeft = inWindow(*square, {5, square->bounds().height() - 5});
    send(2, ui::TouchPhase::Began, lowLeft);
    send(2, ui::TouchPhase::Ended, lowLeft);
    advance(0.5);
    EXPECT_NEAR(picker->color()->saturation(), 0, 1e-6);
    EXPECT_NEAR(picker->color()->brightness(), 0, 1e-6);
    EXPECT_NEAR(picker->color()->hue(), 0.5, 1e-5);

    // A tap on the comparator's new colour changes nothing; on the old one
    // it brings the start colour back.
    const auto& comparator = picker->colorComparator();
    const auto before = picker->color();
    // The lower-right part of the comparator shows the current colour, so tapping it changes
    // nothing. The upper-left part shows the start colour.
    tapAt(inWindow(*comparator,
                   {comparator->bounds().width() * 0.8, comparator->bounds().height() * 0.8}));
    EXPECT_TRUE(sameColour(picker->color(), before));
    tapAt(inWindow(*comparator,
                   {comparator->bounds().width() * 0.3, comparator->bounds().height() * 0.3}));
    // The old quarter restores the full start colour, alpha included, and moves the ring back to
    // hue 0.
    EXPECT_TRUE(sameColour(picker->color(), WDColor::colorWithRed(1, 0, 0, 0.5)));
    EXPECT_NEAR(picker->colorWheel()->hue(), 0, 1e-5);
}

TEST_F(PickerScreenTest, DoneCallsBackThenPopsAPushedPickerOrDismissesARootOne) {
    // The picker is pushed onto a navigation stack, not presented, to test the pop path.
    auto navigation = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    window->setRootViewController(navigation);
    advance(1);
    auto pushed = std::make_shared<PXColorPickerViewController>();
    std::vector<std::shared_ptr<WDColor>> chosen;
    pushed->setPickerBlock([&](const std::shared_ptr<WDColor>& c) { chosen.push_back(c); });
    navigation->pushViewController(pushed, false);
    advance(1);
    // Done calls the block once with the picker's own colour object, then pops back to the single
    // root controller.
    pushed->clickConfirm();
    advance(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], pushed->color());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    window->setRootViewController(base);
    auto root = presentPicker();
    root->setPickerBlock([&](const std::shared_ptr<WDColor>& c) { chosen.push_back(c); });
    // Cancel dismisses the presented navigation without calling the block, so the count stays at
    // one.
    root->clickCancel();
    advance(1);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(base->presentedViewController(), nullptr);

    root = presentPicker();
    root->setPickerBlock([&](const std::shared_ptr<WDColor>& c) { chosen.push_back(c); });
    // Done on a root picker calls the block and dismisses the presentation.
    root->clickConfirm();
    advance(1);
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(base->presentedViewController(), nullptr);
}

} // namespace
