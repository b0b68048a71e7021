#include "platform/host/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace host {

namespace {

int signalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write, errno kept. A full pipe
// already says that a signal came.
void onQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

int QuitSignals::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            signalPipe[0] = signalPipe[1] = -1;
            return;
        }
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    });
    return signalPipe[0];
}

bool QuitSignals::takeArrived() {
    if (signalPipe[0] < 0) return false;
    bool arrived = false;
    char buffer[64];
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0)
        arrived = true;
    return arrived;
}

} // namespace host
