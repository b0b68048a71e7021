// The older colour screen: one current colour pushed into every control and
// made the paint colour at once.

#include "legacy/WDColorPickerController.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "legacy/WDPanelDismissDelegate.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDMatrix.h"
#include "legacy/widgets/WDSwatches.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorWheel.h"

#include <cmath>

namespace {

// A delegate that only counts `dismissViewController` calls, so a test can see when the picker
// asks to be dismissed.
class Screen : public WDPanelDismissDelegate {
public:
    void dismissViewController(ui::ViewController&) override { ++dismissals; }
    int dismissals = 0;
};

// False if either colour is null. Otherwise the colours are compared with `isEqual`.
bool same(const std::shared_ptr<WDColor>& a, const std::shared_ptr<WDColor>& b) {
    return a && b && a->isEqual(*b);
}

class WDColorPickerControllerTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto& state = WDActiveState::sharedInstance();
        // The 20 swatch slots of the shared state are emptied before the picker is made, so
        // swatches from earlier tests do not show up.
        for (uint64_t i = 0; i < 20; ++i)
            state.setSwatch(nullptr, i);
        // The paint colour is set before the picker exists, so the picker opens on it.
        state.setPaintColor(paint);
        picker = std::make_shared<WDColorPickerController>();
        picker->setDelegate(screen);
        window->addSubview(picker->view());
        layoutWindows();
    }
    void TearDown() override {
        // Emptied again on teardown, because the state is shared across tests.
        auto& state = WDActiveState::sharedInstance();
        for (uint64_t i = 0; i < 20; ++i)
            state.setSwatch(nullptr, i);
        picker.reset();
        WindowFixture::TearDown();
    }
    static gfx::Point onScreen(const ui::View& view, gfx::Point p) {
        // Converts a point in the view's coordinates to window coordinates for the touch helpers.
        return view.convertPointToView(p, nullptr);
    }

    // Hue, saturation, brightness and alpha are all different, so a test can tell which component
    // changed.
    std::shared_ptr<WDColor> paint = WDColor::colorWithHue(0.2, 0.5, 0.6, 0.7);
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<WDColorPickerController> picker;
};

TEST_F(WDColorPickerControllerTest, OpensOnThePaintColourAndAnInitialColourLeavesIt) {
    EXPECT_TRUE(same(picker->color(), paint));
    EXPECT_TRUE(same(picker->colorComparator->initialColor(), paint));
    EXPECT_EQ(picker->preferredContentSize(), WDColorPickerController::kSize);
    const auto other = WDColor::colorWithHue(0.9, 1, 1, 1);
    // The initial colour moves both comparator circles but leaves the paint colour alone.
    picker->setInitialColor(other);
    EXPECT_TRUE(same(picker->colorComparator->initialColor(), other));
    EXPECT_TRUE(same(picker->colorComparator->currentColor(), other));
    EXPECT_TRUE(same(WDActiveState::sharedInstance().paintColor(), paint));
}

TEST_F(WDColorPickerControllerTest, TheRingChangesOnlyTheHue) {
    const auto& wheel = *picker->colorWheel;
    const gfx::Point centre = wheel.bounds().center();
    // `r` reaches the middle of the ring's band. The drag runs along it from the top of the ring
    // to its left side.
    const double r = wheel.radius() - wheel.wheelWidth() / 2.0;
    dragAlong(onScreen(wheel, {centre.x, centre.y - r}), onScreen(wheel, {centre.x - r, centre.y}),
              4);
    const auto now = WDActiveState::sharedInstance().paintColor();
    ASSERT_TRUE(now);
    EXPECT_NEAR(now->hue(), wheel.hue(), 1e-6);
    // The hue must move at least 0.01 away from 0.2, while the other three components stay as set.
    EXPECT_GT(std::fabs(now->hue() - 0.2), 0.01);
    EXPECT_NEAR(now->saturation(), 0.5, 1e-6);
    EXPECT_NEAR(now->brightness(), 0.6, 1e-6);
    EXPECT_NEAR(now->alpha(), 0.7, 1e-6);
    EXPECT_TRUE(same(picker->color(), now));
}

TEST_F(WDColorPickerControllerTest, TheComparatorsInitialCircleBecomesThePaintColourAgain) {
    picker->setColor(WDColor::colorWithHue(0.6, 1, 1, 1));
    const auto& comparator = *picker->colorComparator;
    // Tapping the left circle, the initial colour, puts the opening paint colour back after
    // `setColor` changed it.
    tapAt(onScreen(comparator, comparator.leftCircle().center()));
    EXPECT_TRUE(same(WDActiveState::sharedInstance().paintColor(), paint));
    EXPECT_TRUE(same(comparator.initialColor(), paint));
}

TEST_F(WDColorPickerControllerTest, ASwatchSetsTheColourAndADoubleTapAsksToDismiss) {
    const auto green = WDColor::colorWithHue(0.33, 1, 1, 1);
    WDActiveState::sharedInstance().setSwatch(green, 0);
    picker->swatches->reloadSwatches();
    // (22, 22) lies in the first swatch cell, where slot 0 holds the green.
    const gfx::Point cell = onScreen(*picker->swatches, {22, 22});
    send(1, ui::TouchPhase::Began, cell);
    send(1, ui::TouchPhase::Ended, cell);
    EXPECT_TRUE(same(WDActiveState::sharedInstance().paintColor(), green));
    EXPECT_EQ(screen->dismissals, 0);
    // A second tap 0.1 s after the first counts as a double tap and asks the delegate once to
    // dismiss.
    advance(0.1);
    send(1, ui::TouchPhase::Began, cell);
    send(1, ui::TouchPhase::Ended, cell);
    EXPECT_EQ(screen->dismissals, 1);
}

} // namespace

namespace {

// The picker as a phone shows it: two halves in a grid, a bar with dismiss.
class WDColorPickerControllerPhoneTest : public WDColorPickerControllerTest {
protected:
    // Every test in this fixture runs with the phone's device profile.
    ui::DeviceProfile profile() const override { return ui::DeviceProfile::phone(); }
};

TEST_F(WDColorPickerControllerPhoneTest, TwoHalvesInAGridAndABarThatDismisses) {
    ASSERT_TRUE(picker->matrix());
    EXPECT_EQ(picker->matrix()->cellViews(),
              (std::vector<ui::ViewPtr>{picker->firstCell, picker->secondCell}));
    EXPECT_EQ(picker->view()->subviews().front(), picker->matrix()) << "behind the bar";
    // Portrait stacks the halves as one column of two rows, and landscape puts them side by side.
    picker->configureForOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(picker->matrix()->columns(), 1u);
    EXPECT_EQ(picker->matrix()->rows(), 2u);
    picker->configureForOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(picker->matrix()->columns(), 2u);
    EXPECT_EQ(picker->matrix()->rows(), 1u);
    EXPECT_EQ(picker->bottomBar()->items().size(), 2u);
    // The bar holds two items and its bottom edge lies on the view's bottom.
    EXPECT_EQ(picker->bottomBar()->frame().maxY(), picker->view()->bounds().height());

    // Presented over a screen, dismiss takes it away.
    picker->view()->removeFromSuperview();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    layoutWindows();
    root->presentViewController(picker, false);
    EXPECT_EQ(root->presentedViewController(), picker);
    picker->dismiss();
    // One second lets the dismissal finish before the presented controller is checked.
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

} // namespace
