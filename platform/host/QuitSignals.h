#pragma once

// SIGTERM and SIGINT (a logout, `kill`, Ctrl+C) as a descriptor the window
// host's watcher waits on beside the display connection, so that a signal
// wakes the main loop at once and the application quits as if its window
// were closed: with its final save.

namespace host {

class QuitSignals {
public:
    // Installs the handlers (once per process) and answers the pipe's
    // non-blocking read end, which turns readable when a signal arrives;
    // -1 when the pipe cannot be made (the handlers are then not changed).
    static int install();
    // Whether a signal arrived since the last call; empties the pipe.
    [[nodiscard]] static bool takeArrived();
};

} // namespace host
