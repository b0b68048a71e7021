#pragma once

// Runs a program for a test (an independent reader such as Debian's
// python3) and answers what it wrote on its standard output.

#include "platform/sys/FileIO.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace sys::testing {

// Starts the program, `args[0]` its full path, with its standard output
// going into the file `into`: its process, or 0 when it could not start.
inline pid_t startProgram(std::vector<std::string> args, const std::filesystem::path& into) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, into.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// `args[0]` is the program's full path; the output goes through the scratch
// file. Nothing when the program could not start or did not exit with 0.
inline std::optional<std::string> programOutput(std::vector<std::string> args,
                                                const std::filesystem::path& scratch) {
    const pid_t pid = startProgram(std::move(args), scratch);
    if (pid == 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    auto text = sys::FileIO::read(scratch);
    if (!text) return std::nullopt;
    return *text;
}

} // namespace sys::testing
