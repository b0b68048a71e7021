// A benchmark's large scratch home is gone however its run ends: at the
// end, on SIGINT or SIGTERM (the run then still ends by the signal), and,
// when the run was killed outright, at the next run's start, which keeps
// the homes of runs still going. The runs are copies of this program, each
// holding a home until a signal ends it.

#include "bench/SweptScratchHome.h"
#include "platform/sys/testing/ChildEnvironment.h"
#include "platform/sys/testing/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "pentimo-bench-swept-test-";
constexpr const char* kToldFdVariable = "PENTIMO_SWEPT_HOME_FD";

// The temporary folder of these tests: no other program's folders in it.
class SweptScratchHomeTest : public ::testing::Test {
protected:
    SweptScratchHomeTest()
        : folder_(fs::path(std::getenv("PENTIMO_HOME")) / "swept-scratch"),
          temporary_("TMPDIR", folder_.string()) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // A run holding a home in the temporary folder, and the home's path.
    struct Run {
        pid_t pid = 0;
        fs::path home;
    };
    Run startRun() {
        int told[2];
        if (::pipe(told) != 0) return {};
        std::vector<std::string> variables = sys::testing::childEnvironment();
        variables.push_back(std::string(kToldFdVariable) + "=" + std::to_string(told[1]));
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string only = "--gtest_filter=SweptScratchHomeChild.*";
        char* argv[] = {self.data(), only.data(), nullptr};
        Run run;
        if (::posix_spawn(&run.pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            run.pid = 0;
        ::close(told[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t count; (count = ::read(told[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, size_t(count));
        ::close(told[0]);
        if (said.ends_with('\n')) run.home = said.substr(0, said.size() - 1);
        return run;
    }
    // The signal that ended the run, or 0 when it ended otherwise.
    static int endedBy(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return 0;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    fs::path folder_;
    sys::testing::ScopedEnvironment temporary_;
};

// Holds a home with a file in it, says where, and waits for a signal.
TEST(SweptScratchHomeChild, HoldsAHomeUntilASignal) {
    const char* fd = std::getenv(kToldFdVariable);
    if (!fd) GTEST_SKIP() << "runs only as a child of the scratch home tests";
    bench::SweptScratchHome home(kPrefix);
    std::ofstream(home.path() / "case.bin") << std::string(1 << 20, 'x');
    const std::string said = home.path().string() + "\n";
    [[maybe_unused]] const auto written = ::write(std::atoi(fd), said.data(), said.size());
    ::close(std::atoi(fd));
    for (;;)
        ::pause();
}

TEST_F(SweptScratchHomeTest, AnInterruptedRunRemovesItsHomeAndEndsByTheSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const Run run = startRun();
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(fs::exists(run.home / "case.bin")) << run.home;
        ::kill(run.pid, signal);
        EXPECT_EQ(endedBy(run.pid), signal);
        EXPECT_FALSE(fs::exists(run.home)) << "the interrupted run left " << run.home;
    }
}

TEST_F(SweptScratchHomeTest, TheNextStartRemovesTheHomeOfAKilledRunAndKeepsARunningOnes) {
    const Run killed = startRun();
    ASSERT_GT(killed.pid, 0);
    ::kill(killed.pid, SIGKILL);
    EXPECT_EQ(endedBy(killed.pid), SIGKILL);
    ASSERT_TRUE(fs::exists(killed.home / "case.bin")) << "a killed run can remove nothing";
    const Run running = startRun();
    ASSERT_GT(running.pid, 0);
    // Another program's folder of another name stays too.
    fs::create_directories(folder_ / "pentimo-bench-other" / "keep");

    {
        bench::SweptScratchHome next(kPrefix);
        EXPECT_FALSE(fs::exists(killed.home)) << "the killed run's home was left";
        EXPECT_TRUE(fs::exists(running.home / "case.bin")) << "a running run's home was removed";
        EXPECT_TRUE(fs::exists(next.path()));
        EXPECT_TRUE(fs::exists(folder_ / "pentimo-bench-other" / "keep"));
        // Its own home goes at its end.
        std::ofstream(next.path() / "case.bin") << "x";
    }
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with(kPrefix)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{running.home}) << "only the running run's home stays";
    ::kill(running.pid, SIGTERM);
    EXPECT_EQ(endedBy(running.pid), SIGTERM);
    EXPECT_FALSE(fs::exists(running.home));
}

} // namespace
