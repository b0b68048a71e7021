// The gradient tool's overlay: its layout per device class, the picker and
// slider it offers for a stop, the live render into the painting and the
// commit on Done.

#include "screens/PXGradientBackground.h"
#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShaderTool.h"
#include "geometry/WDPath.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "screens/PIcon.h"
#include "screens/PXColorPicker.h"
#include "screens/PXGradientColorControl.h"
#include "screens/PXGradientControl.h"
#include "screens/PXGradientControlButton.h"

#include <cmath>
#include <numbers>

namespace {

// Counts the two callbacks so tests can check that Cancel and Done each tell the delegate exactly
// once.
class Owner : public PXGradientDelegate {
public:
    void gradientAdjustCancel() override { ++cancels; }
    void gradientAdjustDone() override { ++dones; }
    int cancels = 0;
    int dones = 0;
};

// Frames computed from screen sizes carry halves and fractions, so each edge and size is compared
// within 1e-6 rather than exactly.
void expectRect(const gfx::Rect& seen, const gfx::Rect& want) {
    EXPECT_NEAR(seen.minX(), want.minX(), 1e-6);
    EXPECT_NEAR(seen.minY(), want.minY(), 1e-6);
    EXPECT_NEAR(seen.width(), want.width(), 1e-6);
    EXPECT_NEAR(seen.height(), want.height(), 1e-6);
}

class GradientOverlayTest : public ui::testing::LoopFixture {
protected:
    // Drops the overlay, root and painting in reverse of how open creates them. It then restores
    // the pad profile, the safe area derived from it and the paint colour from before the test, so
    // the next test starts from the defaults.
    void TearDown() override {
        overlay.reset();
        root.reset();
        painting.reset();
        ui::Screen::main().setProfile(ui::DeviceProfile::pad());
        DeviceData::Instance()->updateSafeArea();
        if (previousPaint) WDActiveState::sharedInstance().setPaintColor(previousPaint);
        LoopFixture::TearDown();
    }
    // The overlay over a screen-sized root, with a painting of the size.
    void open(const ui::DeviceProfile& profile, gfx::Size paintingSize) {
        // The safe area is recomputed straight after the profile changes, so the overlay created
        // below sees the new device's insets.
        ui::Screen::main().setProfile(profile);
        DeviceData::Instance()->updateSafeArea();
        // Makes the shared GL context current before any painting or texture work.
        WDShaderTool::sharedShader()->makeCurrent();
        painting = WDPainting::create(paintingSize);
        ASSERT_NE(painting, nullptr);
        // One active layer at index 0 gives Done a layer to commit into.
        auto layer = WDLayer::layer();
        layer->setPainting(painting);
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        // Root and overlay both cover the whole screen, so overlay coordinates are screen
        // coordinates.
        root = ui::View::create({{0, 0}, ui::Screen::main().bounds().size});
        overlay = PXGradientBackground::create(root->bounds());
        root->addSubview(overlay);
        owner = std::make_shared<Owner>();
        overlay->setDelegate(owner);
        overlay->setPainting(painting);
    }
    // Keeps only the first colour it replaces, so TearDown restores the colour from before the
    // test rather than an intermediate one.
    void paintIn(double r, double g, double b) {
        WDActiveState& state = WDActiveState::sharedInstance();
        if (!previousPaint) previousPaint = state.paintColor();
        state.setPaintColor(WDColor::colorWithRed(r, g, b, 1));
    }
    // The painting's live texture, row 0 at the painting's top.
    sys::Data live() {
        // Reads back the active paint texture as RGBA bytes. A failed read yields empty data,
        // which each test checks before indexing.
        WDShaderTool::sharedShader()->makeCurrent();
        const gfx::Size size = painting->dimensions();
        return wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                 int(size.width), int(size.height),
                                 {0, 0, int(size.width), int(size.height)})
            .value_or(sys::Data{});
    }
    std::array<int, 4> pixel(const sys::Data& bytes, int x, int y) {
        // Rows run from top to bottom with 4 bytes a pixel: offset = (y × width + x) × 4. For
        // example, (10, 0) in a 64-wide painting starts at byte 40.
        const size_t at = (size_t(y) * size_t(painting->dimensions().width) + size_t(x)) * 4;
        return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    }

    std::shared_ptr<WDColor> previousPaint;
    std::shared_ptr<WDPainting> painting;
    ui::ViewPtr root;
    std::shared_ptr<PXGradientBackground> overlay;
    std::shared_ptr<Owner> owner;
};

