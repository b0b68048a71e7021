/*
 * Tests the bar widget and its items on a 300 × 44 bottom bar at y 400, over a full-window control
 * that counts taps reaching what lies behind the bar. Red and blue 44-point controls serve as
 * items, and layOut sets an item list and lays it out at once so frames can be read straight away.
 * The cases cover how flexible spaces, flexible content, fixed spaces and the title share the
 * width, and how disabled items dim and refuse touches. They also cover animated item changes,
 * enlarged and tight hit testing, phone landscape orientation, and the item factories with their
 * shadowed and back-button images.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "base/BundleImage.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

using legacytest::PhoneWidgetTest;
using legacytest::WidgetTest;
using Items = WDBar::Items;

// A 44-point button of a colour that counts its taps.
class Tapped : public ui::Control {
public:
    // Makes a control 44 high with the given width and counts each touch-up inside as a tap; the
    // colour lets rendered pictures show where it was drawn.
    explicit Tapped(const ui::Colour& colour, double width = 44) : ui::Control({0, 0, width, 44}) {
        setBackgroundColour(colour);
        addTarget(
            "tap", [this](ui::Control&, const ui::Event*) { ++taps; },
            ui::ControlEventTouchUpInside);
    }
    int taps = 0;
};

class WDBarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Covers the whole window under the bar, so every tap the bar lets through is counted in
        // behind->taps.
        behind = std::make_shared<Tapped>(ui::Colour::white(), 1024);
        behind->setFrame(window->bounds());
        window->addSubview(behind);
        bar = WDBar::bottomBar();
        bar->setFrame({0, 400, 300, 44});
        window->addSubview(bar);
        left = std::make_shared<Tapped>(ui::Colour{1, 0, 0, 1});
        right = std::make_shared<Tapped>(ui::Colour{0, 0, 1, 1});
        leftItem = WDBarItem::barItemWithView(left);
        rightItem = WDBarItem::barItemWithView(right);
    }
    void layOut(const Items& items) {
        bar->setItems(items);
        bar->layoutIfNeeded();
    }
    std::shared_ptr<Tapped> behind, left, right;
    std::shared_ptr<WDBarItem> leftItem, rightItem;
    std::shared_ptr<WDBar> bar;
};

// One flexible space takes 300 − 44 − 44 = 212, which puts right at 256. With flexible spaces on
// both sides of left, the 256 left over is halved, which puts left at 128.
TEST_F(WDBarTest, FlexibleSpacesShareTheLeftoverWidth) {
    EXPECT_EQ(bar->defaultFlexibleSpacing(), 10);
    EXPECT_TRUE(bar->ignoreTouches());

    layOut({leftItem, WDBarItem::flexibleItem(), rightItem});
    EXPECT_EQ(left->frame(), (gfx::Rect{0, 0, 44, 44}));
    EXPECT_EQ(right->frame(), (gfx::Rect{256, 0, 44, 44}));
    // Drawn where they were put, with nothing in between.
    auto frame = picture(*bar);
    EXPECT_EQ(pixel(frame, 20, 22), (std::array<int, 4>{255, 0, 0, 255}));
    // Alpha 0 midway shows the bar draws no background of its own there.
    EXPECT_EQ(pixel(frame, 150, 22)[3], 0);
    EXPECT_EQ(pixel(frame, 280, 22), (std::array<int, 4>{0, 0, 255, 255}));

    layOut({WDBarItem::flexibleItem(), leftItem, WDBarItem::flexibleItem()});
    EXPECT_EQ(left->frame().minX(), 128);

    // A flexible-content view takes what the fixed items and the default
    // spacing leave.
    auto slider = std::make_shared<Tapped>(ui::Colour{0, 1, 0, 1}, 100);
    auto sliderItem = WDBarItem::barItemWithView(slider);
    sliderItem->setFlexibleContent(true);
    // With flexible content present, each flexible space gets the default spacing of 10. The
    // slider therefore starts at 44 + 10 = 54 and is 300 − 54 − 54 = 192 wide.
    layOut({leftItem, WDBarItem::flexibleItem(), sliderItem, WDBarItem::flexibleItem(), rightItem});
    EXPECT_EQ(slider->frame(), (gfx::Rect{54, 0, 192, 44}));
    EXPECT_EQ(right->frame().minX(), 256);
    frame = picture(*bar);
    EXPECT_EQ(pixel(frame, 150, 22), (std::array<int, 4>{0, 255, 0, 255}));

    // Too crowded a bar gives it no width rather than a negative one.
    auto wide = WDBarItem::fixedItemWithWidth(400);
    // 44 + 400 already exceeds 300, so the slider's share would be negative and is held at 0.
    layOut({leftItem, sliderItem, wide});
    EXPECT_EQ(slider->frame().width(), 0);
    // Fixed spaces keep their width; views a narrower bar centres vertically.
    layOut({WDBarItem::fixedItemWithWidth(30), rightItem});
    EXPECT_EQ(right->frame().minX(), 30);
}

// The title's frame is inset 44 + 10 = 54 from each side, leaving 192 of the 300 points.
TEST_F(WDBarTest, TheTitleSitsBetweenTheLastFlexibleSpaceAndTheItems) {
    bar->setTitle("Layers");
    layOut({leftItem, WDBarItem::flexibleItem(), rightItem});
    ASSERT_TRUE(bar->titleLabel());
    EXPECT_EQ(bar->titleLabel()->frame(), (gfx::Rect{54, 0, 192, 44}));
    EXPECT_EQ(bar->titleLabel()->text(), "Layers");
    // Without a flexible space the inset passes the middle: no room at all.
    layOut({leftItem, rightItem});
    EXPECT_EQ(bar->titleLabel()->frame().width(), 0);
    // Clearing the title removes the label rather than emptying it.
    bar->setTitle(std::nullopt);
    EXPECT_EQ(bar->titleLabel(), nullptr);
}

TEST_F(WDBarTest, DisabledItemsAreDimmedAndTakeNoTouches) {
    layOut({leftItem, WDBarItem::flexibleItem(), rightItem});
    // Dimming is read after a forced layout pass, while re-enabling below restores alpha 1 with no
    // layout call.
    rightItem->setEnabled(false);
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(right->alpha(), 0.5);
    // (278, 422) is inside the right item: the bar's y of 400 plus 22, and the item's x of 256
    // plus 22.
    tapAt({278, 422});
    // Nor through the enlarged touch area next to it.
    tapAt({250, 422});
    EXPECT_EQ(right->taps, 0);
    rightItem->setEnabled(true);
    EXPECT_EQ(right->alpha(), 1);
    tapAt({278, 422});
    EXPECT_EQ(right->taps, 1);
}

// Setting an equal copy of the items, even animated, must leave the views in place at full alpha,
// with no animation running or queued after layout.
TEST_F(WDBarTest, AnEqualItemsArrayChangesNothing) {
    const Items items{leftItem, WDBarItem::flexibleItem(), rightItem};
    layOut(items);
    const Items same = items;
    bar->setItemsAnimated(same, true);
    EXPECT_EQ(left->superview(), bar);
    EXPECT_EQ(left->alpha(), 1);
    EXPECT_FALSE(left->isAnimating());
    EXPECT_FALSE(bar->animateAfterLayout());

    // New items fade in; the old ones fade out and leave.
    auto third = WDBarItem::barItemWithView(std::make_shared<Tapped>(ui::Colour::black()));
    // A different list starts the new view at alpha 0. After layout and 0.1 s both fades are under
    // way, and by 0.3 s the old left view has left the bar and the new view is fully shown.
    bar->setItemsAnimated({third, WDBarItem::flexibleItem()}, true);
    EXPECT_EQ(third->view()->alpha(), 0);
    bar->layoutIfNeeded();
    advance(0.1);
    EXPECT_GT(third->view()->presentedAlpha(), 0);
    EXPECT_LT(left->presentedAlpha(), 1);
    advance(0.2);
    EXPECT_EQ(left->superview(), nullptr);
    EXPECT_EQ(third->view()->presentedAlpha(), 1);
}

TEST_F(WDBarTest, TouchesNearAnItemReachItAndTheRestReachWhatIsBehind) {
    layOut({leftItem, WDBarItem::flexibleItem(), rightItem});
    // 256 − 15 is 15 points left of the right item, inside its enlarged touch area. x 150 is far
    // from both items and falls through to behind, so the item tap total stays at 1.
    tapAt({256 - 15, 422});
    EXPECT_EQ(right->taps, 1);
    tapAt({150, 422});
    EXPECT_EQ(behind->taps, 1);
    EXPECT_EQ(left->taps + right->taps, 1);
    // Between two items, within both enlarged areas: the later item wins.
    layOut({leftItem, WDBarItem::fixedItemWithWidth(10), rightItem});
    tapAt({49, 422});
    EXPECT_EQ(right->taps, 2);

    // Tight hit testing drops the enlarged area, so the same near-miss tap now reaches behind.
    bar->setTightHitTest(true);
    layOut({leftItem, WDBarItem::flexibleItem(), rightItem});
    tapAt({256 - 15, 422});
    EXPECT_EQ(right->taps, 2);
    EXPECT_EQ(behind->taps, 2);
    // The title never takes a touch.
    bar->setTightHitTest(false);
    bar->setTitle("Brushes");
    bar->layoutIfNeeded();
    tapAt({150, 422});
    EXPECT_EQ(behind->taps, 3);
}

// On the pad profile, turning to landscape changes neither the frame nor the landscape mode.
TEST_F(WDBarTest, TurningIsForPhonesOnly) {
    layOut({leftItem});
    bar->setOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 400, 300, 44}));
    EXPECT_FALSE(bar->phoneLandscapeMode());
}

class PhoneBarTest : public PhoneWidgetTest {};

// On a phone, landscape lowers a bottom bar from 44 to 32 points while its bottom stays at 480
// (436 + 44 = 448 + 32). It also swaps the item's portrait view for its landscape view and uses
// the landscape title font. Portrait restores the frame and the views.
TEST_F(PhoneBarTest, LandscapeMakesBottomBarsLowerAndShowsLandscapeViews) {
    auto bar = WDBar::bottomBar();
    bar->setFrame({0, 436, 320, 44});
    window->addSubview(bar);
    auto portrait = std::make_shared<Tapped>(ui::Colour{1, 0, 0, 1});
    auto landscape = std::make_shared<Tapped>(ui::Colour{0, 0, 1, 1}, 50);
    landscape->setFrame({0, 0, 50, 32});
    auto item = WDBarItem::barItemWithViewLandscapeView(portrait, landscape);
    bar->setTitle("Painting");
    bar->setItems({item, WDBarItem::flexibleItem()});
    bar->setOrientation(ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 448, 320, 32}));
    EXPECT_TRUE(item->phoneLandscapeMode());
    EXPECT_EQ(item->activeView(), landscape);
    EXPECT_EQ(landscape->superview(), bar);
    EXPECT_EQ(portrait->superview(), nullptr);
    // The width still reads the portrait view.
    EXPECT_EQ(item->width(), 44u);
    EXPECT_EQ(bar->titleLabel()->font().pointSize(), WDBar::landscapeFont().pointSize());
    // A top bar keeps its place.
    auto top = WDBar::topBar();
    top->setFrame({0, 0, 320, 44});
    top->setOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(top->frame(), (gfx::Rect{0, 0, 320, 32}));

    bar->setOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 436, 320, 44}));
    EXPECT_EQ(portrait->superview(), bar);
    EXPECT_EQ(landscape->superview(), nullptr);
}

// A fixed space reports and changes its own width. A view item's width is its view's width, and
// setting it resizes the frame while keeping the origin and height.
TEST(WDBarItemTest, SpacesViewsAndWidths) {
    auto fixed = WDBarItem::fixedItemWithWidth(30);
    EXPECT_EQ(fixed->type(), WDBarItem::FixedSpace);
    EXPECT_EQ(fixed->width(), 30u);
    fixed->setWidth(12);
    EXPECT_EQ(fixed->width(), 12u);
    EXPECT_EQ(WDBarItem::flexibleItem()->type(), WDBarItem::FlexibleSpace);
    auto view = ui::View::create({5, 6, 70, 30});
    auto item = WDBarItem::barItemWithView(view);
    EXPECT_EQ(item->width(), 70u);
    item->setWidth(90);
    EXPECT_EQ(view->frame(), (gfx::Rect{5, 6, 90, 30}));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->maxAlpha(), 1.0f);
    // Nothing to remove for a space.
    fixed->removeFromSuperviewAnimated(true);
}

// Each addShadowToImage pass adds 2 points on every side (1 → 5 → 9), which puts the original at
// (2, 2). A null image gives null, and buttonWithImage still makes a square of the requested size
// from null.
TEST(WDBarItemTest, ButtonPicturesHaveTheirShadowAndBackButtonsTheirStyle) {
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    EXPECT_EQ(WDBarItem::addShadowToImage(nullptr), nullptr);
    auto icon = gfx::Image::withColor(1, 1, 1);
    auto square =
        WDBarItem::addShadowToImage(WDBarItem::addShadowToImage(icon)); // 1 → 5 → 9 points
    EXPECT_EQ(square->size(), (gfx::Size{9, 9}));
    // The picture sits at (2, 2) over a shadow that fades outwards.
    auto shadowed = WDBarItem::addShadowToImage(icon);
    EXPECT_EQ(shadowed->bitmap().pixel(2, 2)[0], 255);
    // The pixel just left of the picture has some alpha but zero red, so the shadow is dark.
    EXPECT_GT(shadowed->bitmap().pixel(1, 2)[3], 0);
    EXPECT_EQ(shadowed->bitmap().pixel(1, 2)[0], 0);

    EXPECT_EQ(WDBarItem::buttonWithImage(nullptr, 44)->frame(), (gfx::Rect{0, 0, 44, 44}));
    auto wide = WDBarItem::addShadowToImage(gfx::Image::withColor(0, 0, 0));
    EXPECT_EQ(WDBarItem::buttonWithImage(wide, 32)->frame().height(), 32);

    // System 7 and later: the title in white after a chevron, as high as
    // the text.
    const gfx::Size text = gfx::measureText("Gallery", gfx::Font::systemFont(17));
    auto modern = WDBarItem::backImageWithTitle("Gallery", false);
    EXPECT_EQ(modern->size().width, std::ceil(text.width) + 20);
    EXPECT_EQ(modern->size().height, std::ceil(text.height));
    EXPECT_EQ(WDBarItem::backImageWithTitle("Gallery", true)->size(), modern->size());
    // Earlier systems: the bundle's button stretched round the title.
    ui::Screen::main().setSystemVersion("6.0");
    auto frame = bundleImageNamed("backButton.png");
    auto older = WDBarItem::backImageWithTitle("Gallery", false);
    if (frame) {
        EXPECT_EQ(older->size().height, frame->size().height);
    }
    EXPECT_EQ(older->size().width,
              std::ceil(gfx::measureText("Gallery", gfx::Font::boldSystemFont(13)).width) + 20);
    // Sets the pad profile again, as at the start of the test.
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
}

} // namespace
