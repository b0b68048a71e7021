// The window host and the desktop around it, under a virtual X server: a
// file dropped on the window reaches the application as its file URL, and a
// picture copied in one process is pasted in another through the display's
// clipboard.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/host/SDLHost.h"
#include "platform/host/tests/window/TestWindow.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/testing/ChildEnvironment.h"
#include "platform/sys/testing/PeakResident.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileURL.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPasteInto = "PENTIMO_PASTE_INTO";

class OneWindow : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        window->makeKeyAndVisible();
        return true;
    }
    bool openURL(ui::Application&, const std::string& url, const std::string&,
                 const sys::Value&) override {
        urls.push_back(url);
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::vector<std::string> urls;
};

std::unique_ptr<host::SDLHost> openWindow(const std::shared_ptr<OneWindow>& delegate) {
    return host::testing::openTestWindow("desktop", delegate);
}

bool underVirtualServer() { return std::getenv("PENTIMO_WINDOW_TESTS") != nullptr; }

TEST(SDLHostDesktop, AFileDroppedOnTheWindowOpensAsItsFileURL) {
    if (!underVirtualServer())
        GTEST_SKIP()
            << "runs under a virtual X server (ctest host_window_drop, host_window_clipboard)";
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    // No drag source exists under the virtual server: the drop is the event
    // SDL makes of one.
    const std::string dropped = "/tmp/holiday pictures/beach #1.png";
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(dropped.c_str());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    ASSERT_TRUE(window->drawFrameAndReadBack().ok());
    ASSERT_EQ(delegate->urls.size(), 1u);
    EXPECT_EQ(delegate->urls.front(), ui::fileURLForPath(dropped));
    EXPECT_EQ(ui::pathForFileURL(delegate->urls.front()), fs::path(dropped));
}