// Each device class lays out the stop strip, the gradient control, the panel and the picker by its
// own rule. On a pad the strip stands upright to the left and the opacity slider is turned a
// quarter turn; on phones the strip lies horizontally.
TEST_F(GradientOverlayTest, LaysOutBesideOrAboveThePaintingsFrame) {
    ui::DeviceProfile smallPhone = ui::DeviceProfile::phone();
    smallPhone.size = {320, 568};
    smallPhone.safeAreaInsets = {20, 0, 0, 0};
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        gfx::Size painting;
        gfx::Rect strip, control, panel, picker;
        gfx::Point slider;
        double length;
        bool vertical;
    };
    const Case cases[] = {
        {"pad",
         ui::DeviceProfile::pad(),
         {1024, 768},
         {58, 244, 160, 280},
         {238, 103.5, 728, 561},
         {268, 133.5, 668, 501},
         {238, 284, 200, 200},
         {253, 384},
         280,
         true},
        {"phone",
         ui::DeviceProfile::phone(),
         {900, 900},
         {62.5, 170.5, 250, 130},
         {20, 350.5, 335, 335},
         {50, 156.5, 275, 275},
         {87.5, 320.5, 200, 200},
         {187.5, 335.5},
         250,
         false},
        // Strip 100 × 220; the painting's place 220 × 165.
        {"small phone",
         smallPhone,
         {1024, 768},
         {50, 106.5, 220, 100},
         {20, 256.5, 280, 225},
         {50, 116.5, 220, 165},
         {60, 226.5, 200, 200},
         {160, 241.5},
         220,
         false},
    };
    // Each case reopens on the same fixture, and open replaces the previous painting, root and
    // overlay.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.profile, c.painting);
        expectRect(overlay->gradientControlTool()->frame(), c.strip);
        expectRect(overlay->gradientControl()->frame(), c.control);
        EXPECT_EQ(overlay->gradientControlTool()->vertical(), c.vertical);
        expectRect(overlay->panelRect(), c.panel);
        expectRect(overlay->gradientColorPicker()->frame(), c.picker);
        const auto& slider = overlay->opacitySlider();
        EXPECT_EQ(slider->center(), c.slider);
        // The slider's bounds always run along its length and are 30 high. Its rotation is read
        // back from the transform as atan2(b, a): -π/2 for a vertical strip and 0 otherwise.
        EXPECT_EQ(slider->bounds().size, (gfx::Size{c.length, 30}));
        const gfx::AffineTransform& turn = slider->transform();
        EXPECT_NEAR(std::atan2(turn.b, turn.a), c.vertical ? -std::numbers::pi / 2 : 0, 1e-9);
    }
}

// On a 1024×768 pad, Cancel sits 15 from the left and Done 15 from the right, both 5 above the
// bottom (768 - 45 + 40). A later setFrame leaves them where they were first placed, and the mask
// stays hidden until a stop is chosen.
TEST_F(GradientOverlayTest, TheButtonsKeepTheirFirstPlaces) {
    open(ui::DeviceProfile::pad(), {1024, 768});
    EXPECT_EQ(overlay->cancelButton()->frame(), (gfx::Rect{15, 768 - 45, 65, 40}));
    EXPECT_EQ(overlay->doneButton()->frame(), (gfx::Rect{1024 - 80, 768 - 45, 65, 40}));
    overlay->setFrame({0, 0, 1024, 700});
    EXPECT_EQ(overlay->cancelButton()->frame(), (gfx::Rect{15, 768 - 45, 65, 40}));
    EXPECT_TRUE(overlay->gradientAdjustMaskView()->isHidden());
}

