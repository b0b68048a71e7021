// A start that cannot use its home, make its temporary folder or open its
// window says why in an alert on the desktop, not only on a terminal nobody
// may be watching, and ends once the person has answered it. The real program runs in a child
// process under the virtual X server; this test is another client of that server, which sees the
// alert come up, reads its title, answers it with Return, and then reads what the program wrote
// beside it.

#include "app/tests/window/DesktopClient.h"
#include "app/tests/window/SlowedBySanitizer.h"
#include "platform/sys/FolderLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How long the alert, and then the end after the answer, may take: the
// refusal comes before any painting or GL work, so this is generous.
constexpr auto kLimit = windowtest::waitLimit(std::chrono::seconds(60));

using windowtest::Desktop;
using windowtest::Program;
using windowtest::readText;

// Every entry below a folder with its size: what a refused start must not
// change.
std::map<std::string, uintmax_t> listing(const fs::path& folder) {
    std::map<std::string, uintmax_t> entries;
    if (!fs::is_directory(folder)) return {{folder.string(), fs::file_size(folder)}};
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? entry.file_size() : 0;
    return entries;
}

TEST(StartRefusedWindow, EveryRefusedStartShowsWhyAndEndsOnceAnswered) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_start_refused)";
    const fs::path root = fs::path(std::getenv("PENTIMO_HOME")) / "start-refused";
    fs::remove_all(root);
    fs::create_directories(root);

    struct Case {
        const char* name;
        // Makes the home in the folder given and answers it.
        std::function<fs::path(const fs::path&)> make;
        std::vector<std::string> variables;
        const char* title;
        // What the alert must say.
        std::string reason;
        // Refused before the home was taken: it names the home and writes
        // nothing there. (A window that cannot open is refused after the
        // home was taken and the temporary folder made.)
        bool beforeTheHome = true;
    };
    std::optional<sys::FolderLock> otherCopy;
    const Case cases[] = {
        {"a home that is a file",
         [](const fs::path& in) {
             std::ofstream(in / "home") << "not a folder";
             return in / "home";
         },
         {},
         "Pentimo cannot start",
         "home: Not a directory"},
        {"a lock that cannot be opened",
         [](const fs::path& in) {
             fs::create_directories(in / "home" / ".lock");
             return in / "home";
         },
         {},
         "Pentimo cannot start",
         ".lock: Is a directory"},
        {"no temporary folder",
         [](const fs::path& in) {
             fs::create_directories(in / "home");
             std::ofstream(in / "home" / ".lock");
             std::ofstream(in / "home" / "Caches") << "not a folder";
             return in / "home";
         },
         {"TMPDIR=" + (root / "missing").string()},
         "Pentimo cannot start",
         "cannot make a private temporary folder"},
        {"no GL library for the window",
         [](const fs::path& in) {
             fs::create_directories(in / "home");
             std::ofstream(in / "home" / ".lock");
             return in / "home";
         },
         {"SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so",
          "SDL_VIDEO_GL_DRIVER=/nonexistent/libGL.so"},
         "Pentimo cannot start",
         "Pentimo cannot open its window:",
         false},
        {"another copy holds the home",
         [&otherCopy](const fs::path& in) {
             auto held = sys::FolderLock::acquire(in / "home");
             if (held) otherCopy.emplace(std::move(held.value()));
             return in / "home";
         },
         {},
         "Pentimo is already running",
         "Another copy of Pentimo is using this folder:"},
    };

    Desktop desktop;
    ASSERT_TRUE(desktop.connected());
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path place = root / std::to_string(index++);
        fs::create_directories(place);
        const fs::path home = c.make(place);
        const auto before = listing(home);
        const fs::path said = root / (std::to_string(index) + "-stderr.txt");
        Program program("pentimo", home, said, c.variables);
        ASSERT_TRUE(program.started());

        const auto alert = desktop.waitForWindowTitled(c.title, program, kLimit);
        ASSERT_TRUE(alert) << "no alert came up; the program ended with "
                           << program.status().value_or(-2) << " saying:\n"
                           << readText(said);
        EXPECT_FALSE(program.status()) << "the program waits for the answer";
        desktop.pressReturn(*alert);
        const auto status = program.waitForEnd(kLimit);
        ASSERT_TRUE(status) << "the program did not end after the answer";
        EXPECT_EQ(*status, 1);

        // The alert's words are written beside it.
        const std::string text = readText(said);
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        if (c.beforeTheHome) {
            EXPECT_NE(text.find(home.string()), std::string::npos) << text;
            EXPECT_EQ(listing(home), before) << "the refused start changed the home";
        }
        otherCopy.reset();
    }
}

