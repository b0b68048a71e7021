// The window host and the desktop around it, under a virtual X server: a
// file dropped on the window reaches the application as its file URL, and a
// picture copied in one process is pasted in another through the display's
// clipboard, in one piece or in many, whichever program offers or asks.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/tests/NoisePicture.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/host/SDLHost.h"
#include "platform/host/tests/window/TestWindow.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/testing/ChildEnvironment.h"
#include "platform/sys/testing/PeakResident.h"
#include "platform/sys/testing/ProgramOutput.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileURL.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/OfferedByXclip.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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

// Last: Xlib's macros (None, Status) would clash with names above.
#include "platform/host/tests/window/X11Peer.h"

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

// The bytes one request to the display may carry.
size_t oneRequestBytes(Display* display) {
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    return size_t(units) * 4;
}

// As the paste asks for the clipboard's picture: to fit a texture.
constexpr gfx::PixelSize kPasteFit{4096, 4096};

// Another program (xclip) offers the picture as a PNG of at least
// `leastBytes`, and the paste reads it whole.
void expectReadWholeFromXclip(const gfx::ImagePtr& picture, size_t leastBytes = 0) {
    const auto png = picture->encodePNG();
    ASSERT_TRUE(png.ok());
    ASSERT_GE(png->size(), leastBytes);
    const ui::testing::OfferedByXclip offered("pentimo-offered", *png);
    ASSERT_TRUE(offered.offering());
    const auto pasted = ui::Clipboard::readImage(kPasteFit);
    ASSERT_TRUE(pasted.ok()) << pasted.error().description();
    EXPECT_TRUE(gfx::testing::samePixels(**pasted, *picture));
}

// The paste is refused, for that reason.
void expectPasteRefusedAs(ui::Clipboard::Trouble trouble) {
    const auto pasted = ui::Clipboard::readImage(kPasteFit);
    ASSERT_FALSE(pasted.ok());
    EXPECT_EQ(pasted.error().domain, ui::Clipboard::kErrorDomain);
    EXPECT_EQ(pasted.error().code, trouble) << pasted.error().description();
}

// Another program (xclip here) hands a picture larger than one of its
// requests over in pieces, as desktop programs do: each is read whole, in
// one piece or gathered from many, as the paste asks for it (to fit).
TEST(SDLHostDesktop, APictureOfAnotherProgramIsReadInOnePieceOrMany) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_pieces)";
    PENTIMO_REQUIRE_TEST_TOOL(::access(ui::testing::kXclip, X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    const struct {
        const char* what;
        int width, height;
        size_t leastBytes;
    } cases[] = {
        {"a small picture", 40, 30, 0},
        {"a 4 MB picture", 1150, 1150, size_t(3.8 * (1 << 20))},
        {"a 12 MB picture", 2000, 2000, size_t(11.4 * (1 << 20))},
    };
    uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectReadWholeFromXclip(gfx::testing::noisePicture(c.width, c.height, seed++),
                                 c.leastBytes);
    }
}

