#pragma once

#include "platform/sys/Value.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Application;

// Posted on the default notification centre, with the application as sender,
// after the delegate heard the same event.
inline constexpr std::string_view ApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view ApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view ApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view ApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view ApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view ApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";

// Hears the application's life-cycle events.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application& /*application*/) { return true; }
    virtual void willResignActive(Application& /*application*/) {}
    virtual void didEnterBackground(Application& /*application*/) {}
    virtual void willEnterForeground(Application& /*application*/) {}
    virtual void didBecomeActive(Application& /*application*/) {}
    virtual void willTerminate(Application& /*application*/) {}
    // The person asked to end the application (the window's close button):
    // answer through the reply, at once or later, true to end, false to
    // stay. Ends at once unless overridden.
    virtual void shouldTerminate(Application& /*application*/, std::function<void(bool)> reply) {
        reply(true);
    }
    // A URL handed over from outside (a file dropped on the window, a
    // program's argument, a sign-in's callback): true when it was taken.
    virtual bool openURL(Application& /*application*/, const std::string& /*url*/,
                         const std::string& /*sourceApplication*/,
                         const sys::Value& /*annotation*/) {
        return false;
    }
};

enum class ApplicationState {
    Active,
    Inactive,
    Background,
};

// The running application: its delegate, its life cycle, its windows and
// the routing of touches to them. One per process; a host drives it.
class Application {
public:
    static Application& shared();

    // Forgets the delegate, the windows and the life cycle, as at process
    // start (a host starting again, a test).
    void reset();

    [[nodiscard]] const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    // Life cycle, called by the host. Each event happens at most once per
    // change of state, and the steps between are taken in order: becoming
    // active from the background enters the foreground first, terminating
    // an active application resigns and enters the background first.
    void launch();
    void resignActive();
    void enterBackground();
    void becomeActive();
    void terminate();
    // The window's close button: asks the delegate, and once it agrees
    // terminates and runs `terminated`. A request while another waits for
    // its answer is ignored.
    void requestTermination(std::function<void()> terminated);
    [[nodiscard]] bool isTerminationPending() const { return terminationPending_; }
    [[nodiscard]] ApplicationState applicationState() const { return state_; }
    [[nodiscard]] bool isLaunched() const { return launched_; }
    [[nodiscard]] bool isTerminated() const { return terminated_; }

    // Keeps the screen from blanking while set (a replay playing). The
    // host turns the desktop's screensaver off through its handler; the
    // headless host only keeps the flag.
    void setIdleTimerDisabled(bool disabled);
    [[nodiscard]] bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerHandler(std::function<void(bool)> handler) {
        idleTimerHandler_ = std::move(handler);
    }

    // Windows, lowest level first; equal levels in the order they were
    // shown.
    [[nodiscard]] std::vector<std::shared_ptr<Window>> windows() const;
    void addWindow(const std::shared_ptr<Window>& window);
    void removeWindow(const Window& window);
    [[nodiscard]] std::shared_ptr<Window> keyWindow() const { return key_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);

    // Touches from the host, in screen points. A touch goes to the front
    // window that holds a view under it when it begins, and stays there.
    void dispatchTouches(const std::vector<RawTouch>& changes);
    void cancelAllTouches(double timestamp);
    [[nodiscard]] size_t activeTouchCount() const;
    // Input that reached the host while the run loop was busy waits in the
    // host's queue. A decision taken on the clock (a press held long enough)
    // first asks for that input, so that what happened before the decision's
    // time is heard before it. The host hands its reader over; asking hands
    // the waiting input on at once. An ask made while reading does nothing.
    void setWaitingInputReader(std::function<void()> reader) {
        waitingInputReader_ = std::move(reader);
    }
    void readWaitingInput();

    // Hands the URL to the desktop (xdg-open) as one argument, never
    // through a shell. Refuses what is not a URL (no scheme, control
    // characters) and answers whether the opener could be started.
    bool openURL(const std::string& url);
    // Hands the URL over as openURL does and answers whether something
    // opened it: at once with a replaced opener, otherwise on the main queue
    // once the opener ended (it fails when no program takes the URL).
    void openURLWatched(const std::string& url, std::function<void(bool opened)> completion);
    // A URL from outside goes to the delegate; false without one.
    bool openIncomingURL(const std::string& url, const std::string& sourceApplication = {},
                         const sys::Value& annotation = {});
    [[nodiscard]] static bool isOpenableURL(std::string_view url);
    // Replaces the desktop opener (tests); an empty one restores it.
    using URLOpener = std::function<bool(const std::string&)>;
    void setURLOpener(URLOpener opener) { urlOpener_ = std::move(opener); }
    // Whether URLs can be handed on at all: a replaced opener, or xdg-open
    // on PATH.
    [[nodiscard]] bool canOpenURLs() const;

    // Work that should finish even if the application leaves the front (a
    // save): begun with a handler for its expiry, ended with the identifier.
    // Tasks never expire here; terminating waits for open ones, up to
    // kBackgroundTaskWait seconds of real time, so that a save lands.
    static constexpr uint64_t kInvalidBackgroundTask = 0;
    static constexpr double kBackgroundTaskWait = 10;
    uint64_t beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(uint64_t identifier);
    [[nodiscard]] size_t openBackgroundTaskCount() const { return backgroundTasks_.size(); }

private:
    struct WindowEntry {
        std::shared_ptr<Window> window;
        std::unique_ptr<TouchDispatcher> dispatcher;
        uint64_t order = 0;
    };
    Application() = default;
    void post(std::string_view name);
    [[nodiscard]] WindowEntry* entryFor(const Window* window);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    bool terminationPending_ = false;
    bool idleTimerDisabled_ = false;
    std::function<void(bool)> idleTimerHandler_;
    std::map<uint64_t, std::function<void()>> backgroundTasks_;
    uint64_t nextBackgroundTask_ = kInvalidBackgroundTask;
    std::vector<WindowEntry> windows_;
    uint64_t nextOrder_ = 0;
    std::weak_ptr<Window> key_;
    URLOpener urlOpener_;
    std::function<void()> waitingInputReader_;
    bool readingWaitingInput_ = false;
    // Which window each live touch went to.
    std::vector<std::pair<uint64_t, std::weak_ptr<Window>>> touchWindows_;
};

} // namespace ui
