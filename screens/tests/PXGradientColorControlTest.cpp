// The gradient tool's stop editor: where the bar and the handles stand,
// how handles are selected and dragged, and how the picker, the slider and
// the paint colour change the stops.

#include "screens/PXGradientColorControl.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/ui/Slider.h"
#include "screens/ControlDelegate.h"
#include "screens/PArrow.h"
#include "screens/PIcon.h"
#include "screens/UIColorGradientView.h"
#include "screens/tests/ColourControlFixture.h"

#include <cmath>

namespace colourtest {
namespace {

// Counts what the strip tells its owner.
class RecordingOwner : public ControlDelegate {
public:
    // Records each reported handle by address, so tests can check both which handle was selected
    // and how many selections were reported.
    void positionOnSelected(UIPositionButton& handle) override { selected.push_back(&handle); }
    // Counts every update the strip sends, and fails if it ever passes end points.
    void positionOnUpdated(const std::optional<GradientEndPoints>& endPoints) override {
        ++updates;
        EXPECT_FALSE(endPoints.has_value()) << "the strip sends no end points";
    }
    void startBtnOnTap() override {}
    void endBtnOnTap() override {}

    std::vector<UIPositionButton*> selected;
    int updates = 0;
};

void expectRect(const gfx::Rect& seen, const gfx::Rect& want) {
    EXPECT_NEAR(seen.minX(), want.minX(), 1e-9);
    EXPECT_NEAR(seen.minY(), want.minY(), 1e-9);
    EXPECT_NEAR(seen.width(), want.width(), 1e-9);
    EXPECT_NEAR(seen.height(), want.height(), 1e-9);
}

// Compares channel by channel within 1e-6, since colours pass through floating-point conversions.
bool sameColour(const gfx::Color& a, const gfx::Color& b) {
    return std::abs(a.red - b.red) < 1e-6 && std::abs(a.green - b.green) < 1e-6 &&
           std::abs(a.blue - b.blue) < 1e-6 && std::abs(a.alpha - b.alpha) < 1e-6;
}

class StopEditorTest : public ColourControlTest {
protected:
    // Sets a known paint colour before any strip is built, because a new strip takes its first
    // colour stop from the paint colour. The previous colour is saved for TearDown.
    void SetUp() override {
        ColourControlTest::SetUp();
        WDActiveState& state = WDActiveState::sharedInstance();
        previousPaint = state.paintColor();
        state.setPaintColor(WDColor::colorWithRed(0.2, 0.4, 0.6, 1));
    }
    // Restores the paint colour and drops the strip before the base fixture tears down the root it
    // was added to.
    void TearDown() override {
        if (previousPaint) WDActiveState::sharedInstance().setPaintColor(previousPaint);
        strip.reset();
        ColourControlTest::TearDown();
    }
    // A strip at the root's origin, so that its points are the root's.
    void build(double width, double height) {
        strip = PXGradientColorControl::create({0, 0, width, height});
        owner = std::make_shared<RecordingOwner>();
        strip->setControlDelegate(owner);
        root->addSubview(strip);
        // Lays out now, so the handles have frames before any drag or tap.
        root->layoutIfNeeded();
    }
    UIPositionButton& opacity(size_t i) { return *strip->opacityControls()[i]; }
    UIPositionButton& colour(size_t i) { return *strip->colorControls()[i]; }
    // Drags a handle by its icon, which lies away from the bar.
    void dragHandle(UIPositionButton& handle, gfx::Point by) {
        // Starts from the icon's centre rather than the handle's, because the icon is offset from
        // the bar. The drag passes a halfway point before reaching the full offset.
        const gfx::Point from =
            handle.convertPointToView(handle.icon()->frame().center(), root.get());
        drag({from, {from.x + by.x / 2, from.y + by.y / 2}, {from.x + by.x, from.y + by.y}});
    }
    void tapHandle(UIPositionButton& handle) {
        // Taps the icon's centre, then advances the clock half a second so the tap completes
        // before the next gesture.
        tap(*dispatcher, handle.convertPointToView(handle.icon()->frame().center(), root.get()));
        advance(0.5);
    }

