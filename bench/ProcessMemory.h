#pragma once

// Memory figures of this process, and this program run again in a fresh
// process: a figure measured where earlier work has already grown the heap
// and the renderer's pools would count only what they could not reuse.

#include "platform/sys/RunLoop.h"

#include <GLES3/gl3.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace bench {

// "VmRSS" or "VmHWM" of this process, in bytes.
inline double statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1)) * 1024;
    return -1;
}

// The resident size once the renderer and the allocator have handed back
// what was let go; the renderer frees textures only as later work passes,
// hence the repeats until the figure holds still.
inline double settledResident() {
    constexpr double kMiB = 1024.0 * 1024.0;
    double resident = statusBytes("VmRSS"), previous = 0;
    for (int round = 0; round < 8 && std::abs(resident - previous) > kMiB; ++round) {
        previous = resident;
        glFinish();
        sys::RunLoop::main().runUntilIdle();
        malloc_trim(0);
        resident = statusBytes("VmRSS");
    }
    return resident;
}

// The peak resident size is counted again from the current one.
inline bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

// Runs this program again with the one argument `flag` and the same
// environment, and gives back what it wrote to standard output (empty when
// it could not start).
inline std::string outputOfFreshProcess(const std::string& flag) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string argument = flag;
    char* argv[] = {self.data(), argument.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(ends[0]);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(child, &status, 0);
    return output;
}

} // namespace bench
