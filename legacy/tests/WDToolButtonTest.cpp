/*
 * Checks the tool button: it selects itself whenever the shared active tool becomes its own, takes
 * a smaller frame and the tool's landscape picture in phone landscape mode, shows no picture once
 * its tool is gone, and uses a shared pressed-in image, stretched to its size, as its selected
 * background.
 */
#include "legacy/widgets/WDToolButton.h"
#include "brush/tests/ActiveStateTestSupport.h"
#include "canvas/WDTool.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

// A tool with pictures of its own for each bar height.
class PictureTool : public WDTool {
public:
    // Two existing image names serve as the normal and landscape pictures, so the button's image
    // can be matched to each by size.
    std::optional<std::string> iconName() const override { return "unlock_thumb.png"; }
    std::optional<std::string> landscapeIconName() const override { return "backButton.png"; }
};

// Each test starts from the active state fixture's shared state and its list of tools.
class WDToolButtonTest : public activetest::ActiveStateTest {};

TEST_F(WDToolButtonTest, ButtonsFollowTheActiveToolByThemselves) {
    auto& active = state();
    const auto& tools = active.tools();
    auto brush = std::make_shared<WDToolButton>(gfx::Rect{0, 0, 36, 36});
    auto eraser = std::make_shared<WDToolButton>(gfx::Rect{0, 0, 36, 36});
    brush->setTool(tools[0]);
    eraser->setTool(tools[1]);
    // Only the active tool changes here; the buttons update their selection without being told.
    active.setActiveTool(tools[1]);
    EXPECT_TRUE(eraser->isSelected());
    EXPECT_FALSE(brush->isSelected());
    active.setActiveTool(tools[0]);
    EXPECT_TRUE(brush->isSelected());
    EXPECT_FALSE(eraser->isSelected());
}

TEST_F(WDToolButtonTest, LandscapeModeSwapsSizeAndPictureAndAGoneToolShowsNothing) {
    auto tool = std::make_shared<PictureTool>();
    auto button = std::make_shared<WDToolButton>(gfx::Rect{0, 0, 36, 36});
    button->setTool(tool);
    EXPECT_EQ(button->tool(), tool);
    ASSERT_TRUE(button->imageForState(ui::ControlStateNormal));
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->size(), tool->icon()->size());
    button->setPhoneLandscapeMode(true);
    // Landscape mode shrinks the 36 by 36 frame to 32 by 28 at the same origin, and turning it off
    // restores 36 by 36.
    EXPECT_EQ(button->frame(), (gfx::Rect{0, 0, 32, 28}));
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->size(), tool->landscapeIcon()->size());
    button->setPhoneLandscapeMode(false);
    EXPECT_EQ(button->frame(), (gfx::Rect{0, 0, 36, 36}));

    state().setActiveTool(tool);
    EXPECT_TRUE(button->isSelected());
    // The active tool is reset first so that dropping the test's pointer destroys the tool; the
    // null tool() then shows the button did not keep it alive.
    state().resetActiveTool();
    tool.reset();
    EXPECT_EQ(button->tool(), nullptr);
    button->setPhoneLandscapeMode(true);
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal), nullptr);
    // Calling the change handler by hand with no tool left clears the selection.
    button->activeToolChanged();
    EXPECT_FALSE(button->isSelected());
}

TEST_F(WDToolButtonTest, ThePressedInBackgroundIsABlueTintedInset) {
    // The pad profile is set before the image is requested, and the image then measures 30 by 30.
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    auto image = WDToolButton::selectedImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{30, 30}));
    const gfx::Bitmap& b = image->bitmap();
    // The white rim along the top (y 1.5) and its see-through corners.
    EXPECT_GT(b.pixel(15, 1)[3], 100);
    EXPECT_GT(b.pixel(15, 1)[0], 200);
    EXPECT_EQ(b.pixel(0, 0)[3], 0);
    // Inside: darker at the edge (the inner shadow) than in the middle.
    EXPECT_GT(b.pixel(3, 15)[3], b.pixel(15, 15)[3]);
    EXPECT_GT(b.pixel(15, 15)[3], 0);
    // A selected button shows it stretched over its own size.
    auto button = std::make_shared<WDToolButton>(gfx::Rect{0, 0, 36, 36});
    // Laying out the button installs the selected background at the button's own 36 by 36 size.
    button->layoutIfNeeded();
    ASSERT_TRUE(button->backgroundImageForState(ui::ControlStateSelected));
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateSelected)->size(),
              (gfx::Size{36, 36}));
}

} // namespace
