// The main screen in a real window under a virtual X server, driven by
// mouse events that go through the window host's event translation as a
// person's would: a click on an effect of the strip opens its panel, and a
// drag scrolls the strip. A program of its own, since the window's GL
// context becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "effects/PXFilterAdjustView.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "screens/PXIntroView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each event goes into SDL's queue as the X server's would and the host
// handles it at once through its own event translation.
void pushMouse(host::SDLHost& host, Uint32 type, gfx::Point p) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = window ? SDL_GetWindowID(window) : 0;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = int(p.x);
        event.motion.y = int(p.y);
    } else {
        event.button.windowID = window ? SDL_GetWindowID(window) : 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = int(p.x);
        event.button.y = int(p.y);
    }
    SDL_PushEvent(&event);
    [[maybe_unused]] const auto frame = host.drawFrameAndReadBack();
}

// A press, moves a frame apart and a release, in real time on the loop.
void mouseDrag(host::SDLHost& host, gfx::Point from, gfx::Point to, int steps) {
    pushMouse(host, SDL_MOUSEMOTION, from);
    pushMouse(host, SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= steps; ++i) {
        turnMainLoopUntil([] { return false; }, 0.016);
        pushMouse(host, SDL_MOUSEMOTION, from + (to - from) * (double(i) / steps));
    }
    turnMainLoopUntil([] { return false; }, 0.05);
    pushMouse(host, SDL_MOUSEBUTTONUP, to);
}

TEST(AppWindow, AClickedEffectOpensItsPanelAndADragScrollsTheStrip) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_effects)";
    const fs::path home =
        fs::temp_directory_path() / ("pentimo-window-effects-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    ::setenv("PENTIMO_HOME", home.c_str(), 1);

    prepareApplicationProcess();
    host::SDLHostOptions options;
    options.title = "effects";
    auto made = host::SDLHost::create(options);
    ASSERT_TRUE(made.ok()) << made.error().description();
    host::SDLHost& host = **made;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);

    bool ready = false, stripShown = false, panelOpened = false, ran = false;
    double offsetBefore = -1, offsetAfter = -1;
    // The start is waited for from the host's own loop, a look every 50 ms:
    // the screen gets ready through window events that only that loop
    // handles, so a wait turning the run loop inside one task could wait
    // for ever. Generous: a start under the sanitizers on a busy machine
    // takes long.
    constexpr int kLooks = 240 * 20;
    std::function<void(int)> whenReady;
    whenReady = [&](int looks) {
        ready = isApplicationReady(*delegate);
        if (!ready && looks < kLooks) {
            sys::RunLoop::main().postAfter(0.05, [&, looks] { whenReady(looks + 1); });
            return;
        }
        if (ready) {
            auto& controller = *delegate->canvasViewController();
            for (const auto& view : controller.view()->subviews())
                if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) pager->closeIntro();
            turnMainLoopUntil([] { return false; }, 1);
            controller.clickFilterBtn();
            turnMainLoopUntil([] { return false; }, 1);
            const auto strip = controller.filterCollectionView;
            stripShown = strip != nullptr;
            const auto cell = strip ? strip->cellForItemAtIndexPath({0, 1}) : nullptr;
            if (cell) {
                // The second tile, clicked where a person would.
                const gfx::Point at = cell->convertRectToView(cell->bounds(), nullptr).center();
                mouseDrag(host, at, at, 1);
                ran = turnMainLoopUntil(
                    [&] { return controller.currentFilterProcessHandle != nullptr; }, 30);
                panelOpened = turnMainLoopUntil(
                    [&] {
                        return controller.filterAdjustView &&
                               !controller.filterAdjustView->isHidden();
                    },
                    30);
                // A drag to the left across the strip shows later tiles.
                offsetBefore = strip->contentOffset().x;
                const gfx::Rect shown = strip->convertRectToView(strip->bounds(), nullptr);
                mouseDrag(host, {shown.maxX() - 60, shown.midY()},
                          {shown.minX() + 200, shown.midY()}, 20);
                turnMainLoopUntil([] { return false; }, 1.5);
                offsetAfter = strip->contentOffset().x;
            }
        }
        host.close();
    };
    sys::RunLoop::main().post([&] { whenReady(0); });
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(stripShown);
    EXPECT_TRUE(ran) << "the click ran no effect";
    EXPECT_TRUE(panelOpened) << "the effect's panel did not open";
    EXPECT_GT(offsetAfter, offsetBefore + 100) << "the drag did not scroll the strip";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
