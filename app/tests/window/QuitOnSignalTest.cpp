// A logout, `kill` or Ctrl+C ends the application as closing its window
// does: the painting is saved, and at once, not at the next window event.
// The application runs in a child process (a copy of this program) under a
// virtual X server; the child paints a stroke and says so through a pipe,
// and the parent sends it SIGTERM.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/tests/window/SlowedBySanitizer.h"
#include "document/WDDocument.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/testing/ChildEnvironment.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchDispatcher.h"
#include "screens/PXIntroView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kReadyFd = "PENTIMO_SIGNAL_TEST_FD";
// What the person may wait for between the signal and the end of the
// process, the save included. Under the address sanitizer every step runs
// several times slower and the exit adds a scan of the whole heap for
// leaks, which beside the rest of the suite on a loaded machine once took
// 7.6 s.
#ifdef PENTIMO_SLOWED_BY_SANITIZER
constexpr auto kQuitLimit = std::chrono::seconds(2 * 6);
#else
constexpr auto kQuitLimit = std::chrono::seconds(2);
#endif
// Past this the child is stopped: the test fails instead of hanging. It
// covers the child's whole life, its start in a window included, which
// under the sanitizers on a busy machine takes long; it stays below the
// test's own time limit, which grows by the same factor there.
#ifdef PENTIMO_SLOWED_BY_SANITIZER
constexpr auto kWatchdog = std::chrono::seconds(240 * 3);
#else
constexpr auto kWatchdog = std::chrono::seconds(240);
#endif

// Steps of a stroke across the middle of the window, one per turn of the
// loop a few hundredths of a second apart, then the word to the parent.
void paintThenTellTheParent(AppDelegate& delegate, int readyFd, int step) {
    auto again = [&delegate, readyFd](int next) {
        sys::RunLoop::main().postAfter(
            0.05, [&delegate, readyFd, next] { paintThenTellTheParent(delegate, readyFd, next); });
    };
    if (step == 0) {
        if (!isApplicationReady(delegate)) return again(0);
        for (const auto& view : delegate.canvasViewController()->view()->subviews())
            if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) pager->closeIntro();
        return sys::RunLoop::main().postAfter(
            1, [&delegate, readyFd] { paintThenTellTheParent(delegate, readyFd, 1); });
    }
    constexpr int kMoves = 8;
    if (step <= kMoves + 2) {
        const auto bounds = delegate.canvasViewController()->view()->bounds();
        const double x = bounds.width() * (0.3 + 0.4 * (step - 1) / kMoves);
        const ui::TouchPhase phase = step == 1            ? ui::TouchPhase::Began
                                     : step == kMoves + 2 ? ui::TouchPhase::Ended
                                                          : ui::TouchPhase::Moved;
        ui::Application::shared().dispatchTouches({{7,
                                                    phase,
                                                    {x, bounds.height() / 2},
                                                    sys::RunLoop::main().now(),
                                                    ui::TouchType::Pencil,
                                                    1}});
        return again(step + 1);
    }
    const auto& document = delegate.canvasViewController()->document();
    if (!document || !document->hasUnsavedChanges()) return again(step);
    const std::string path = document->fileURL().string() + "\n";
    [[maybe_unused]] const auto written = ::write(readyFd, path.data(), path.size());
    ::close(readyFd);
}

// The application's own start and end (as `pentimo` runs them), with the
// stroke played in once its loop runs.
TEST(QuitOnSignalChild, PaintsAndRuns) {
    const char* fd = std::getenv(kReadyFd);
    if (!fd) GTEST_SKIP() << "runs only as the signal test's child";
    const int readyFd = std::atoi(fd);
    auto home = holdHome();
    if (!home) std::exit(20);
    prepareApplicationProcess();
    auto made = host::SDLHost::create({});
    if (!made) std::exit(21);
    host::SDLHost& host = **made;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    sys::RunLoop::main().post(
        [delegate, readyFd] { paintThenTellTheParent(*delegate, readyFd, 0); });
    int status = host.run();
    if (!saveBeforeExit(*delegate, 120) && status == 0) status = 1;
    std::exit(status);
}

// Kills the child unless it exits first.
class Watchdog {
public:
    explicit Watchdog(pid_t child)
        : thread_([this, child] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, kWatchdog, [this] { return finished_; })) {
                  fired_ = true;
                  ::kill(child, SIGKILL);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    [[nodiscard]] bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

TEST(QuitOnSignal, SigtermSavesThePaintingAndEndsWithinTwoSeconds) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_quit_on_signal)";
    const fs::path home = fs::path(std::getenv("PENTIMO_HOME")) / "signal-home";
    fs::remove_all(home);
    fs::create_directories(home);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<std::string> entries = sys::testing::childEnvironment();
    entries.push_back("PENTIMO_HOME=" + home.string());
    entries.push_back(std::string(kReadyFd) + "=" + std::to_string(ready[1]));
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string only = "--gtest_filter=QuitOnSignalChild.*";
    char* argv[] = {exe.data(), only.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ::close(ready[1]);

    int status = 0;
    std::chrono::steady_clock::duration quitTook{};
    bool fired = false;
    std::string painting;
    {
        Watchdog watchdog(child);
        // Blocks until the child has painted (or ended: the pipe closes).
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(ready[0], buffer, sizeof buffer)) > 0)
            painting.append(buffer, size_t(count));
        ::close(ready[0]);
        if (!painting.empty()) {
            const auto signalled = std::chrono::steady_clock::now();
            ::kill(child, SIGTERM);
            ::waitpid(child, &status, 0);
            quitTook = std::chrono::steady_clock::now() - signalled;
        } else {
            ::waitpid(child, &status, 0);
        }
        fired = watchdog.fired();
    }
    ASSERT_FALSE(painting.empty()) << "the child did not paint (status " << status << ")";
    ASSERT_FALSE(fired) << "the child did not end after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the final save failed";
    std::printf("the child ended %.3f s after SIGTERM\n",
                std::chrono::duration<double>(quitTook).count());
    EXPECT_LT(quitTook, kQuitLimit)
        << std::chrono::duration<double>(quitTook).count() << " s after the signal";
    // The stroke reached the disk.
    painting.pop_back();
    const auto text = sys::FileIO::read(fs::path(painting) / "painting.json");
    ASSERT_TRUE(text.ok()) << painting;
    const auto root = sys::JSON::parse(*text);
    ASSERT_TRUE(root.ok());
    const auto strokes =
        root->dictionary()->get("painting").dictionary()->get("strokeCount").int64Value();
    EXPECT_GE(strokes.value_or(0), 1);
}

} // namespace