// The picture we offer, larger than one request, goes in pieces to each
// program that asks, however many ask at once: one that asks and then
// takes no piece holds up neither the others nor the window, and one that
// went away before its answer does not end the program.
TEST(SDLHostDesktop, APictureLargerThanOneRequestIsHandedOverInPiecesToEachThatAsks) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_copy_pieces)";
    PENTIMO_REQUIRE_TEST_TOOL(::access(ui::testing::kXclip, X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    hosttest::X11Peer stalled, gone;
    ASSERT_TRUE(stalled.ok() && gone.ok());
    const auto picture = gfx::testing::noisePicture(2600, 2600, 75);
    ui::Clipboard::setImage(picture);

    const Atom clipboard = stalled.atom("CLIPBOARD"), png = stalled.atom("image/png");
    const Atom into = stalled.atom("PENTIMO_TEST_PIECES");
    XConvertSelection(gone.display(), clipboard, png, into, gone.window(), CurrentTime);
    XDestroyWindow(gone.display(), gone.window());
    XSync(gone.display(), False);
    XConvertSelection(stalled.display(), clipboard, png, into, stalled.window(), CurrentTime);
    XFlush(stalled.display());
    std::optional<XEvent> answered;
    for (int turn = 0; turn < 400 && !answered; ++turn) {
        ASSERT_TRUE(window->drawFrameAndReadBack().ok());
        answered = stalled.waitFor([](const XEvent& e) { return e.type == SelectionNotify; }, 0.05);
    }
    ASSERT_TRUE(answered) << "no answer to the first program";
    ASSERT_EQ(answered->xselection.property, into) << "refused";
    EXPECT_EQ(stalled.propertyType(into), stalled.atom("INCR")) << "not offered in pieces";

    // The stalled program never takes its first piece; two others read.
    const fs::path out[2] = {
        fs::temp_directory_path() / ("pentimo-copied-a-" + std::to_string(getpid()) + ".png"),
        fs::temp_directory_path() / ("pentimo-copied-b-" + std::to_string(getpid()) + ".png")};
    // As xclip reads: into a file, its standard output.
    const std::vector<std::string> reading = {ui::testing::kXclip, "-o", "-selection",
                                              "clipboard",         "-t", "image/png"};
    pid_t readers[2] = {sys::testing::startProgram(reading, out[0]),
                        sys::testing::startProgram(reading, out[1])};
    ASSERT_TRUE(readers[0] && readers[1]);
    int status[2] = {-1, -1};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((readers[0] || readers[1]) && std::chrono::steady_clock::now() < limit) {
        ASSERT_TRUE(window->drawFrameAndReadBack().ok());
        for (int i = 0; i < 2; ++i)
            if (readers[i] && ::waitpid(readers[i], &status[i], WNOHANG) == readers[i])
                readers[i] = 0;
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        if (readers[i]) {
            ::kill(readers[i], SIGTERM);
            ::waitpid(readers[i], nullptr, 0);
        }
        const auto read = sys::FileIO::read(out[i]);
        fs::remove(out[i]);
        ASSERT_TRUE(read.ok());
        const std::vector<uint8_t> bytes(read->begin(), read->end());
        ASSERT_EQ(readers[i], 0) << "still reading";
        ASSERT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0);
        EXPECT_GT(bytes.size(), oneRequestBytes(stalled.display()));
        const auto copied = gfx::Image::decode(bytes);
        ASSERT_TRUE(copied.ok()) << copied.error().description();
        EXPECT_TRUE(gfx::testing::samePixels(**copied, *picture));
    }
}

