/*
 * Runs the process-wide application: life-cycle changes that tell the delegate and then post a
 * notification, a window list in which each window has its own TouchDispatcher, routing of host
 * touches to windows, background tasks that terminate waits for, and handing URLs to xdg-open or a
 * replaced opener. The life-cycle methods call one another so intermediate steps happen in order:
 * terminate goes through enterBackground, which goes through resignActive. A touch is bound to a
 * window when it begins, recorded in touchWindows_, and forgotten once it ends or is cancelled.
 */
#include "platform/ui/Application.h"

#include "platform/sys/Log.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/URLOpener.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace ui {

Application& Application::shared() {
    // Never deleted, so the object stays usable while other static objects are destroyed at exit.
    static Application* application = new Application();
    return *application;
}

// nextOrder_ and nextBackgroundTask_ keep counting, so identifiers issued before a reset are not
// reused.
void Application::reset() {
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    launched_ = false;
    terminated_ = false;
    terminationPending_ = false;
    windows_.clear();
    key_.reset();
    touchWindows_.clear();
    urlOpener_ = nullptr;
    waitingInputReader_ = nullptr;
    idleTimerDisabled_ = false;
    idleTimerHandler_ = nullptr;
    backgroundTasks_.clear();
}

void Application::setIdleTimerDisabled(bool disabled) {
    // The handler hears only real changes; setting the same value twice calls it once.
    if (disabled == idleTimerDisabled_) return;
    idleTimerDisabled_ = disabled;
    if (idleTimerHandler_) idleTimerHandler_(disabled);
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void Application::post(std::string_view name) {
    sys::NotificationCenter::defaultCenter().post(name, this);
}

// Life cycle -----------------------------------------------------------------------

void Application::launch() {
    // Launches once, and never after termination.
    if (launched_ || terminated_) return;
    launched_ = true;
    if (delegate_) delegate_->didFinishLaunching(*this);
    post(ApplicationDidFinishLaunchingNotification);
    becomeActive();
}

void Application::resignActive() {
    // Only an active application resigns; from Inactive or Background no event is sent.
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->willResignActive(*this);
    post(ApplicationWillResignActiveNotification);
}

void Application::enterBackground() {
    if (!launched_ || terminated_) return;
    // From Active this sends willResignActive before didEnterBackground; from Inactive only the
    // background events follow.
    resignActive();
    if (state_ == ApplicationState::Background) return;
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->didEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
}

void Application::becomeActive() {
    // From Background: willEnterForeground, then didBecomeActive; from Inactive: only
    // didBecomeActive.
    if (!launched_ || terminated_ || state_ == ApplicationState::Active) return;
    if (state_ == ApplicationState::Background) {
        state_ = ApplicationState::Inactive;
        if (delegate_) delegate_->willEnterForeground(*this);
        post(ApplicationWillEnterForegroundNotification);
    }
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->didBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

void Application::terminate() {
    if (!launched_ || terminated_) return;
    enterBackground();
    // Set before willTerminate, so life-cycle calls made from the delegate's handler are ignored.
    terminated_ = true;
    if (delegate_) delegate_->willTerminate(*this);
    post(ApplicationWillTerminateNotification);
    // Work begun as a background task (a save) finishes before the end,
    // unless it hangs.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(kBackgroundTaskWait));
    // Runs the main run loop so that queued work can end its tasks, yielding when nothing ran, for
    // at most kBackgroundTaskWait seconds.
    while (!backgroundTasks_.empty() && std::chrono::steady_clock::now() < end)
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
    if (!backgroundTasks_.empty())
        sys::logf("Ending with %zu background tasks still open", backgroundTasks_.size());
}

uint64_t Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    // Pre-increment makes the first identifier 1, so kInvalidBackgroundTask (0) is never handed
    // out.
    const uint64_t identifier = ++nextBackgroundTask_;
    backgroundTasks_[identifier] = std::move(expirationHandler);
    return identifier;
}

// Ending an unknown or already ended identifier does nothing.
void Application::endBackgroundTask(uint64_t identifier) { backgroundTasks_.erase(identifier); }

void Application::requestTermination(std::function<void()> terminated) {
    if (!launched_ || terminated_ || terminationPending_) return;
    auto done = [this, terminated = std::move(terminated)](bool end) {
        terminationPending_ = false;
        // A refusal only clears the pending flag; if the application terminated meanwhile,
        // `terminated` is not run.
        if (!end || terminated_) return;
        terminate();
        if (terminated) terminated();
    };
    // Without a delegate the application terminates at once.
    if (!delegate_) return done(true);
    // Set before asking, because a reply given at once clears it inside done; set afterwards, it
    // would stay true and block later requests.
    terminationPending_ = true;
    delegate_->shouldTerminate(*this, std::move(done));
}

// Windows --------------------------------------------------------------------------

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<const WindowEntry*> sorted;
    for (const WindowEntry& e : windows_)
        sorted.push_back(&e);
    // Stable sort by level, then by order of adding: A (level 0, order 0), B (alert level, 1), C
    // (level 0, 2) come out A, C, B.
    std::stable_sort(sorted.begin(), sorted.end(), [](const WindowEntry* a, const WindowEntry* b) {
        if (a->window->windowLevel() != b->window->windowLevel())
            return a->window->windowLevel() < b->window->windowLevel();
        return a->order < b->order;
    });
    std::vector<std::shared_ptr<Window>> list;
    for (const WindowEntry* e : sorted)
        list.push_back(e->window);
    return list;
}

