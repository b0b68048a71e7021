#pragma once

// The desktop's own file chooser, reached through the XDG desktop portal,
// for picking one picture from the person's files.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class PortalFileChooser {
public:
    enum class Outcome {
        Chosen,      // the paths of the chosen files
        Cancelled,   // the person closed the chooser
        Unavailable, // no portal on the bus: use a picker of our own
        Failed,      // a portal is there but did not answer in time or
                     // failed: use a picker of our own, and say why
    };
    using Handler = std::function<void(Outcome, std::vector<std::filesystem::path>)>;

    // The road is tried only when switched on, as the window host does;
    // tests and the headless host leave it off.
    static void setEnabled(bool enabled);
    [[nodiscard]] static bool isEnabled();
    // Whether this build can talk to a portal at all.
    [[nodiscard]] static bool isBuiltIn();
    // Whether choosePicture would ask the desktop (and so answer later)
    // rather than answer Unavailable at once.
    [[nodiscard]] static bool willAsk();
    // How long the bus may take to accept us, and then each of its answers
    // (whether there is a portal), and the portal its first answer, before
    // the road gives up on them. The chooser the portal opens is not timed:
    // the person may keep it open as long as they like.
    static constexpr int kConnectTimeoutMs = 1500;
    static constexpr int kBusAnswerTimeoutMs = 1000;
    static constexpr int kAnswerTimeoutMs = 2000;
    // By then every answer but the chooser's has come, and the portal has
    // had kAnswerTimeoutMs more to put its chooser up: a screen waiting for
    // the chooser to show may stop waiting.
    static constexpr int kChooserShownWithinMs =
        kConnectTimeoutMs + 2 * kBusAnswerTimeoutMs + 2 * kAnswerTimeoutMs;

    // Asks the portal to let the person choose one PNG or JPEG picture. The
    // handler runs on the main queue; Unavailable comes at once (within this
    // call) when the road is off or there is no session bus to ask, and
    // after a short wait when the bus has no portal; a portal that does not
    // answer within kAnswerTimeoutMs is Failed. The chooser itself is the
    // desktop's: it may stay open as long as the person likes.
    static void choosePicture(const std::string& title, Handler handler);
    // Gives up every request still out: the desktop is asked to close the
    // chooser it shows for it, and its handler gets Cancelled.
    static void cancelRequests();
    // Blocks until the requests made so far have been answered (their
    // handlers are then queued on the main queue).
    static void waitForRequests();
};

} // namespace ui