// Another program owning the clipboard, on a thread of its own: it offers
// "image/png", announces more bytes of it than a picture file may have, and
// goes on writing pieces into the property it was sending to whenever
// that is emptied, as a program left mid-transfer does.
class OwnerAnnouncingTooMuch {
public:
    OwnerAnnouncingTooMuch() : thread_([this] { run(); }) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!started_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
    }
    ~OwnerAnnouncingTooMuch() {
        stop_ = true;
        thread_.join();
    }
    OwnerAnnouncingTooMuch(const OwnerAnnouncingTooMuch&) = delete;
    OwnerAnnouncingTooMuch& operator=(const OwnerAnnouncingTooMuch&) = delete;

    [[nodiscard]] bool owning() const { return owning_; }
    // Gives the clipboard up, going on with the transfers begun.
    bool letGo() {
        letGo_ = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (owning_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return !owning_;
    }

private:
    void run() {
        hosttest::X11Peer peer;
        if (!peer.ok()) {
            started_ = true;
            return;
        }
        Display* d = peer.display();
        const Atom clipboard = peer.atom("CLIPBOARD"), png = peer.atom("image/png");
        XSetSelectionOwner(d, clipboard, peer.window(), CurrentTime);
        owning_ = XGetSelectionOwner(d, clipboard) == peer.window();
        started_ = true;
        std::vector<std::pair<::Window, Atom>> sending;
        while (!stop_) {
            if (letGo_ && owning_) {
                XSetSelectionOwner(d, clipboard, None, CurrentTime);
                XSync(d, False);
                owning_ = false;
            }
            const auto event = peer.waitFor([](const XEvent&) { return true; }, 0.05);
            if (event && event->type == SelectionRequest)
                answer(peer, event->xselectionrequest, sending);
            if (event && event->type == PropertyNotify &&
                event->xproperty.state == PropertyDelete) {
                for (const auto& [requestor, property] : sending)
                    if (event->xproperty.window == requestor && event->xproperty.atom == property) {
                        static const char junk[] = "a piece from the middle of a picture";
                        XChangeProperty(d, requestor, property, png, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(junk),
                                        int(sizeof junk));
                        XFlush(d);
                    }
            }
        }
    }

    static void answer(hosttest::X11Peer& peer, const XSelectionRequestEvent& request,
                       std::vector<std::pair<::Window, Atom>>& sending) {
        Display* d = peer.display();
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.property;
        if (request.target == peer.atom("TARGETS")) {
            const long offers[] = {long(peer.atom("TARGETS")), long(peer.atom("image/png"))};
            XChangeProperty(d, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offers), 2);
        } else if (request.target == peer.atom("image/png")) {
            XSelectInput(d, request.requestor, PropertyChangeMask);
            const long announced = 0xfffffff0;
            XChangeProperty(d, request.requestor, request.property, peer.atom("INCR"), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&announced), 1);
            sending.emplace_back(request.requestor, request.property);
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(d, request.requestor, False, NoEventMask, &reply);
        XFlush(d);
    }

    std::atomic<bool> started_ = false, owning_ = false, letGo_ = false, stop_ = false;
    std::thread thread_;
};

// A program announces a picture of more bytes than a picture file may
// have: the paste is refused as too large, and the next picture, from
// another program, is read whole all the same, although the first goes on
// writing where it was sending.
TEST(SDLHostDesktop, APictureLargerThanAFileMayBeIsRefusedAndSpoilsNoLaterPaste) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_pieces_too_large)";
    PENTIMO_REQUIRE_TEST_TOOL(::access(ui::testing::kXclip, X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    OwnerAnnouncingTooMuch owner;
    ASSERT_TRUE(owner.owning());
    expectPasteRefusedAs(ui::Clipboard::TooLarge);
    ASSERT_TRUE(owner.letGo());
    expectReadWholeFromXclip(gfx::testing::noisePicture(700, 600, 9));
}

// A picture of more pixels than any we read is refused as too large, not
// as unreadable: the header says so before any pixel is read.
TEST(SDLHostDesktop, APictureOfMorePixelsThanWeReadIsRefusedAsTooLarge) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_paste_too_many_pixels)";
    PENTIMO_REQUIRE_TEST_TOOL(::access(ui::testing::kXclip, X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    gfx::testing::PngSpec header;
    header.width = header.height = 40000;
    const ui::testing::OfferedByXclip offered("pentimo-too-many-pixels",
                                              gfx::testing::buildPng(header));
    ASSERT_TRUE(offered.offering());
    expectPasteRefusedAs(ui::Clipboard::TooLarge);
}

// Another program (xclip here) offers a legal picture far larger than the
// paste keeps (a 1 MB PNG of 16000 x 16000 clear pixels, 977 MiB whole):
// asked for a size to fit, the clipboard shrinks it as its rows are read,
// and the full size is never held.
TEST(SDLHostDesktop, AHugePictureOfAnotherProgramIsReadShrunkToFit) {
    if (!underVirtualServer())
        GTEST_SKIP() << "runs under a virtual X server (ctest host_window_paste_fit)";
    PENTIMO_REQUIRE_TEST_TOOL(::access(ui::testing::kXclip, X_OK) == 0, "xclip");
    auto delegate = std::make_shared<OneWindow>();
    auto window = openWindow(delegate);
    ASSERT_TRUE(window);
    const auto png = gfx::testing::buildClearPng(16000, 16000);
    const ui::testing::OfferedByXclip offered("pentimo-huge", png);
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
