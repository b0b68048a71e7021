#pragma once

// What every benchmark prints besides Google Benchmark's table: the machine
// it ran on (cores this process may use, the 1-minute load average) and each
// ratio on a line of its own, "ratio <label>: <value>", value last, so a
// reader or a script finds the figures without parsing the table.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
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

// CPU time of the whole process (every thread: the software renderer's,
// a library's worker threads), in seconds.
inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

inline void printRatio(std::string_view label, double value) {
    std::printf("ratio %.*s: %.3f\n", int(label.size()), label.data(), value);
    std::fflush(stdout);
}

// The console table, remembering each run's real time per iteration in
// seconds and its counters (keyed by the run's full name; a run repeated
// keeps every repetition's time) and printing every counter whose name
// contains "ratio" as a ratio line (for a repeated run, its median's).
class Reporter : public benchmark::ConsoleReporter {
public:
    // Which repetition of a repeated run counts: the median (load that
    // comes and goes while a run repeats moves it least), the last one, or
    // the fastest (other work on the machine only slows a run down).
    enum class Pick { Median, Last, Fastest };

    Reporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Iteration) {
                const double time =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                seconds[name] = time;
                repetitions[name].push_back(time);
                for (const auto& [counter, value] : run.counters)
                    counters[name][counter] = double(value);
            }
            // A repeated run's ratios once, from the median of its
            // repetitions.
            const bool repeated = run.repetitions > 1;
            const bool reported =
                repeated ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                         : run.run_type == Run::RT_Iteration;
            if (!reported) continue;
            for (const auto& [counter, value] : run.counters)
                if (counter.find("ratio") != std::string::npos)
                    printRatio(name + " " + counter, double(value));
        }
    }

    // Seconds per iteration of the first run whose name starts with
    // `prefix`, or a negative number when none ran.
    [[nodiscard]] double secondsOf(std::string_view prefix, Pick pick = Pick::Median) const {
        for (const auto& [name, times] : repetitions) {
            if (std::string_view(name).substr(0, prefix.size()) != prefix) continue;
            switch (pick) {
            case Pick::Median:
                return median(times);
            case Pick::Last:
                return times.back();
            case Pick::Fastest:
                return *std::min_element(times.begin(), times.end());
            }
        }
        return -1;
    }

    // The time of the first run named with one prefix over the time of the
    // first named with the other, when both ran.
    [[nodiscard]] std::optional<double> timeRatio(std::string_view numerator,
                                                  std::string_view denominator,
                                                  Pick pick = Pick::Median) const {
        const double a = secondsOf(numerator, pick);
        const double b = secondsOf(denominator, pick);
        if (a < 0 || b <= 0) return std::nullopt;
        return a / b;
    }

    // A counter of the named run, or a negative number when it has none.
    [[nodiscard]] double counterOf(const std::string& name, const std::string& counter) const {
        const auto run = counters.find(name);
        if (run == counters.end()) return -1;
        const auto found = run->second.find(counter);
        return found == run->second.end() ? -1 : found->second;
    }

    std::map<std::string, double> seconds;
    std::map<std::string, std::vector<double>> repetitions;
    std::map<std::string, std::map<std::string, double>> counters;
};

// Prints the ratio of two runs' times (named by prefix) when both ran.
inline void printTimeRatio(const Reporter& reporter, std::string_view label,
                           std::string_view numerator, std::string_view denominator,
                           Reporter::Pick pick = Reporter::Pick::Median) {
    if (const auto ratio = reporter.timeRatio(numerator, denominator, pick))
        printRatio(label, *ratio);
}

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
