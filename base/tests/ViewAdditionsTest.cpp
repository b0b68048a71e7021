/*
 * Tests view helpers: centring a view on whole points, reading and setting one frame or bounds
 * value at a time, and rendering a view or a whole window to an image at a scale. Each test builds
 * its views directly. The window test changes the shared screen profile and the application, then
 * restores both before its assertions.
 */
#include "base/ViewAdditions.h"
#include "base/WindowSnapshot.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewAdditions, SharpCenterPutsTheOriginOnWholePoints) {
    struct Case {
        gfx::Size size;
        gfx::Point center;
        gfx::Point origin;
    } cases[] = {
        {{5, 5}, {10.3, 10.3}, {8, 8}},
        {{4, 4}, {10.5, 10.5}, {9, 9}},   // 8.5 rounds away from zero
        {{5, 5}, {-2.0, -2.0}, {-5, -5}}, // -4.5 too
        {{10, 6}, {20, 30}, {15, 27}},
    };
    for (const Case& c : cases) {
        auto view = ui::View::create({{0, 0}, c.size});
        // The origin is center − size/2 rounded: 10.3 − 2.5 = 7.8 becomes 8, and 10.5 − 2 = 8.5
        // becomes 9.
        setSharpCenter(*view, c.center);
        EXPECT_EQ(view->frame(), gfx::Rect(c.origin, c.size));
        // sharpCenter must read back the view's actual centre after rounding, not the centre that
        // was requested.
        EXPECT_EQ(sharpCenter(*view), view->center());
    }
}

TEST(ViewAdditions, FrameAndBoundsValuesOneAtATime) {
    auto view = ui::View::create({10, 20, 100, 40});
    EXPECT_EQ(boundsWidth(*view), 100);
    EXPECT_EQ(boundsHeight(*view), 40);
    EXPECT_EQ(x(*view), 10);
    EXPECT_EQ(y(*view), 20);
    EXPECT_EQ(width(*view), 100);
    EXPECT_EQ(height(*view), 40);

    setX(*view, 1);
    setY(*view, 2);
    setWidth(*view, 30);
    setHeight(*view, 50);
    EXPECT_EQ(view->frame(), gfx::Rect(1, 2, 30, 50));

    // The origin and width come from the given rectangle, while the height stays 50 whatever the
    // rectangle says.
    setFramePreservingHeight(*view, {5, 6, 70, 999});
    EXPECT_EQ(view->frame(), gfx::Rect(5, 6, 70, 50));

    // Setting the bounds size keeps the centre: the 70 × 50 frame at (5, 6) is centred on (40,
    // 31), and it still is after shrinking to 20 × 10.
    setBoundsWidth(*view, 20);
    setBoundsHeight(*view, 10);
    EXPECT_EQ(view->bounds().size, gfx::Size(20, 10));
    EXPECT_EQ(view->center(), gfx::Point(40, 31)); // the centre stays
}

TEST(ViewAdditions, ImageForViewIsOpaqueAtTheScale) {
    auto view = ui::View::create({0, 0, 10, 6});
    auto child = ui::View::create({0, 0, 5, 6});
    child->setBackgroundColour(ui::Colour(1, 0, 0, 1));
    view->addSubview(child);
    const gfx::ImagePtr image = imageForViewWithScale(*view, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 12);
    // At scale 2, pixel column 2 lies inside the red child (points 0..5) and column 15 lies in the
    // uncovered half.
    const uint8_t* left = image->bitmap().row(5) + 2 * 4;
    const uint8_t* right = image->bitmap().row(5) + 15 * 4;
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[3], 255); // clear shows black
}

TEST(WindowSnapshot, WholeWindowAtTheScreenScale) {
    ui::DeviceProfile profile = ui::DeviceProfile::pad();
    profile.size = {40, 30};
    profile.scale = 2;
    ui::Screen::main().setProfile(profile);
    auto window = ui::Window::create();
    auto child = ui::View::create({20, 0, 20, 30});
    child->setBackgroundColour(ui::Colour(0, 1, 0, 1));
    window->addSubview(child);
    window->makeKeyAndVisible(); // windows stay hidden until shown
    const gfx::ImagePtr image = jt_snapshot(*window);
    // Restoring shared state before the ASSERT means a failed assertion cannot leave the changed
    // profile for later tests.
    ui::Application::shared().reset();
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 80);
    EXPECT_EQ(image->pixelHeight(), 60);
    // Pixel (70, 30) is point (35, 15), inside the green child that spans x 20..40, so its second
    // byte must be 255. Pixel (10, 30) lies outside the child.
    EXPECT_EQ(image->bitmap().row(30)[70 * 4 + 1], 255);
    EXPECT_EQ(image->bitmap().row(30)[10 * 4 + 3], 0); // nothing drawn: clear
}

} // namespace
