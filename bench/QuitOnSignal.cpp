// From SIGTERM to the end of the application's process, its final save of
// a freshly painted stroke included: the application runs as `pentimo` runs
// it, in a child process (this program again) with a real window, under a
// virtual X server of its own when Xvfb is installed (on the desktop's
// display otherwise). Target: at most 2 s; "ratio" is the median time over
// those 2 s. The test pentimo_quit_on_signal checks the rest of it (the
// stroke saved, status 0, an end on the signal alone) with bounds that hold
// on a busy machine.

#include "BenchReport.h"

#include "app/tests/window/SignalledChild.h"
#include "bench/ScratchHome.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kChildFlag = "--painting-child";
// Set once this program runs under its own virtual X server.
constexpr const char* kInServerVariable = "PENTIMO_BENCH_IN_XVFB";
constexpr double kTargetSeconds = 2;

std::vector<std::string> environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

void SigtermToTheEnd(benchmark::State& state) {
    bench::ScratchHome scratch;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> seconds;
    for (auto _ : state) {
        const fs::path home = scratch.path() / std::to_string(seconds.size());
        const auto run =
            signalchild::paintThenSignal({self, std::string(kChildFlag)}, environment(), home,
                                         std::chrono::seconds(180), std::chrono::seconds(60));
        if (run.painting.empty()) {
            state.SkipWithError("the application did not paint (is there a display?)");
            break;
        }
        if (!run.status || !WIFEXITED(*run.status) || WEXITSTATUS(*run.status) != 0 ||
            signalchild::strokesSaved(run.painting) < 1) {
            state.SkipWithError("the application did not end with its stroke saved");
            break;
        }
        seconds.push_back(std::chrono::duration<double>(run.toEnd).count());
        state.SetIterationTime(seconds.back());
    }
    if (seconds.empty()) return;
    state.counters["median_ms"] = 1000 * benchreport::median(seconds);
    state.counters["ratio"] = benchreport::median(seconds) / kTargetSeconds;
}

} // namespace

BENCHMARK(SigtermToTheEnd)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == kChildFlag) {
        const char* fd = std::getenv(signalchild::kReadyFdVariable);
        return fd ? signalchild::runPaintingChild(std::atoi(fd)) : 2;
    }
#ifdef PENTIMO_RUN_IN_XVFB
    // The window goes to a virtual X server of this run's own, neither to a
    // person's desktop nor to a server another run shares.
    bool help = false;
    for (int i = 1; i < argc; ++i)
        help = help || std::string_view(argv[i]) == "--help";
    if (!help && !std::getenv(kInServerVariable)) {
        ::setenv(kInServerVariable, "1", 1);
        std::vector<char*> command = {const_cast<char*>(PENTIMO_RUN_IN_XVFB),
                                      const_cast<char*>("-s"),
                                      const_cast<char*>("-screen 0 1280x1024x24")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        ::execv(command[0], command.data());
        std::perror(PENTIMO_RUN_IN_XVFB);
        return 1;
    }
#endif
    // SDL would take a Wayland compositor of the desktop's session instead.
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    return benchreport::runAll(argc, argv);
}
