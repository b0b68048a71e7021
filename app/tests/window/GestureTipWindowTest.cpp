// The placing overlay's gesture tip in a real window under a virtual X
// server, over a bright blue picture as a placed photo lies under it: its
// light text lies on its dark backing with room to spare at both sides,
// as the other tips' text does, instead of running to the backing's edges.
// A program run of its own, since the window's GL context becomes the
// process's shared one.

#include "canvas/WDFullTransformerOverlay.h"
#include "platform/gfx/Bitmap.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

class BluePictureWindow : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        auto picture = ui::View::create(window->bounds());
        picture->setBackgroundColour(ui::Colour{0, 0.25, 1, 1});
        window->addSubview(picture);
        overlay = WDFullTransformerOverlay::create(window->bounds());
        window->addSubview(overlay);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<WDFullTransformerOverlay> overlay;
};

struct Box {
    int minX = std::numeric_limits<int>::max(), maxX = -1;
    void add(int x) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    [[nodiscard]] bool empty() const { return maxX < 0; }
};

TEST(GestureTipWindow, TheTipsTextKeepsOffItsBackingsEdgesOverABluePicture) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_gesture_tip)";
    host::SDLHostOptions options;
    options.title = "gesture tip";
    options.size = {1024, 768};
    auto made = host::SDLHost::create(options);
    ASSERT_TRUE(made.ok()) << made.error().description();
    host::SDLHost& host = **made;
    auto app = std::make_shared<BluePictureWindow>();
    host.launch(app);
    ASSERT_TRUE(app->overlay);
    ASSERT_TRUE(host.drawFrameAndReadBack().ok());
    auto frame = host.drawFrameAndReadBack();
    ASSERT_TRUE(frame.ok()) << frame.error().description();
    ASSERT_TRUE(app->overlay->navigationBar());

    const gfx::Bitmap& pixels = (*frame)->bitmap();
    const double scale = pixels.width() / app->window->bounds().width();
    // The band below the bar where the tip lies, 80 points high.
    const int top = int(app->overlay->navigationBar()->frame().maxY() * scale) + 1;
    const int bottom = std::min(pixels.height(), top + int(80 * scale) - 1);
    ASSERT_LT(top, bottom);
    // The picture's own blue, at the band's left end, beside the tip.
    const uint8_t* blue = pixels.pixel(2, (top + bottom) / 2);
    ASSERT_GT(blue[2], 200) << "the blue picture shows beside the tip";
    Box backing, text;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const uint8_t* p = pixels.pixel(x, y);
            if (p[0] > 150 && p[1] > 150)
                text.add(x);
            else if (p[2] < blue[2] * 3 / 4)
                backing.add(x);
        }
    ASSERT_FALSE(backing.empty()) << "no dark backing under the tip";
    ASSERT_FALSE(text.empty()) << "no light text in the tip";
    const double room = 6 * scale;
    EXPECT_GE(text.minX - backing.minX, room) << "the text starts at the backing's left edge ("
                                              << text.minX << " against " << backing.minX << ")";
    EXPECT_GE(backing.maxX - text.maxX, room) << "the text ends at the backing's right edge ("
                                              << text.maxX << " against " << backing.maxX << ")";
    host.close();
}

} // namespace
