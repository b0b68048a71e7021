#include "platform/ui/URLOpener.h"

#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <thread>

namespace ui {

bool isURLWithScheme(std::string_view url) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (url.empty() || !alpha(url[0])) return false;
    size_t i = 1;
    while (i < url.size() &&
           (alpha(url[i]) || digit(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
        ++i;
    if (i >= url.size() || url[i] != ':' || i + 1 >= url.size()) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

namespace {

// The argument vector execvp takes, pointing into argv (which must outlive it).
std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// What a child that could not exec wrote into its report pipe (its errno),
// or nothing when the exec closed the pipe unwritten. Closes the read end.
std::optional<int> readExecError(int fd) {
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd, &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got == static_cast<ssize_t>(sizeof execError)) return execError;
    return std::nullopt;
}

// Waits for the child through interruptions; answers waitpid's result.
pid_t waitForChild(pid_t child, int& status) {
    pid_t ended = -1;
    do {
        ended = ::waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    return ended;
}

} // namespace

sys::Expected<bool> launchDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return sys::Error::make("URLOpener", 1, "no program to start");
    // Everything the children need is made before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> args = argvPointers(argv);

    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it (close-on-exec) without writing.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return sys::Error::make("URLOpener", 2, std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return sys::Error::make("URLOpener", 2, std::strerror(error));
    }
    if (child == 0) {
        // The middle process exits at once so the program is not our child
        // and never becomes a zombie of ours.
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ::execvp(args[0], args.data());
            const int error = errno;
            [[maybe_unused]] auto n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    waitForChild(child, status);
    const auto execError = readExecError(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return sys::Error::make("URLOpener", 3, "could not start " + argv[0]);
    if (execError)
        return sys::Error::make("URLOpener", 4, argv[0] + ": " + std::strerror(*execError));
    return true;
}

sys::Expected<bool> launchWatched(const std::vector<std::string>& argv,
                                  std::function<void(std::optional<int> status)> exited) {
    if (argv.empty() || argv[0].empty())
        return sys::Error::make("URLOpener", 1, "no program to start");
    std::vector<char*> args = argvPointers(argv);
    // What the program writes is its own chatter (an opener lists every
    // browser it tried): the caller hears how it ended and says so once.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The child reports a failed exec through this pipe; a successful exec
    // closes it (close-on-exec) without writing.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        if (quiet >= 0) ::close(quiet);
        return sys::Error::make("URLOpener", 2, std::strerror(error));
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        if (quiet >= 0) ::close(quiet);
        return sys::Error::make("URLOpener", 2, std::strerror(error));
    }
    if (child == 0) {
        ::setsid();
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        ::execvp(args[0], args.data());
        const int error = errno;
        [[maybe_unused]] auto n = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (quiet >= 0) ::close(quiet);
    if (const auto execError = readExecError(report[0])) {
        int status = 0;
        waitForChild(child, status);
        return sys::Error::make("URLOpener", 4, argv[0] + ": " + std::strerror(*execError));
    }
    // The program may take its time (an opener can wait for the browser):
    // nobody waits for the thread, which ends with the program.
    std::thread([child, exited = std::move(exited)] {
        int status = 0;
        const pid_t ended = waitForChild(child, status);
        if (ended != child || !WIFEXITED(status))
            exited(std::nullopt);
        else
            exited(WEXITSTATUS(status));
    }).detach();
    return true;
}

void openURLWatched(const std::string& url, std::function<void(bool opened)> completion) {
    auto answer = [completion = std::move(completion)](bool opened) {
        sys::Queue::main().async([completion, opened] {
            if (completion) completion(opened);
        });
    };
    if (!isURLWithScheme(url)) {
        sys::log("Refusing to open a malformed URL");
        return answer(false);
    }
    auto launched = launchWatched({"xdg-open", url}, [answer](std::optional<int> status) {
        if (!status || *status != 0)
            sys::logf("xdg-open could not open the URL (status %d)", status.value_or(-1));
        answer(status && *status == 0);
    });
    if (!launched) {
        sys::logf("Cannot open URL: %s", launched.error().description().c_str());
        answer(false);
    }
}

bool isProgramOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) continue;
        const std::string candidate = std::string(dir) + "/" + std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

} // namespace ui
