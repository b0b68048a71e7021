// The placing overlay's gesture tip in a real window under a virtual X
// server, over a bright blue picture as a placed photo lies under it: its
// light text lies on its dark backing with room to spare at both sides,
// as the other tips' text does, instead of running to the backing's edges,
// and the tip stays so, centred, when the window shrinks under it.
// A program run of its own, since the window's GL context becomes the
// process's shared one.

#include "app/tests/window/WindowTestSupport.h"
#include "base/WindowLimits.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "canvas/WDPlaceStepAdjustmentView.h"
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
#include <utility>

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

// The tip's dark backing and its light text across the band below the
// bar where the tip lies, 80 points high, in the frame's pixels; empty
// when the band shows no blue beside the tip.
std::pair<Box, Box> measureTip(const gfx::Bitmap& pixels, const BluePictureWindow& app) {
    const double scale = pixels.width() / app.window->bounds().width();
    const int top = int(app.overlay->navigationBar()->frame().maxY() * scale) + 1;
    const int bottom = std::min(pixels.height(), top + int(80 * scale) - 1);
    if (top >= bottom) return {};
    // The picture's own blue, at the band's left end, beside the tip.
    const uint8_t* blue = pixels.pixel(2, (top + bottom) / 2);
    if (blue[2] <= 200) return {};
    Box backing, text;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const uint8_t* p = pixels.pixel(x, y);
            if (p[0] > 150 && p[1] > 150)
                text.add(x);
            else if (p[2] < blue[2] * 3 / 4)
                backing.add(x);
        }
    return {backing, text};
}

// The tip in the frame shown now: its text keeps off both edges of its
// backing, which is centred in the window.
void expectTipClearOfItsEdges(host::SDLHost& host, const BluePictureWindow& app) {
    auto frame = host.drawFrameAndReadBack();
    ASSERT_TRUE(frame.ok()) << frame.error().description();
    const gfx::Bitmap& pixels = (*frame)->bitmap();
    const auto [backing, text] = measureTip(pixels, app);
    ASSERT_FALSE(backing.empty()) << "no dark backing under the tip beside the blue picture";
    ASSERT_FALSE(text.empty()) << "no light text in the tip";
    const double scale = pixels.width() / app.window->bounds().width();
    const double room = 6 * scale;
    EXPECT_GE(text.minX - backing.minX, room) << "the text starts at the backing's left edge ("
                                              << text.minX << " against " << backing.minX << ")";
    EXPECT_GE(backing.maxX - text.maxX, room) << "the text ends at the backing's right edge ("
                                              << text.maxX << " against " << backing.maxX << ")";
    EXPECT_NEAR(backing.minX, pixels.width() - 1 - backing.maxX, 2 * scale)
        << "the tip is not centred in the window";
}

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
    ASSERT_TRUE(app->overlay->navigationBar());
    {
        SCOPED_TRACE("first size");
        expectTipClearOfItsEdges(host, *app);
    }

    // The window shrunk to its smallest size while the overlay is up: the
    // tip stays centred, and the step pad stays inside the window.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), int(kMinimumWindowSize.width),
                      int(kMinimumWindowSize.height));
    ASSERT_TRUE(windowtest::waitInWindow(host, [&] {
        return app->window->bounds().size == kMinimumWindowSize;
    })) << "the window did not take its smallest size";
    {
        SCOPED_TRACE("smallest size");
        expectTipClearOfItsEdges(host, *app);
    }
    const auto& pad = app->overlay->adjustmentView();
    const gfx::Rect padShown = pad->convertRectToView(pad->bounds(), nullptr);
    EXPECT_TRUE(app->window->bounds().contains(padShown))
        << "the step pad at y " << padShown.minY() << " to " << padShown.maxY()
        << " leaves the window, " << app->window->bounds().height() << " high";
    EXPECT_NEAR(padShown.center().x, app->window->bounds().center().x, 1);
    host.close();
}

} // namespace
