// The older interface in a real window under a virtual X server: a packed
// painting dropped on it that is a FIFO nobody writes to. Before, the main
// thread waited in its open for a writer and the window stayed black; now
// the drop is refused at once, the window goes on drawing and its alert
// says what the file is. A program run of its own, since the window's GL
// context becomes the process's shared one.

#include "app/tests/window/WindowTestSupport.h"
#include "legacy/WDAppDelegate.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/testing/FifoWatch.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/FindView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::shared_ptr<ui::AlertView> shownAlert() {
    for (const auto& window : ui::Application::shared().windows())
        if (auto alert = ui::testing::findView<ui::AlertView>(window); alert && alert->isVisible())
            return alert;
    return nullptr;
}

TEST(OlderWindow, AFifoDroppedOnTheWindowIsRefusedAndTheWindowGoesOn) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest legacyui_window_fifo_drop)";
    const fs::path home = windowtest::useFreshHome("fifo-drop");
    const fs::path fifo = home / "Gift.daubery";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host::SDLHostOptions options;
    options.title = "fifo drop";
    auto made = host::SDLHost::create(options);
    ASSERT_TRUE(made.ok()) << made.error().description();
    host::SDLHost& host = **made;
    host.launch(std::make_shared<WDAppDelegate>());
    ASSERT_TRUE(host.drawFrameAndReadBack().ok());

    // No drag source exists under the virtual server: the drop is the event
    // SDL makes of one, handled with the next frame.
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(fifo.c_str());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    sys::testing::FifoWatch watch(fifo);
    const bool told = windowtest::waitInWindow(
        host, [] { return shownAlert() != nullptr; }, 30);
    EXPECT_FALSE(watch.finish()) << "the window waited for a writer";
    ASSERT_TRUE(told);
    const auto alert = shownAlert();
    EXPECT_EQ(alert->title(), "Broken Painting");
    EXPECT_EQ(alert->message(), "Pentimo could not open the requested painting: it is a FIFO (a "
                                "named pipe), not a regular file.");
    // The window still draws: its frame holds the alert's panel, which is
    // not the colour of the window behind it.
    auto frame = host.drawFrameAndReadBack();
    ASSERT_TRUE(frame.ok());
    const gfx::Bitmap& bitmap = (*frame)->bitmap();
    const auto window = alert->window();
    ASSERT_NE(window, nullptr);
    const double scale = bitmap.width() / window->bounds().width();
    const gfx::Point centre = alert->convertPointToView(alert->bounds().center(), nullptr);
    const uint8_t* inside = bitmap.pixel(int(centre.x * scale), int(centre.y * scale));
    const uint8_t* corner = bitmap.pixel(2, bitmap.height() - 3);
    EXPECT_FALSE(inside[0] == corner[0] && inside[1] == corner[1] && inside[2] == corner[2])
        << "the alert's panel does not show";
    host.close();
}

} // namespace