// The start button selects colour stop 0 and opens the picker on the mask, seeded with the paint
// colour, which is red here.
TEST_F(GradientOverlayTest, AStopOpensThePickerOrTheSliderOnTheMask) {
    paintIn(1, 0, 0);
    open(ui::DeviceProfile::pad(), {64, 48});
    const auto& strip = *overlay->gradientControlTool();
    const auto& mask = *overlay->gradientAdjustMaskView();

    overlay->startBtnOnTap();
    EXPECT_FALSE(mask.isHidden());
    EXPECT_FALSE(overlay->gradientColorPicker()->isHidden());
    EXPECT_TRUE(overlay->opacitySlider()->isHidden());
    EXPECT_TRUE(strip.colorControls()[0]->isSelected());
    ASSERT_NE(overlay->gradientColorPicker()->color(), nullptr);
    EXPECT_NEAR(overlay->gradientColorPicker()->color()->red(), 1, 1e-6);

    // A tap on the mask closes it.
    overlay->tapPickerMaskView();
    EXPECT_TRUE(mask.isHidden());

    // An opacity stop opens the slider instead of the picker. The slider takes the stop icon's
    // current opacity, which is 0.25 here.
    strip.opacityControls()[1]->icon()->setOpacity(0.25);
    overlay->gradientControlTool()->positionDidSelected(*strip.opacityControls()[1]);
    EXPECT_FALSE(mask.isHidden());
    EXPECT_TRUE(overlay->gradientColorPicker()->isHidden());
    EXPECT_FALSE(overlay->opacitySlider()->isHidden());
    EXPECT_DOUBLE_EQ(overlay->opacitySlider()->value(), 0.25);

    // The end button selects colour stop 1 and deselects the opacity stop chosen before it.
    overlay->endBtnOnTap();
    EXPECT_TRUE(strip.colorControls()[1]->isSelected());
    EXPECT_FALSE(strip.opacityControls()[1]->isSelected());
}

// Each update renders into the live texture and posts exactly one WDStrokeAddedNotification, whose
// rect covers the whole painting.
TEST_F(GradientOverlayTest, EveryChangeRendersIntoTheLiveTextureAndAnnouncesIt) {
    paintIn(1, 0, 0);
    open(ui::DeviceProfile::pad(), {64, 48});
    std::vector<gfx::Rect> announced;
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDStrokeAddedNotification, painting.get(), [&](const sys::Notification& note) {
            announced.push_back(unboxedRect(note.userInfo().get("rect")));
        });

    overlay->updateGradient();
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], painting->bounds());
    ASSERT_NE(painting->activePath(), nullptr);
    const auto& brush = painting->activePath()->brush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->brushType(), 2083);
    EXPECT_EQ(painting->activePath()->action(), 0);
    auto bytes = live();
    ASSERT_FALSE(bytes.empty());
    // Paint colour at the painting's top, white at its bottom.
    EXPECT_EQ(pixel(bytes, 10, 0)[0], 255);
    EXPECT_LE(pixel(bytes, 10, 0)[1], 4);
    EXPECT_GE(pixel(bytes, 10, 47)[1], 250);
    EXPECT_EQ(overlay->gradientControl()->startButton()->color(), (ui::Colour{1, 0, 0, 1}));

    // The line turned to run right to left: the paint colour on the right.
    overlay->positionOnUpdated(GradientEndPoints{{1, 0.5}, {0, 0.5}});
    EXPECT_EQ(announced.size(), 2u);
    bytes = live();
    EXPECT_EQ(pixel(bytes, 63, 20)[0], 255);
    EXPECT_LE(pixel(bytes, 63, 20)[1], 4);
    EXPECT_GE(pixel(bytes, 0, 20)[1], 250);
}

// Cancel only tells the delegate and hides the overlay, leaving the live path in place. Done hides
// the overlay, clears the active path and merges the render into the active layer's image: blue on
// the top row, white on the bottom, fully opaque.
TEST_F(GradientOverlayTest, DoneCommitsIntoTheLayerAndCancelOnlyTells) {
    paintIn(0, 0, 1);
    open(ui::DeviceProfile::pad(), {64, 48});
    overlay->updateGradient();
    const auto layer = painting->activeLayer();
    ASSERT_NE(layer, nullptr);

    overlay->clickCancelBtn();
    EXPECT_EQ(owner->cancels, 1);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_NE(painting->activePath(), nullptr) << "the owner clears the live texture";

    // Cancel hid the overlay, so it is shown again before Done.
    overlay->setHidden(false);
    overlay->clickDoneBtn();
    EXPECT_EQ(owner->dones, 1);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(painting->activePath(), nullptr);
    const auto image = layer->image();
    ASSERT_NE(image, nullptr);
    const uint8_t* top = image->bitmap().pixel(5, 0);
    EXPECT_LE(top[0], 4);
    EXPECT_GE(top[2], 250);
    EXPECT_EQ(top[3], 255);
    const uint8_t* bottom = image->bitmap().pixel(5, 47);
    EXPECT_GE(bottom[0], 250);
    EXPECT_EQ(bottom[3], 255);
}

} // namespace
