#pragma once

// What every benchmark prints besides Google Benchmark's table: the machine
// it ran on (cores this process may use, the 1-minute load average) and each
// ratio on a line of its own, "ratio <label>: <value>", value last, so a
// reader or a script finds the figures without parsing the table.

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace benchreport {

// The cores this process may run on (its affinity mask, which a container
// or taskset narrows), not the cores the machine has.
inline int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

inline double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

inline void printMachine() {
    std::printf("machine: %d cores, load average (1 min) %.2f\n", usableCores(), loadAverage());
    std::fflush(stdout);
}

inline void printRatio(std::string_view label, double value) {
    std::printf("ratio %.*s: %.3f\n", int(label.size()), label.data(), value);
    std::fflush(stdout);
}

// The console table, remembering each run's real time per iteration in
// seconds (keyed by the run's full name) and printing every counter whose
// name contains "ratio" as a ratio line.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Iteration)
                seconds[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                if (counter.find("ratio") != std::string::npos)
                    printRatio(name + " " + counter, double(value));
        }
    }

    // Seconds per iteration of the first run whose name starts with
    // `prefix`, or a negative number when none ran.
    [[nodiscard]] double secondsOf(std::string_view prefix) const {
        for (const auto& [name, value] : seconds)
            if (std::string_view(name).substr(0, prefix.size()) == prefix) return value;
        return -1;
    }

    std::map<std::string, double> seconds;
};

// The body of a benchmark's main: the machine before and after (load
// changes while a long benchmark runs), the table, the ratio lines, and
// then `after`, which may print ratios computed across runs.
template <class After> int runAll(int argc, char** argv, After after) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    printMachine();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    after(reporter);
    printMachine();
    benchmark::Shutdown();
    return 0;
}

inline int runAll(int argc, char** argv) {
    return runAll(argc, argv, [](const Reporter&) {});
}

} // namespace benchreport
