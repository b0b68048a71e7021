#pragma once

// The application run as `pentimo` runs it, in a child process under the
// window server, painting a stroke and then sent SIGTERM: what the signal
// test checks (the stroke saved, status 0, an end of its own) and what the
// signal benchmark times. The child is a copy of the calling program,
// started with arguments that make it call runPaintingChild() with the
// descriptor that the environment variable kReadyFdVariable names.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "document/WDDocument.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchDispatcher.h"
#include "screens/PXIntroView.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace signalchild {

constexpr const char* kReadyFdVariable = "PENTIMO_SIGNAL_TEST_FD";

// Steps of a stroke across the middle of the window, one per turn of the
// loop a few hundredths of a second apart, then the painting's folder
// written to the parent.
inline void paintThenTellTheParent(AppDelegate& delegate, int readyFd, int step) {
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

// The child's whole life: the application's start and end as `pentimo` runs
// them, with the stroke played in once its loop runs. The status to end
// with.
inline int runPaintingChild(int readyFd) {
    auto home = holdHome();
    if (!home) return 20;
    prepareApplicationProcess();
    auto made = host::SDLHost::create({});
    if (!made) return 21;
    host::SDLHost& host = **made;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    sys::RunLoop::main().post(
        [delegate, readyFd] { paintThenTellTheParent(*delegate, readyFd, 0); });
    int status = host.run();
    if (!saveBeforeExit(*delegate, 120) && status == 0) status = 1;
    return status;
}

struct Signalled {
    // The folder the child painted in; empty when it never said so.
    std::string painting;
    // How it ended (a wait status), when it ended by itself in time.
    std::optional<int> status;
    // From the signal to the end.
    std::chrono::steady_clock::duration toEnd{};
};

// Starts `arguments` (the program first) with `environment`, on `home`
// when one is given, waits until it has painted (at most `startLimit`), sends it SIGTERM and
// waits for its end (at most `quitLimit`). A child past either limit is
// stopped.
inline Signalled paintThenSignal(std::vector<std::string> arguments,
                                 const std::vector<std::string>& environment,
                                 const std::optional<std::filesystem::path>& home,
                                 std::chrono::milliseconds startLimit,
                                 std::chrono::milliseconds quitLimit) {
    using Clock = std::chrono::steady_clock;
    Signalled result;
    int ready[2];
    if (::pipe(ready) != 0) return result;
    std::vector<std::string> variables;
    for (const auto& entry : environment)
        if (!(home && entry.starts_with("PENTIMO_HOME=")) &&
            !entry.starts_with(std::string(kReadyFdVariable) + "="))
            variables.push_back(entry);
    if (home) variables.push_back("PENTIMO_HOME=" + home->string());
    variables.push_back(std::string(kReadyFdVariable) + "=" + std::to_string(ready[1]));
    std::vector<char*> envp, argv;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
    ::close(ready[1]);
    if (spawned != 0) {
        ::close(ready[0]);
        return result;
    }
    // Readable once the child has ended.
    const int ended = int(::syscall(SYS_pidfd_open, child, 0));
    const auto waitFor = [](int fd, Clock::time_point limit) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        pollfd watched{fd, POLLIN, 0};
        return left > 0 && ::poll(&watched, 1, int(left)) > 0;
    };

    // What it says, until it closes its end (or ends).
    const auto startEnd = Clock::now() + startLimit;
    std::string said;
    char buffer[4096];
    for (ssize_t count = 1; count > 0 && waitFor(ready[0], startEnd);)
        if ((count = ::read(ready[0], buffer, sizeof buffer)) > 0)
            said.append(buffer, size_t(count));
    ::close(ready[0]);
    if (said.ends_with('\n')) result.painting = said.substr(0, said.size() - 1);

    const auto signalled = Clock::now();
    if (!result.painting.empty()) ::kill(child, SIGTERM);
    if (ended >= 0 && waitFor(ended, signalled + quitLimit)) {
        result.toEnd = Clock::now() - signalled;
        int raw = 0;
        if (::waitpid(child, &raw, 0) == child) result.status = raw;
    } else {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    if (ended >= 0) ::close(ended);
    return result;
}

// The stroke count a painting's folder holds on disk (0 when unreadable).
inline int64_t strokesSaved(const std::filesystem::path& painting) {
    const auto text = sys::FileIO::read(painting / "painting.json");
    if (!text.ok()) return 0;
    const auto root = sys::JSON::parse(*text);
    if (!root.ok() || !root->dictionary()) return 0;
    const auto inner = root->dictionary()->get("painting");
    if (!inner.dictionary()) return 0;
    return inner.dictionary()->get("strokeCount").int64Value().value_or(0);
}

} // namespace signalchild
