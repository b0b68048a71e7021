// A logout, `kill` or Ctrl+C ends the application as closing its window
// does: the painting is saved, and at once, not at the next window event.
// The application runs in a child process (a copy of this program) under a
// virtual X server; the child paints a stroke and says so through a pipe,
// and the parent sends it SIGTERM. No window event follows in the virtual
// server, so a child that ends at all ended on the signal alone; the time
// that takes is a figure of bench_QuitOnSignal, not of this test, whose
// bounds hold on a machine however busy.

#include "app/tests/window/SignalledChild.h"
#include "app/tests/window/SlowedBySanitizer.h"
#include "platform/sys/testing/ChildEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The child's start in a window, its stroke included, and then its end
// after the signal, the final save included. Both are far above what they
// take (the end, a fraction of a second: bench_QuitOnSignal); a child that
// quit only at a window event would wait here for one that never comes.
// Under the address sanitizer every step runs several times slower and the
// exit adds a scan of the whole heap for leaks. Together they stay below the
// test's own time limit, which grows by the same factor there.
#ifdef PENTIMO_SLOWED_BY_SANITIZER
constexpr auto kStartLimit = std::chrono::seconds(180 * 3);
constexpr auto kQuitLimit = std::chrono::seconds(60 * 3);
#else
constexpr auto kStartLimit = std::chrono::seconds(180);
constexpr auto kQuitLimit = std::chrono::seconds(60);
#endif

TEST(QuitOnSignalChild, PaintsAndRuns) {
    const char* fd = std::getenv(signalchild::kReadyFdVariable);
    if (!fd) GTEST_SKIP() << "runs only as the signal test's child";
    std::exit(signalchild::runPaintingChild(std::atoi(fd)));
}

TEST(QuitOnSignal, SigtermSavesThePaintingAndEndsTheProcessByItself) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_quit_on_signal)";
    // The child, a test program too, paints in a home of its own.
    const auto run = signalchild::paintThenSignal(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=QuitOnSignalChild.*"},
        sys::testing::childEnvironment(), std::nullopt, kStartLimit, kQuitLimit);
    ASSERT_FALSE(run.painting.empty())
        << "the child did not paint (status " << run.status.value_or(-1) << ")";
    ASSERT_TRUE(run.status) << "the child did not end within " << kQuitLimit.count()
                            << " s of SIGTERM";
    ASSERT_TRUE(WIFEXITED(*run.status)) << "status " << *run.status;
    EXPECT_EQ(WEXITSTATUS(*run.status), 0) << "the final save failed";
    std::printf("the child ended %.3f s after SIGTERM\n",
                std::chrono::duration<double>(run.toEnd).count());
    // The stroke reached the disk.
    EXPECT_GE(signalchild::strokesSaved(run.painting), 1) << run.painting;
}

} // namespace
