// A start that cannot use its home, make its temporary folder or open its
// window says why in an alert on the desktop, not only on a terminal nobody
// may be watching, and ends once the person has answered it. The real program runs in a child
// process under the virtual X server; this test is another client of that server, which sees the
// alert come up, reads its title, answers it with Return, and then reads what the program wrote
// beside it.

#include "app/tests/window/SlowedBySanitizer.h"
#include "platform/sys/FolderLock.h"
#include "platform/sys/testing/ChildEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How long the alert, and then the end after the answer, may take: the
// refusal comes before any painting or GL work, so this is generous.
#ifdef PENTIMO_SLOWED_BY_SANITIZER
constexpr auto kLimit = std::chrono::seconds(60 * 3);
#else
constexpr auto kLimit = std::chrono::seconds(60);
#endif

// The program started on a home, its standard error kept in a file. The
// process's own descriptor tells when it ends, without waiting in turns.
class Program {
public:
    Program(const fs::path& home, const fs::path& stderrFile,
            const std::vector<std::string>& moreVariables) {
        std::vector<std::string> variables;
        for (auto& entry : sys::testing::childEnvironment())
            if (!entry.starts_with("PENTIMO_HOME=") && !entry.starts_with("TMPDIR="))
                variables.push_back(std::move(entry));
        variables.push_back("PENTIMO_HOME=" + home.string());
        variables.insert(variables.end(), moreVariables.begin(), moreVariables.end());
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program =
            (fs::read_symlink("/proc/self/exe").parent_path() / "pentimo").string();
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) ended_ = int(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (ended_ >= 0) ::close(ended_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0 && ended_ >= 0; }
    // Readable once the process has ended.
    [[nodiscard]] int endedDescriptor() const { return ended_; }
    // The exit status once it has ended (-1 when it did not exit normally).
    std::optional<int> status() {
        if (status_) return status_;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) != pid_) return std::nullopt;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
    }

private:
    pid_t pid_ = 0;
    int ended_ = -1;
    std::optional<int> status_;
};

// Another client of the X server, watching for top-level windows.
class Desktop {
public:
    Desktop() : display_(XOpenDisplay(nullptr)) {
        // Windows of the other client may go while they are looked at: an
        // error about one is no reason to end this process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    [[nodiscard]] bool connected() const { return display_ != nullptr; }

    // The first window shown whose title is `title`, unless the program
    // ends first or the limit passes.
    std::optional<Window> waitForWindowTitled(const std::string& title, Program& program) {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == CreateNotify)
                    // A title set after the window came up is heard too.
                    XSelectInput(display_, event.xcreatewindow.window, PropertyChangeMask);
                const Window window = event.type == MapNotify        ? event.xmap.window
                                      : event.type == PropertyNotify ? event.xproperty.window
                                                                     : None;
                if (window != None && titleOf(window) == title) return window;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                limit - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd watched[] = {{ConnectionNumber(display_), POLLIN, 0},
                                {program.endedDescriptor(), POLLIN, 0}};
            if (::poll(watched, 2, int(left.count())) > 0 && (watched[1].revents & POLLIN))
                return std::nullopt;
        }
    }

    // The window's title as the window manager reads it.
    std::string titleOf(Window window) {
        const Atom utf8Name = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, window, utf8Name, 0, 1024, False, utf8, &type, &format,
                               &count, &after, &bytes) == Success &&
            bytes && type == utf8 && format == 8)
            title.assign(reinterpret_cast<const char*>(bytes), count);
        if (bytes) XFree(bytes);
        if (!title.empty()) return title;
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    // Return pressed and let go over the window, as a person answering it.
    void pressReturn(Window window) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display_);
            event.xkey.keycode = XKeysymToKeycode(display_, XK_Return);
            event.xkey.same_screen = True;
            event.xkey.time = CurrentTime;
            XSendEvent(display_, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
        XSync(display_, False);
    }

private:
    Display* display_;
};

// Waits for the program's end after its alert was answered.
std::optional<int> waitForEnd(Program& program) {
    pollfd ended{program.endedDescriptor(), POLLIN, 0};
    const int waited = ::poll(
        &ended, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(kLimit).count()));
    return waited > 0 ? program.status() : std::nullopt;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        Program program(home, said, c.variables);
        ASSERT_TRUE(program.started());

        const auto alert = desktop.waitForWindowTitled(c.title, program);
        ASSERT_TRUE(alert) << "no alert came up; the program ended with "
                           << program.status().value_or(-2) << " saying:\n"
                           << readText(said);
        EXPECT_FALSE(program.status()) << "the program waits for the answer";
        desktop.pressReturn(*alert);
        const auto status = waitForEnd(program);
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

} // namespace