    std::shared_ptr<WDColor> previousPaint;
    std::shared_ptr<PXGradientColorControl> strip;
    std::shared_ptr<RecordingOwner> owner;
};

// A 160×280 strip is vertical. The bar is 42 wide at x 59 and runs from y 29.6 to 250.4, which are
// the icon centres of the end handles (19.6 into a 39.2-high handle). Opacity handles lie to the
// left with direction 2, and colour handles to the right with direction 0.
TEST_F(StopEditorTest, APadStripPlacesItsBarAndHandlesAtTheEnds) {
    build(160, 280);
    ASSERT_TRUE(strip->vertical());
    expectRect(strip->gradientView()->frame(), {59, 29.6, 42, 220.8});
    expectRect(opacity(0).frame(), {10, 10, 49, 39.2});
    expectRect(colour(1).frame(), {101, 230.8, 49, 39.2});
    EXPECT_EQ(opacity(0).direction(), 2);
    EXPECT_EQ(colour(0).direction(), 0);
    EXPECT_FALSE(opacity(0).isColorBtn());
    EXPECT_TRUE(colour(0).isColorBtn());
    EXPECT_TRUE(colour(0).icon()->isRound());
    EXPECT_NE(opacity(0).icon()->image(), nullptr) << "the opacity picture";
    EXPECT_TRUE(opacity(0).icon()->color().has_value()) << "grey fill on a vertical strip";
    EXPECT_FALSE(opacity(0).arrow()->color().has_value()) << "the arrows keep their default";

    // Fresh stops sit at positions 0 and 1 with both alphas 1. The first colour is the paint
    // colour and the second is white.
    const GradientDescription stops = strip->getColors();
    ASSERT_EQ(stops.colorPositions.size(), 2u);
    ASSERT_EQ(stops.alphaPositions.size(), 2u);
    EXPECT_NEAR(stops.colorPositions[0], 0, 1e-9);
    EXPECT_NEAR(stops.colorPositions[1], 1, 1e-9);
    EXPECT_NEAR(stops.alphaPositions[0], 0, 1e-9);
    EXPECT_NEAR(stops.alphaPositions[1], 1, 1e-9);
    EXPECT_EQ(stops.alphas, (std::vector<double>{1, 1}));
    EXPECT_TRUE(sameColour(stops.colors[0], {0.2, 0.4, 0.6, 1})) << "the paint colour";
    EXPECT_TRUE(sameColour(stops.colors[1], {1, 1, 1, 1}));
}

// Wider than tall, the strip lies horizontally: opacity handles above the bar with direction 3,
// colour handles below with direction 1. The end colour handles are centred on the bar's ends.
TEST_F(StopEditorTest, AWideStripRunsLeftToRightWithOpacitiesAbove) {
    build(250, 130);
    ASSERT_FALSE(strip->vertical());
    const gfx::Rect bar = strip->gradientView()->frame();
    EXPECT_LT(opacity(0).frame().maxY(), bar.minY() + 1e-9);
    EXPECT_GT(colour(0).frame().minY(), bar.maxY() - 1e-9);
    EXPECT_EQ(opacity(1).direction(), 3);
    EXPECT_EQ(colour(1).direction(), 1);
    EXPECT_NEAR(colour(0).center().x, bar.minX(), 1e-9);
    EXPECT_NEAR(colour(1).center().x, bar.maxX(), 1e-9);
    EXPECT_FALSE(opacity(0).icon()->color().has_value()) << "no fill on a horizontal strip";
}

// A stop's position is its handle centre's offset along the bar divided by the bar's length:
// opacity stop 1, dragged up 100 from the bottom of a 220.8 bar, lands at 1 - 100/220.8 ≈ 0.547. A
// colour stop cannot pass its neighbour's centre, and every stop is held within the bar's ends.
TEST_F(StopEditorTest, DragsStopAtTheNeighbourAndAtTheBarsEnds) {
    build(160, 280);
    const gfx::Rect bar = strip->gradientView()->frame();
    // The first colour stop dragged far past the second stops on its centre.
    dragHandle(colour(0), {0, 400});
    EXPECT_NEAR(colour(0).center().y, colour(1).center().y, 1e-9);
    EXPECT_NEAR(strip->getColors().colorPositions[0], 1, 1e-9);
    // The opacity stops move on their own; the last one held at the end.
    dragHandle(opacity(1), {0, 300});
    EXPECT_NEAR(opacity(1).center().y, bar.maxY(), 1e-9);
    dragHandle(opacity(1), {0, -100});
    const double moved = strip->getColors().alphaPositions[1];
    EXPECT_NEAR(moved, 1 - 100 / bar.height(), 1e-9);
    dragHandle(opacity(0), {0, -300});
    EXPECT_NEAR(strip->getColors().alphaPositions[0], 0, 1e-9);
    // Handles only slide along the bar.
    EXPECT_NEAR(opacity(1).frame().minX(), 10, 1e-9);
    EXPECT_GT(owner->updates, 0);
    EXPECT_EQ(strip->gradientView()->description()->alphaPositions,
              strip->getColors().alphaPositions)
        << "the bar shows what was dragged";
}

// A tap selects a handle, deselects the others and is reported through positionOnSelected. A drag
// also selects, and marks the icon as selected, but is not reported.
TEST_F(StopEditorTest, ADragSelectsQuietlyATapSelectsAndTells) {
    build(160, 280);
    tapHandle(colour(1));
    ASSERT_EQ(owner->selected.size(), 1u);
    EXPECT_EQ(owner->selected[0], &colour(1));
    EXPECT_TRUE(colour(1).isSelected());

    dragHandle(opacity(0), {0, 40});
    EXPECT_TRUE(opacity(0).isSelected());
    EXPECT_TRUE(opacity(0).icon()->isSelected());
    EXPECT_FALSE(colour(1).isSelected());
    EXPECT_EQ(owner->selected.size(), 1u) << "a drag is not reported as a selection";

    // A tap on the handle already selected keeps it and is reported.
    tapHandle(opacity(0));
    tapHandle(opacity(0));
    EXPECT_TRUE(opacity(0).isSelected());
    EXPECT_EQ(owner->selected.size(), 3u);
}

// The slider changes only a selected opacity stop and the picker only a selected colour stop.
// Every call still reports an update, so the count goes 1, 2, 3, 4, 5 even when nothing changes;
// positionDidSelected adds none.
TEST_F(StopEditorTest, SliderAndPickerChangeOnlyTheSelectedKindYetAlwaysRedraw) {
    build(160, 280);
    ui::Slider slider({0, 0, 280, 30});
    slider.setValue(0.3);

    // Nothing selected: nothing changes, the owner still hears of it.
    strip->sliderOnChanged(slider);
    EXPECT_EQ(strip->getColors().alphas, (std::vector<double>{1, 1}));
    EXPECT_EQ(owner->updates, 1);

    strip->positionDidSelected(opacity(1));
    strip->sliderOnChanged(slider);
    EXPECT_EQ(strip->getColors().alphas, (std::vector<double>{1, 0.3}));
    EXPECT_EQ(owner->updates, 2);
    // A colour from the picker while an opacity stop is selected.
    strip->colorOnUpdate(WDColor::colorWithRed(1, 0, 0, 1));
    EXPECT_TRUE(sameColour(strip->getColors().colors[1], {1, 1, 1, 1}));
    EXPECT_EQ(owner->updates, 3);

    strip->positionDidSelected(colour(1));
    strip->colorOnUpdate(WDColor::colorWithRed(1, 0, 0, 1));
    EXPECT_TRUE(sameColour(strip->getColors().colors[1], {1, 0, 0, 1}));
    EXPECT_TRUE(sameColour(strip->getColors().colors[0], {0.2, 0.4, 0.6, 1}));
    slider.setValue(0);
    strip->sliderOnChanged(slider);
    // The slider set to 0 while a colour stop is selected leaves the alphas unchanged.
    EXPECT_EQ(strip->getColors().alphas, (std::vector<double>{1, 0.3}));
    EXPECT_EQ(owner->updates, 5);
}

// updateColor writes the current paint colour into colour stop 0, replacing a picked colour, and
// reports one update. A colour stop whose icon has no colour reads as the paint colour.
TEST_F(StopEditorTest, ThePaintColourReplacesTheFirstStopAndFillsAnEmptyIcon) {
    build(160, 280);
    strip->positionDidSelected(colour(0));
    strip->colorOnUpdate(WDColor::colorWithRed(0, 1, 0, 1));
    ASSERT_TRUE(sameColour(strip->getColors().colors[0], {0, 1, 0, 1}));

    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0.9, 0.1, 0, 1));
    strip->updateColor();
    EXPECT_TRUE(sameColour(strip->getColors().colors[0], {0.9, 0.1, 0, 1}));
    EXPECT_EQ(owner->updates, 2);

