// The older interface closed as a person closes it, by the window's close
// and by a logout's or `kill`'s SIGTERM, after its brush list was shown:
// the list's previews are drawn by a renderer made once for the process,
// and nothing of it may ask for the GL context once the window's display
// has gone. The real program runs in a child process under the virtual X
// server; this test is another client of that server, which opens a
// painting and the brush list with the mouse, closes the program and
// reads what it wrote on its standard error.

#include "app/tests/window/DesktopClient.h"
#include "app/tests/window/SlowedBySanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each step (the start with its sample paintings, a painting opening, the
// list with its previews) and the end after the close.
constexpr auto kLimit = windowtest::waitLimit(std::chrono::seconds(120));

using Row = std::vector<std::array<uint8_t, 3>>;

bool isDark(const std::array<uint8_t, 3>& c) { return c[0] < 100 && c[1] < 100 && c[2] < 100; }
bool isWhite(const std::array<uint8_t, 3>& c) { return c[0] > 250 && c[1] > 250 && c[2] > 250; }

TEST(OlderCloseWindow, ClosingAfterTheBrushListSaysNothingOfTheGLContext) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest legacyui_window_close)";
    const fs::path root = fs::path(std::getenv("PENTIMO_HOME")) / "older-close";
    fs::remove_all(root);
    fs::create_directories(root);
    windowtest::Desktop desktop;
    ASSERT_TRUE(desktop.connected());

    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "the window's close");
        const fs::path home = root / (bySignal ? "signal" : "window");
        fs::create_directories(home);
        const fs::path said = home.string() + "-stderr.txt";
        windowtest::Program program("legacyui", home, said);
        ASSERT_TRUE(program.started());
        const auto window = desktop.waitForWindowTitled("Pentimo older interface", program, kLimit);
        ASSERT_TRUE(window) << windowtest::readText(said);

        // The gallery of a fresh library: the first sample painting's
        // thumbnail, at the top left of the window, is not the page behind.
        ASSERT_TRUE(desktop.waitUntilShown(
            *window, program, 20, 180, 900,
            [](const Row& row) { return !isDark(row.front()) && row[115] != row.back(); }, kLimit))
            << "the gallery did not show its paintings";
        desktop.click(*window, 135, 180);
        // The painting screen: its bottom bar along the window's foot.
        ASSERT_TRUE(desktop.waitUntilShown(
            *window, program, 480, 760, 40,
            [](const Row& row) { return isDark(row.front()) && isDark(row.back()); }, kLimit))
            << "the painting did not open";
        desktop.click(*window, 295, 745);
        // The brush list: its white rows over the painting, and the
        // selected row's stroke drawn by the preview renderer.
        ASSERT_TRUE(desktop.waitUntilShown(
            *window, program, 390, 270, 10, [](const Row& row) { return isWhite(row.front()); },
            kLimit))
            << "the brush list did not open";
        ASSERT_TRUE(desktop.waitUntilShown(
            *window, program, 150, 670, 150,
            [](const Row& row) { return std::any_of(row.begin(), row.end(), isDark); }, kLimit))
            << "the list's previews were not drawn";

        if (bySignal)
            ::kill(program.pid(), SIGTERM);
        else
            desktop.closeWindow(*window);
        const auto status = program.waitForEnd(kLimit);
        ASSERT_TRUE(status) << "the program did not end after the close";
        EXPECT_EQ(*status, 0);
        const std::string text = windowtest::readText(said);
        EXPECT_EQ(text.find("GL context"), std::string::npos) << text;
        EXPECT_EQ(text.find("EGL error"), std::string::npos) << text;
    }
}

} // namespace
