/*
 * Runs a named test step in a fresh process of this test program. The parent's `runInChild` copies
 * the test environment, drops any earlier step variables, and adds the step, home, output folder
 * and argument. It then spawns this executable filtered to `AppChildProcess.Run` and waits for the
 * exit status. In the child, that test points PENTIMO_HOME at the given home, looks the step up in
 * `childBodies` and ends the process with the step's status.
 */
#include "app/tests/ApplicationProcess.h"
#include "platform/sys/testing/ChildEnvironment.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace apptest {

namespace {

constexpr const char* kStepVariable = "PENTIMO_CHILD_STEP";
constexpr const char* kHomeVariable = "PENTIMO_CHILD_HOME";
constexpr const char* kOutVariable = "PENTIMO_CHILD_OUT";
constexpr const char* kArgumentVariable = "PENTIMO_CHILD_ARGUMENT";

// Matches only "NAME=", so a longer variable that merely begins with one of these names is kept.
bool isChildVariable(const char* entry) {
    for (const char* name : {kStepVariable, kHomeVariable, kOutVariable, kArgumentVariable}) {
        const size_t length = std::strlen(name);
        if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') return true;
    }
    return false;
}

} // namespace

int runInChild(const fs::path& home, const std::string& step, const fs::path& out,
               const std::string& argument) {
    std::vector<std::string> variables;
    // Drops inherited copies, so each of the four variables appears once and holds this run's
    // value.
    for (auto& entry : sys::testing::childEnvironment())
        if (!isChildVariable(entry.c_str())) variables.push_back(std::move(entry));
    variables.push_back(std::string(kStepVariable) + "=" + step);
    variables.push_back(std::string(kHomeVariable) + "=" + home.string());
    variables.push_back(std::string(kOutVariable) + "=" + out.string());
    variables.push_back(std::string(kArgumentVariable) + "=" + argument);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Linux's link to the running program, so the child is this same test binary.
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=AppChildProcess.Run";
    std::string brief = "--gtest_brief=1";
    char* argv[] = {program.data(), filter.data(), brief.data(), nullptr};
    // Flushes every stream, so the parent's buffered output comes out before the child's.
    std::fflush(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal, or one that could not be waited for, answers -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child's side: runs the step it was started for and ends the process
// with the step's status.
TEST(AppChildProcess, Run) {
    const char* step = std::getenv(kStepVariable);
    if (!step) GTEST_SKIP() << "runs only in a child process";
    // The home the test main made for this process goes unused.
    if (const char* own = std::getenv("PENTIMO_HOME")) {
        std::error_code ignored;
        fs::remove_all(own, ignored);
    }
    ::setenv("PENTIMO_HOME", std::getenv(kHomeVariable), 1);
    auto found = childBodies().find(step);
    // 3 when no step has that name; 4 when the step threw.
    int status = 3;
    if (found != childBodies().end()) {
        try {
            status = found->second(std::getenv(kOutVariable), std::getenv(kArgumentVariable));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "child step %s: %s\n", step, error.what());
            status = 4;
        }
    } else {
        std::fprintf(stderr, "no child step %s\n", step);
    }
    std::fflush(nullptr);
    // Ends at once with the step's status. No further tests, static destructors or exit handlers
    // run in the child.
    std::_Exit(status);
}

} // namespace apptest
