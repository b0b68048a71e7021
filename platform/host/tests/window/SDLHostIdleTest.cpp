// The window host idles: with its window open and nothing happening, the
// main loop does not turn. Runs in a program of its own under a virtual X
// server, since the window's GL context becomes the process's shared one.

#include "platform/host/SDLHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OneWindow : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        window->setBackgroundColour(ui::Colour::grey(0.5));
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
};

TEST(SDLHostWindow, AnOpenWindowWithNothingHappeningDoesNotTurnTheMainLoop) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_idle)";
    host::SDLHostOptions options;
    options.title = "idle";
    options.size = {320, 240};
    auto made = host::SDLHost::create(options);
    ASSERT_TRUE(made.ok()) << made.error().description();
    host::SDLHost& host = **made;
    host.launch(std::make_shared<OneWindow>());

    // The watch runs on the wall clock: two seconds of real idle time after
    // one to settle (the first frames, the window's first events).
    auto& loop = sys::RunLoop::main();
    int turns = 0, atStart = 0, atEnd = 0;
    const auto observer = loop.addEndOfTurnObserver([&] { ++turns; });
    loop.postAfter(1, [&] { atStart = turns; });
    loop.postAfter(3, [&] {
        atEnd = turns;
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    loop.removeEndOfTurnObserver(observer);
    EXPECT_TRUE(ui::Application::shared().isTerminated());
    // The turn that took the first count ended after it took it.
    EXPECT_EQ(atEnd - atStart - 1, 0) << "turns of the main loop while nothing happened";
}

} // namespace
