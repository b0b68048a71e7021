// The colour loupe in a real window under a virtual X server: a press held
// still on the painting shows the loupe, and inside its ring the painting
// shows as it is, not dimmed by the ring's shadow. A program run of its
// own, since the window's GL context becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/tests/window/WindowTestSupport.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDEyedropper.h"
#include "platform/host/SDLHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

// The colour of the frame the window shows now at a point of the main
// view, or none when no frame could be read.
std::optional<Rgb> shownAt(host::SDLHost& host, const ui::View& view, gfx::Point at) {
    const auto pixel = windowtest::shownAt(host, view, at);
    if (!pixel) return std::nullopt;
    return Rgb{(*pixel)[0], (*pixel)[1], (*pixel)[2]};
}

TEST(LoupeWindow, InsideItsRingThePaintingShowsUndimmed) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_loupe)";
    const fs::path home = windowtest::useFreshHome("loupe");
    auto launched = windowtest::launchInWindow("loupe");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    bool ready = false, shown = false, gone = false;
    std::optional<Rgb> before, inside;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        const auto canvas = controller.canvas();
        const ui::View& view = *controller.view();
        // On the painting, clear of the bars and the sliders; the point
        // looked at lies inside the ring, off the crosshair's arms.
        const gfx::Point at = view.bounds().center() + gfx::Point{-100, 40};
        const gfx::Point look = at + gfx::Point{24, 24};
        before = shownAt(host, view, look);

        windowtest::pushMouse(host, SDL_MOUSEMOTION, at);
        windowtest::pushMouse(host, SDL_MOUSEBUTTONDOWN, at);
        shown = windowtest::waitInWindow(host, [&] { return canvas->eyedropper() != nullptr; });
        if (shown) {
            // The frame after the one that put the loupe up.
            [[maybe_unused]] const auto frame = host.drawFrameAndReadBack();
            inside = shownAt(host, view, look);
        }
        windowtest::pushMouse(host, SDL_MOUSEBUTTONUP, at);
        gone = windowtest::waitInWindow(host, [&] { return canvas->eyedropper() == nullptr; });
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    ASSERT_TRUE(ready);
    ASSERT_TRUE(shown) << "a press held still showed no loupe";
    EXPECT_TRUE(gone) << "the loupe stayed after the release";
    ASSERT_TRUE(before && inside);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR((*inside)[channel], (*before)[channel], 6)
            << "channel " << channel << " inside the loupe differs from the painting under it";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