// On a screen 1024 pixels wide, a refusal whose lines are longer than the
// screen (a home under a path of 121 characters, and the temporary folder's
// reason, which names the home's Caches folder too) comes up wrapped inside
// the screen: neither end of any line, the reason included, falls off it.
TEST(StartRefusedWindowOnASmallScreen, ALongRefusalIsWrappedInsideTheScreen) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP()
            << "runs under a virtual X server (ctest pentimo_window_start_refused_wrapped)";
    const fs::path root = fs::path(std::getenv("PENTIMO_HOME")) / "start-refused-wrapped";
    fs::remove_all(root);
    // Deep enough that the home's path has 121 characters or more.
    fs::path folder = root;
    while ((folder / "home").string().size() < 121)
        folder /= "paintings-kept-for-winter";
    fs::create_directories(folder);
    const fs::path home = folder / "home";
    ASSERT_GE(home.string().size(), 121u);

    struct Case {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> variables;
        std::string reason;
    };
    const Case cases[] = {
        {"no temporary folder",
         [&] {
             fs::remove_all(home);
             fs::create_directories(home);
             std::ofstream(home / ".lock");
             std::ofstream(home / "Caches") << "not a folder";
         },
         {"TMPDIR=" + (root / "missing").string()},
         "(in the system's temporary folder nor in " + (home / "Caches").string() + ")"},
        {"a home that is a file",
         [&] {
             fs::remove_all(home);
             std::ofstream(home) << "not a folder";
         },
         {},
         home.string() + ": Not a directory"},
    };

    Desktop desktop;
    ASSERT_TRUE(desktop.connected());
    const Desktop::Frame screen = desktop.screen();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const fs::path said = root / (std::to_string(index++) + "-stderr.txt");
        Program program("pentimo", home, said, c.variables);
        ASSERT_TRUE(program.started());
        const auto alert = desktop.waitForWindowTitled("Pentimo cannot start", program, kLimit);
        ASSERT_TRUE(alert) << "no alert came up; the program ended with "
                           << program.status().value_or(-2) << " saying:\n"
                           << readText(said);
        const Desktop::Frame frame = desktop.frameOf(*alert);
        EXPECT_GE(frame.x, 0) << "the alert's left end is off the screen";
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.x + frame.width, screen.width)
            << "the alert's right end is off the screen (" << frame.width << " pixels wide from "
            << frame.x << ")";
        EXPECT_LE(frame.y + frame.height, screen.height);
        // Its lines, wrapped, make it taller than two lines of words.
        EXPECT_GT(frame.height, 100);
        if (frame.x >= 0 && frame.x + frame.width <= screen.width) {
            const Desktop::Shades shades = desktop.shadesOnceDrawn(*alert, kLimit);
            EXPECT_GT(shades.dark, 500) << "the alert shows no words";
            EXPECT_GT(shades.light, frame.width * frame.height / 2) << "the alert has no ground";
        }
        desktop.pressReturn(*alert);
        const auto status = program.waitForEnd(kLimit);
        ASSERT_TRUE(status) << "the program did not end after the answer";
        EXPECT_EQ(*status, 1);
        const std::string text = readText(said);
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

} // namespace