gfx::ImagePtr twoHalves() {
    gfx::Bitmap bitmap(12, 8, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = x < 6 ? 255 : 0;
            p[1] = uint8_t(y * 30);
            p[2] = x < 6 ? 0 : 255;
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

// The second process: pastes what the first copied and writes it out. Its
// exit status tells the first whether it could.
TEST(SDLHostDesktopChild, PastesThePictureOnTheClipboard) {
    const char* into = std::getenv(kPasteInto);
    if (!into) GTEST_SKIP() << "runs only in the child of the copy test";
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    EXPECT_TRUE(ui::Clipboard::hasImage()) << "another program offers a picture";
    const auto pasted = ui::Clipboard::image();
    ASSERT_TRUE(pasted);
    const auto png = pasted->encodePNG();
    ASSERT_TRUE(png.ok());
    std::ofstream(into, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

TEST(SDLHostDesktop, APictureCopiedInOneProcessIsPastedInAnother) {
    if (!underVirtualServer())
        GTEST_SKIP()
            << "runs under a virtual X server (ctest host_window_drop, host_window_clipboard)";
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    const auto picture = twoHalves();
    ui::Clipboard::setImage(picture);
    EXPECT_TRUE(ui::Clipboard::hasImage());

    const fs::path into =
        fs::temp_directory_path() / ("pentimo-pasted-" + std::to_string(getpid()) + ".png");
    fs::remove(into);
    std::vector<std::string> variables = sys::testing::childEnvironment();
    variables.push_back(std::string(kPasteInto) + "=" + into.string());
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=SDLHostDesktopChild.PastesThePictureOnTheClipboard";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    // The copying process keeps serving the clipboard from its event pump
    // while the other reads it, until the other has ended.
    int status = -1;
    std::thread waiter([&] {
        ::waitpid(child, &status, 0);
        sys::Queue::main().async([&] { window->close(); });
    });
    window->run();
    waiter.join();
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the second process could not paste";

    std::ifstream file(into, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    fs::remove(into);
    auto pasted = gfx::Image::decode(bytes);
    ASSERT_TRUE(pasted.ok());
    ASSERT_EQ((*pasted)->pixelWidth(), 12);
    ASSERT_EQ((*pasted)->pixelHeight(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ((*pasted)->bitmap().pixel(x, y)[c], picture->bitmap().pixel(x, y)[c])
                    << x << "," << y << " channel " << c;
}

// Another program (xclip) offering a PNG on the clipboard, from a file of
// its own; both end with the helper.
class OfferedByXclip {
public:
    OfferedByXclip(const std::string& name, std::span<const uint8_t> png)
        : file_(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".png")) {
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::vector<std::string> variables = sys::testing::childEnvironment();
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = "/usr/bin/xclip";
        std::vector<std::string> args = {program, "-quiet",    "-selection", "clipboard",
                                         "-t",    "image/png", "-i",         file_.string()};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = 0;
        // xclip takes the clipboard once it has read the file.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ && !ui::Clipboard::hasImage() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
    }
    ~OfferedByXclip() {
        if (pid_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        fs::remove(file_);
    }
    OfferedByXclip(const OfferedByXclip&) = delete;
    OfferedByXclip& operator=(const OfferedByXclip&) = delete;

    // Whether xclip started and the clipboard holds a picture.
    [[nodiscard]] bool offering() const { return pid_ && ui::Clipboard::hasImage(); }

private:
    fs::path file_;
    pid_t pid_ = 0;
};

// Another program (xclip here) hands a larger picture over in pieces, which
// are not read: the paste answers why, for the screen to tell the person.
TEST(SDLHostDesktop, APictureInPiecesIsRefusedWithItsReason) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_pieces)";
    PENTIMO_REQUIRE_TEST_TOOL(::access("/usr/bin/xclip", X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    // Noise does not compress: a PNG of some megabytes, larger than the
    // pieces xclip sends.
    gfx::Bitmap noise(1200, 900, gfx::PixelFormat::RGBA8);
    uint32_t seed = 12345;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1200; ++x) {
            uint8_t* p = noise.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                p[c] = uint8_t(seed >> 24);
            }
            p[3] = 255;
        }
    const auto png = gfx::Image::create(std::move(noise))->encodePNG();
    ASSERT_TRUE(png.ok());
    ASSERT_GT(png->size(), size_t(2) << 20);
    const OfferedByXclip offered("pentimo-pieces", *png);
    ASSERT_TRUE(offered.offering());
    const auto pasted = ui::Clipboard::readImage();
    ASSERT_FALSE(pasted.ok());
    EXPECT_EQ(pasted.error().domain, ui::Clipboard::kErrorDomain);
    EXPECT_EQ(pasted.error().code, ui::Clipboard::InPieces);
}

// Another program (xclip here) offers a legal picture far larger than the
// paste keeps (a 1 MB PNG of 16000 x 16000 clear pixels, 977 MiB whole):
// asked for a size to fit, the clipboard shrinks it as its rows are read,
// and the full size is never held.
TEST(SDLHostDesktop, AHugePictureOfAnotherProgramIsReadShrunkToFit) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_paste_fit)";
    PENTIMO_REQUIRE_TEST_TOOL(::access("/usr/bin/xclip", X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    const auto png = gfx::testing::buildClearPng(16000, 16000);
    const OfferedByXclip offered("pentimo-huge", png);
    ASSERT_TRUE(offered.offering());
    const double before = sys::testing::peakResidentBytes(true);
    if (before < 0) GTEST_SKIP() << "no peak resident figure here";
    const auto pasted = ui::Clipboard::readImage(gfx::PixelSize{4096, 4096});
    const double growth = sys::testing::peakResidentBytes() - before;
    ASSERT_TRUE(pasted.ok()) << pasted.error().description();
    EXPECT_EQ((*pasted)->pixelWidth(), 4096);
    EXPECT_EQ((*pasted)->pixelHeight(), 4096);
    EXPECT_EQ((*pasted)->bitmap().pixel(2048, 2048)[3], 0) << "clear, as offered";
    EXPECT_LT(growth, 160.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
}

} // namespace