Application::WindowEntry* Application::entryFor(const Window* window) {
    for (WindowEntry& e : windows_) {
        if (e.window.get() == window) return &e;
    }
    return nullptr;
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    // Adding a window again does nothing, so it keeps its first order.
    if (!window || entryFor(window.get())) return;
    windows_.push_back({window, std::make_unique<TouchDispatcher>(window), nextOrder_++});
}

void Application::removeWindow(const Window& window) {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [&](const WindowEntry& e) { return e.window.get() == &window; });
    if (it == windows_.end()) return;
    // The window's live touches are cancelled before its dispatcher is destroyed; their
    // touchWindows_ entries expire and later phases are skipped.
    it->dispatcher->cancelAll(sys::RunLoop::main().now());
    // No other window becomes key in its place.
    if (key_.lock().get() == &window) key_.reset();
    windows_.erase(it);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    addWindow(window);
    std::shared_ptr<Window> old = key_.lock();
    // Setting the current key window again sends no callbacks; otherwise the old window resigns
    // before the new one becomes key.
    if (old == window) return;
    key_ = window;
    if (old) old->resignedKeyWindow();
    window->becameKeyWindow();
}

// Touches --------------------------------------------------------------------------

void Application::dispatchTouches(const std::vector<RawTouch>& changes) {
    const auto front = windows();
    std::vector<std::pair<std::shared_ptr<Window>, std::vector<RawTouch>>> batches;
    // One batch per window, in the order each window was first reached.
    auto batchFor = [&](const std::shared_ptr<Window>& w) -> std::vector<RawTouch>& {
        for (auto& [window, list] : batches) {
            if (window == w) return list;
        }
        return batches.emplace_back(w, std::vector<RawTouch>{}).second;
    };
    for (RawTouch raw : changes) {
        std::shared_ptr<Window> target;
        auto known = std::find_if(touchWindows_.begin(), touchWindows_.end(),
                                  [&](const auto& p) { return p.first == raw.identifier; });
        if (known != touchWindows_.end()) {
            target = known->second.lock();
            // A second Began for a touch already down is dropped.
            if (raw.phase == TouchPhase::Began) continue; // already down
        } else if (raw.phase == TouchPhase::Began) {
            // windows() lists the lowest first, so walking backwards tries the front window first;
            // hidden windows and windows whose transform has no inverse are passed over.
            for (auto it = front.rbegin(); it != front.rend() && !target; ++it) {
                const Window& w = **it;
                if (w.isHidden()) continue;
                const auto toWindow = w.transformToSuperview().inverted();
                if (toWindow && (*it)->hitTest(toWindow->apply(raw.location), nullptr))
                    target = *it;
            }
            // A touch that begins over no view is not recorded, so its later phases find no target
            // and are dropped too.
            if (!target) continue;
            touchWindows_.emplace_back(raw.identifier, target);
        }
        if (!target) continue;
        // The location is converted into the target window's coordinates before dispatch.
        if (const auto toWindow = target->transformToSuperview().inverted())
            raw.location = toWindow->apply(raw.location);
        batchFor(target).push_back(raw);
    }
    for (auto& [window, list] : batches) {
        if (WindowEntry* e = entryFor(window.get())) e->dispatcher->dispatch(list);
    }
    // Forgotten only after dispatch, so an Ended or Cancelled touch still reaches its window in
    // this batch.
    for (const RawTouch& raw : changes) {
        if (raw.phase == TouchPhase::Ended || raw.phase == TouchPhase::Cancelled) {
            std::erase_if(touchWindows_, [&](const auto& p) { return p.first == raw.identifier; });
        }
    }
}

void Application::cancelAllTouches(double timestamp) {
    for (WindowEntry& e : windows_)
        e.dispatcher->cancelAll(timestamp);
    touchWindows_.clear();
}

void Application::readWaitingInput() {
    // A request made while the reader runs does nothing, so the reader is never entered twice.
    if (!waitingInputReader_ || readingWaitingInput_) return;
    readingWaitingInput_ = true;
    // The reader may be replaced by what it delivers.
    const auto reader = waitingInputReader_;
    reader();
    readingWaitingInput_ = false;
}

size_t Application::activeTouchCount() const {
    size_t count = 0;
    for (const WindowEntry& e : windows_)
        count += e.dispatcher->activeTouchCount();
    return count;
}

// URLs -----------------------------------------------------------------------------

bool Application::canOpenURLs() const { return urlOpener_ || isProgramOnPath("xdg-open"); }

bool Application::openIncomingURL(const std::string& url, const std::string& sourceApplication,
                                  const sys::Value& annotation) {
    auto delegate = delegate_;
    // The local copy keeps the delegate alive even if openURL replaces it.
    return delegate && delegate->openURL(*this, url, sourceApplication, annotation);
}

bool Application::isOpenableURL(std::string_view url) { return isURLWithScheme(url); }

bool Application::openURL(const std::string& url) {
    if (!isURLWithScheme(url)) {
        sys::log("Refusing to open a malformed URL");
        return false;
    }
    // A replaced opener takes over completely; xdg-open is not started.
    if (urlOpener_) return urlOpener_(url);
    auto launched = launchDetached({"xdg-open", url});
    if (!launched) {
        sys::logf("Cannot open URL: %s", launched.error().description().c_str());
        return false;
    }
    return true;
}

void Application::openURLWatched(const std::string& url,
                                 std::function<void(bool opened)> completion) {
    if (urlOpener_) {
        // A replaced opener still gets only URLs with a scheme, and completion is called before
        // returning.
        const bool opened = isURLWithScheme(url) && urlOpener_(url);
        if (completion) completion(opened);
        return;
    }
    ui::openURLWatched(url, std::move(completion));
}

} // namespace ui
