// The new painting's size chooser in a real window under a virtual X
// server: the window is made smaller while the chooser shows, and a click
// where Create now stands makes the painting of the size typed before.
// A program run of its own, since the window's GL context becomes the
// process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/tests/window/WindowTestSupport.h"
#include "base/WindowLimits.h"
#include "engine/WDPainting.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "screens/PXPaintingSizeSelectController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SizeChooserWindow, AfterTheWindowShrinksCreateIsInsideItAndMakesTheTypedSize) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_size_chooser)";
    const fs::path home = windowtest::useFreshHome("chooser");
    auto launched = windowtest::launchInWindow("size chooser");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    bool ready = false, shown = false, resized = false, inside = false, created = false;
    gfx::Rect createFrame;
    gfx::Size madeSize;
    std::shared_ptr<PXPaintingSizeSelectController> chooser;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        controller.showPaintingSizesSelectMenu();
        shown = windowtest::waitInWindow(host, [&] {
            chooser = std::dynamic_pointer_cast<PXPaintingSizeSelectController>(
                controller.navigationController()
                    ? controller.navigationController()->presentedViewController()
                    : controller.presentedViewController());
            return chooser && chooser->isViewLoaded() && chooser->view()->window() &&
                   !ui::View::hasRunningAnimations();
        });
        if (!shown) return host.close();
        chooser->customWidthInputField->setText("900");
        // The window shrinks through the X server, and its size comes back
        // as window events: waited for until the chooser has its new size.
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), int(kMinimumWindowSize.width),
                          int(kMinimumWindowSize.height));
        resized = windowtest::waitInWindow(
            host, [&] { return chooser->view()->bounds().size == kMinimumWindowSize; });
        if (!resized) return host.close();
        [[maybe_unused]] const auto frame = host.drawFrameAndReadBack();
        createFrame = chooser->createBtn->convertRectToView(chooser->createBtn->bounds(), nullptr);
        inside = gfx::Rect({0, 0}, kMinimumWindowSize).contains(createFrame);
        windowtest::click(host, createFrame.center());
        created = turnMainLoopUntil(
            [&] {
                const auto painting = delegate->canvasViewController()->painting();
                return painting && painting->dimensions().width == 900;
            },
            30);
        if (const auto painting = delegate->canvasViewController()->painting())
            madeSize = painting->dimensions();
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(shown) << "the chooser did not show";
    EXPECT_TRUE(resized) << "the chooser did not take the window's new size";
    EXPECT_TRUE(inside) << "Create at " << createFrame.minX() << ", " << createFrame.minY() << " "
                        << createFrame.width() << " x " << createFrame.height()
                        << " is outside the window";
    EXPECT_TRUE(created) << "the click made no 900-wide painting (" << madeSize.width << " x "
                         << madeSize.height << ")";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
