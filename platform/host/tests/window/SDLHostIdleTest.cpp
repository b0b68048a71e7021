// The window host idles: with its window open and nothing happening, the
// main loop does not turn. Runs in a program of its own under a virtual X
// server, since the window's GL context becomes the process's shared one.

#include "platform/host/SDLHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

    // The watch runs on the wall clock, two seconds at a time, after one to
    // settle (the first frames, the window's first events). On a busy
    // machine those may come later still, so a watch that saw turns is
    // taken again, for at most a minute: a loop that keeps turning with
    // nothing happening never gives a quiet one.
    auto& loop = sys::RunLoop::main();
    constexpr double kWatch = 2;
    constexpr size_t kMostWatches = 30;
    int turns = 0;
    std::vector<int> seen;
    std::function<void(int)> watch = [&](int atStart) {
        // The turn that took the count at the start ended after taking it.
        seen.push_back(turns - atStart - 1);
        if (seen.back() == 0 || seen.size() == kMostWatches) {
            host.close();
            return;
        }
        const int now = turns;
        loop.postAfter(kWatch, [&watch, now] { watch(now); });
    };
    const auto observer = loop.addEndOfTurnObserver([&] { ++turns; });
    loop.postAfter(1, [&] {
        const int now = turns;
        loop.postAfter(kWatch, [&watch, now] { watch(now); });
    });
    EXPECT_EQ(host.run(), 0);
    loop.removeEndOfTurnObserver(observer);
    EXPECT_TRUE(ui::Application::shared().isTerminated());
    ASSERT_FALSE(seen.empty());
    std::string counts;
    for (const int count : seen)
        counts += " " + std::to_string(count);
    EXPECT_EQ(seen.back(), 0) << "turns of the main loop while nothing happened, each watch:"
                              << counts;
}

} // namespace