    colour(1).icon()->setColor(std::nullopt);
    EXPECT_TRUE(sameColour(strip->getColors().colors[1], {0.9, 0.1, 0, 1}));
}

// setFrame rebuilds every handle from the defaults even when the frame is unchanged: alphas back
// to 1, positions back to the ends and selections cleared, while the bar view object is kept. Five
// subviews remain: the bar and the four new handles.
TEST_F(StopEditorTest, ANewFrameRebuildsEveryStop) {
    build(160, 280);
    strip->positionDidSelected(opacity(0));
    ui::Slider slider({0, 0, 280, 30});
    slider.setValue(0.5);
    strip->sliderOnChanged(slider);
    dragHandle(colour(0), {0, 60});
    const auto bar = strip->gradientView();

    strip->setFrame({0, 0, 160, 280});
    EXPECT_EQ(strip->gradientView(), bar) << "the bar is kept";
    EXPECT_EQ(strip->getColors().alphas, (std::vector<double>{1, 1}));
    EXPECT_NEAR(strip->getColors().colorPositions[0], 0, 1e-9);
    for (const auto& handle : strip->colorControls())
        EXPECT_FALSE(handle->isSelected());
    EXPECT_EQ(strip->subviews().size(), 5u) << "old handles are gone";
}

TEST(StopHandleGeometry, TheIconSitsAwayFromTheBarAndTheArrowPointsAtIt) {
    struct Case {
        int32_t direction;
        gfx::Rect frame;
        gfx::Rect icon;
        gfx::Rect arrow;
    };
    const Case cases[] = {
        {0, {0, 0, 49, 39.2}, {9.8, 0, 39.2, 39.2}, {0, 0, 29.4, 39.2}},
        {1, {0, 0, 39.2, 49}, {0, 9.8, 39.2, 39.2}, {0, 0, 39.2, 29.4}},
        {2, {0, 0, 49, 39.2}, {0, 0, 39.2, 39.2}, {19.6, 0, 29.4, 39.2}},
        {3, {0, 0, 39.2, 49}, {0, 0, 39.2, 39.2}, {0, 19.6, 39.2, 29.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto handle = UIPositionButton::create(c.frame);
        handle->setDirection(c.direction);
        expectRect(handle->icon()->frame(), c.icon);
        expectRect(handle->arrow()->frame(), c.arrow);
        EXPECT_EQ(handle->arrow()->direction(), c.direction);
        EXPECT_EQ(handle->arrow()->triangle().size(), 3u);
    }
    // An unknown direction draws no triangle, and the icon falls back to a square of the frame's
    // shorter side at the origin: 40×40 for a 40×50 frame.
    auto handle = UIPositionButton::create({0, 0, 40, 50});
    handle->setDirection(7);
    EXPECT_TRUE(handle->arrow()->triangle().empty()) << "an unknown direction draws nothing";
    expectRect(handle->icon()->frame(), {0, 0, 40, 40});
}

} // namespace
} // namespace colourtest
