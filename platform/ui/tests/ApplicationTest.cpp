/*
 * Exercises the shared Application singleton and the helpers around it: the order of life-cycle
 * callbacks and notifications, window stacking and touch delivery, text focus, layout driven by
 * the device profile, URL opening through an external program found on PATH, background tasks, the
 * idle-timer flag and termination approved by the delegate. Each ApplicationTest case starts from
 * a reset application on the pad profile with a RecordingDelegate installed. Its asynchronous
 * steps run by turning the main run loop. The URL tests put a program named like the opener first
 * on PATH, through FakeProgram or ExitingProgram, and restore PATH afterwards.
 */
#include "platform/ui/Application.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/FakeProgram.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace ui {
namespace {

// Records the name of each life-cycle callback in arrival order, so a test can compare the whole
// sequence in one check; launching always reports success.
class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool didFinishLaunching(Application&) override {
        calls.push_back("launched");
        return true;
    }
    void willResignActive(Application&) override { calls.push_back("resign"); }
    void didEnterBackground(Application&) override { calls.push_back("background"); }
    void willEnterForeground(Application&) override { calls.push_back("foreground"); }
    void didBecomeActive(Application&) override { calls.push_back("active"); }
    void willTerminate(Application&) override { calls.push_back("terminate"); }
};

class ApplicationTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // The application is a process-wide singleton, so it is reset before each test; otherwise
        // a launched or terminated state left by an earlier test would change which transitions
        // happen here.
        Application::shared().reset();
        // The pad profile fixes the main screen at the size the layout checks below assume: 1024
        // by 768 with no bottom safe area, as the first bar frame check implies.
        Screen::main().setProfile(DeviceProfile::pad());
        delegate = std::make_shared<RecordingDelegate>();
        Application::shared().setDelegate(delegate);
    }
    void TearDown() override {
        // Resetting again on the way out means the next test, in any fixture, finds a fresh
        // application even if it skips this SetUp.
        Application::shared().reset();
        LoopFixture::TearDown();
    }
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(ApplicationTest, LifeCycleRunsInOrderAndOncePerChange) {
    Application& app = Application::shared();
    std::vector<std::string> posted;
    // Each callback copies the name into n so it owns its own string rather than relying on the
    // viewed characters staying alive; the returned observations are kept in locals for the whole
    // test.
    auto watch = [&](std::string_view name) {
        return sys::NotificationCenter::defaultCenter().observe(
            name, &app,
            [&, n = std::string(name)](const sys::Notification&) { posted.push_back(n); });
    };
    auto a = watch(ApplicationWillResignActiveNotification);
    auto b = watch(ApplicationDidEnterBackgroundNotification);

    app.resignActive(); // not launched: nothing
    app.launch();
    app.launch();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.resignActive();
    app.resignActive();
    app.becomeActive();
    app.enterBackground(); // active: resigns first, then enters the background
    app.becomeActive();    // from the background: foreground first
    app.terminate();
    app.terminate();
    app.becomeActive(); // terminated: nothing more
    // Trace: the early resign and the second launch are ignored; launch adds launched, active; a
    // repeated resign adds nothing; enterBackground from active adds resign then background;
    // becomeActive from the background adds foreground then active; terminate from active walks
    // down through resign and background before terminate, and calls after it are ignored.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{
                                   "launched", "active", "resign", "active", "resign", "background",
                                   "foreground", "active", "resign", "background", "terminate"}));
    // Only two notifications are observed, so five are expected: one from the plain resign, then a
    // resign and background pair from each of enterBackground and terminate; repeated calls post
    // nothing.
    EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationWillResignActiveNotification",
                                                "UIApplicationWillResignActiveNotification",
                                                "UIApplicationDidEnterBackgroundNotification",
                                                "UIApplicationWillResignActiveNotification",
                                                "UIApplicationDidEnterBackgroundNotification"}));
}

TEST_F(ApplicationTest, KeyWindowAndTouchesGoToTheFrontWindowHit) {
    Application& app = Application::shared();
    auto main = Window::create();
    auto overlay = Window::create({0, 0, 200, 200});
    // The alert level puts the overlay in front of the main window whatever order the two are
    // shown in.
    overlay->setWindowLevel(WindowLevelAlert);
    auto mainControl = std::make_shared<Control>(gfx::Rect{0, 0, 500, 500});
    auto overlayControl = std::make_shared<Control>(gfx::Rect{0, 0, 100, 100});
    main->addSubview(mainControl);
    overlay->addSubview(overlayControl);
    int mainTaps = 0, overlayTaps = 0;
    mainControl->addTarget(
        "t", [&](Control&, const Event*) { ++mainTaps; }, ControlEventTouchUpInside);
    overlayControl->addTarget(
        "t", [&](Control&, const Event*) { ++overlayTaps; }, ControlEventTouchUpInside);
    // The later makeKeyAndVisible takes the key status, so the main window ends up key while
    // staying behind the overlay.
    overlay->makeKeyAndVisible();
    main->makeKeyAndVisible();
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_FALSE(overlay->isKeyWindow());
    ASSERT_EQ(app.windows().size(), 2u);
    EXPECT_EQ(app.windows().back(), overlay); // higher level, in front

    // Each tap is a Began and an Ended touch with the same id, 0.05 s apart; the following advance
    // lets anything the end schedules run before the next tap starts.
    auto tapAt = [&](gfx::Point p, uint64_t id) {
        app.dispatchTouches({raw(id, TouchPhase::Began, p)});
        advance(0.05);
        app.dispatchTouches({raw(id, TouchPhase::Ended, p)});
        advance(1);
    };
    tapAt({50, 50}, 1);   // the overlay's control
    tapAt({150, 150}, 2); // the overlay window, but none of its controls: still the overlay
    tapAt({300, 300}, 3); // only the main window
    // The middle tap lands inside the overlay's bounds above the main control yet counts for
    // neither control, because the front window takes it; each control therefore sees exactly one
    // tap.
    EXPECT_EQ(overlayTaps, 1);
    EXPECT_EQ(mainTaps, 1);
    // Every touch has ended, so none is still tracked.
    EXPECT_EQ(app.activeTouchCount(), 0u);
}

// A view that takes typed text.
class Field : public View, public TextInput {
public:
    using View::View;
    std::string text;
    bool focused = false;
    void insertText(std::string_view t) override { text += t; }
    // Only Backspace is handled, and on an empty text it is ignored rather than popping from an
    // empty string.
    void editingKey(EditingKey key) override {
        if (key == EditingKey::Backspace && !text.empty()) text.pop_back();
    }
    // Records focus changes so the test can see setTextFocus reach the view.
    void textFocusChanged(bool f) override { focused = f; }
};

TEST_F(ApplicationTest, KeyboardInputReachesTheFocusedTextView) {
    auto window = Window::create();
    auto field = std::make_shared<Field>(gfx::Rect{0, 0, 100, 30});
    auto plain = View::create();
    window->addSubview(field);
    window->addSubview(plain);
    // With no view focused, sendText reports false and nothing is delivered.
    EXPECT_FALSE(window->sendText("x"));
    // A view that does not implement TextInput cannot take text focus.
    EXPECT_FALSE(window->setTextFocus(plain));
    ASSERT_TRUE(window->setTextFocus(field));
    EXPECT_TRUE(field->focused);
    window->sendText("héllo");
    window->sendEditingKey(EditingKey::Backspace);
    EXPECT_EQ(field->text, "héll");
    // Removing the focused view from the window clears the window's focus, so later text has
    // nowhere to go.
    field->removeFromSuperview();
    EXPECT_EQ(window->textFocus(), nullptr);
    EXPECT_FALSE(window->sendText("y"));
}

// Lays out a bar the way the main screen does: a wide inset on a pad,
// a narrow one on a phone, above the bottom safe area.
class BarHost : public View {
public:
    using View::View;
    // Created with the host, but added as a subview only on the first layout pass.
    ViewPtr bar = View::create();
    // Counts layout passes so a test can prove a pass ran even when the size did not change.
    int layouts = 0;
    void layoutSubviews() override {
        ++layouts;
        if (!bar->superview()) addSubview(bar);
        const Screen& screen = Screen::main();
        // Worked numbers: on the 1024 by 768 pad the width is 768 - 280 = 488 and x is (1024 -
        // 488) / 2 = 268; on the 375 by 812 phone the width is 375 - 40 = 335 and x is 20.
        const double inset = screen.userInterfaceIdiom() == UserInterfaceIdiom::Pad ? 280 : 40;
        const gfx::Size size = bounds().size;
        const double width = std::min(size.width, size.height) - inset;
        // The bar is 60 high and its bottom rests on the bottom safe-area inset: y = 768 - 60 - 0
        // = 708 on the pad, 812 - 60 - 34 = 718 on the phone.
        bar->setFrame({(size.width - width) / 2, size.height - 60 - screen.safeAreaInsets().bottom,
                       width, 60});
    }
};

TEST_F(ApplicationTest, SwitchingTheDeviceProfileLaysTheWindowOutAgain) {
    auto window = Window::create();
    auto host = std::make_shared<BarHost>(window->bounds());
    // Flexible width and height let the host follow the window when a profile change resizes the
    // screen.
    host->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    window->addSubview(host);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    EXPECT_EQ(host->bar->frame(), (gfx::Rect{(1024 - 488) / 2.0, 708, 488, 60}));

    Screen::main().setProfile(DeviceProfile::phone());
    // The window takes the phone screen's size as soon as the profile is set.
    EXPECT_EQ(window->bounds().size, gfx::Size(375, 812));
    window->layoutIfNeeded();
    EXPECT_EQ(host->bar->frame(), (gfx::Rect{20, 812 - 60 - 34, 335, 60}));

    // Only the idiom changes: the size is the same, yet the layout runs.
    const int before = host->layouts;
    Screen::main().setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    window->layoutIfNeeded();
    EXPECT_EQ(host->layouts, before + 1);
    // The pad inset applied to phone-sized bounds: 375 - 280 = 95.
    EXPECT_EQ(host->bar->frame().width(), 95);

    // A window resize is a size change with the orientation following.
    Screen::main().setSize({600, 900});
    // A size taller than it is wide reads as portrait, a wider one as landscape left.
    EXPECT_EQ(Screen::main().interfaceOrientation(), InterfaceOrientation::Portrait);
    Screen::main().setSize({900, 600});
    EXPECT_EQ(Screen::main().interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
}

TEST_F(ApplicationTest, TheProfileNamesItsModelAndSystemVersion) {
    Screen& screen = Screen::main();
    // SetUp's pad profile sets this model name, and a system version comes with it.
    EXPECT_EQ(screen.model(), "iPad13,1");
    EXPECT_FALSE(screen.systemVersion().empty());
    int heard = 0;
    const auto id = screen.addObserver([&](const Screen&) { ++heard; });
    // Two real changes reach the observer; setting the same model again is not reported, and
    // removing the observer before the checks keeps the later profile switch from counting.
    screen.setModel("iPad7,5");
    screen.setSystemVersion("12.4");
    screen.setModel("iPad7,5"); // no change, nothing heard
    screen.removeObserver(id);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(screen.model(), "iPad7,5");
    EXPECT_EQ(screen.systemVersion(), "12.4");
    screen.setProfile(DeviceProfile::phone());
    // rfind from position 0 only matches at the start, so this checks for a prefix.
    EXPECT_EQ(screen.model().rfind("iPhone", 0), 0u);
}

TEST(URLOpenerTest, OnlyURLsWithASchemeArePassedOn) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Accepted: a scheme followed by more text, even with spaces in the query. Refused: text
    // starting with a dash, a bare path, an empty string, a scheme with nothing after it, a scheme
    // starting with a digit, and an embedded newline.
    const Case cases[] = {
        {"https://example.com/a?b=c d", true},
        {"mailto:someone@example.com?subject=Hi%20there", true},
        {"-e /etc/passwd", false},
        {"--help", false},
        {"/usr/bin/true", false},
        {"", false},
        {"https:", false},
        {"1http://x", false},
        {"https://a\nb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isURLWithScheme(c.url), c.ok) << c.url;
    // openURL refuses the same option-like text.
    EXPECT_FALSE(Application::shared().openURL("--version"));
}

TEST(URLOpenerTest, TheURLReachesTheOpenerAsOneArgument) {
    // The URL carries shell command substitution, backquotes, quotes and ampersands.
    const std::string url = "https://example.com/x?a=1&b=$(touch pwned);c `id` 'q'";
    std::vector<std::string> got;
    {
        // The fake is scoped to this block, so its arguments are read while it is on PATH and its
        // destructor runs before the checks.
        testing::FakeProgram opener("xdg-open");
        ASSERT_TRUE(Application::shared().openURL(url));
        got = opener.arguments();
    }
    // The whole URL arrives unchanged as a single entry after the fake's leading "1", and no file
    // named by the embedded touch command appears, so no shell interpreted the text.
    EXPECT_EQ(got, (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(URLOpenerTest, AMissingProgramIsAnError) {
    // A program that cannot be found gives an error whose text carries the system's no-such-file
    // message.
    auto result = launchDetached({"pentimo-no-such-program-anywhere", "x"});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().description().find("No such file"), std::string::npos);
}

// A program that exits with the status it is named after, first on PATH.
class ExitingProgram {
public:
    // PENTIMO_HOME must be set. The script gets its own folder under it, and the old PATH is saved
    // for the destructor; an unset PATH is saved as empty.
    ExitingProgram(const std::string& name, int status)
        : dir_(std::filesystem::path(std::getenv("PENTIMO_HOME")) / ("exiting-" + name)),
          oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        // Clears anything left from an earlier run before the script is written.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / name) << "#!/bin/sh\nexit " << status << "\n";
        // owner_all grants the owner read, write and execute; the script has to be executable to
        // run by name.
        std::filesystem::permissions(dir_ / name, std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    // PATH is restored first, so it no longer names the folder that is about to be removed.
    ~ExitingProgram() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    // Copying is deleted so that PATH is restored and the folder removed only once.
    ExitingProgram(const ExitingProgram&) = delete;
    ExitingProgram& operator=(const ExitingProgram&) = delete;

private:
    std::filesystem::path dir_;
    std::string oldPath_;
};

TEST(URLOpenerTest, AWatchedProgramReportsHowItEnded) {
    // Each round installs a script that exits with the given status and expects the callback to
    // pass that status back; get() blocks until the callback fires.
    for (const int status : {0, 3}) {
        ExitingProgram program("pentimo-test-exit", status);
        std::promise<std::optional<int>> ended;
        auto launched = launchWatched({"pentimo-test-exit"},
                                      [&](std::optional<int> code) { ended.set_value(code); });
        ASSERT_TRUE(launched.ok());
        EXPECT_EQ(ended.get_future().get(), std::optional<int>(status));
    }
    bool called = false;
    auto missing = launchWatched({"pentimo-no-such-program-anywhere"},
                                 [&](std::optional<int>) { called = true; });
    // When the program cannot be started, launchWatched fails right away and the callback is never
    // run.
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().description().find("No such file"), std::string::npos);
    EXPECT_FALSE(called);
}

// What counts is whether the opener took the URL: an opener that starts
// but fails (no browser) answers false, on the main queue.
TEST(URLOpenerTest, AWatchedOpeningAnswersWhetherTheOpenerSucceeded) {
    // Starts the opening and checks that the answer did not come synchronously. It then turns the
    // main loop one step at a time, yielding when nothing ran, until an answer arrives or 20
    // seconds pass; an empty optional means no answer came.
    const auto answerOf = [](const std::string& url) {
        std::optional<bool> answer;
        openURLWatched(url, [&](bool opened) { answer = opened; });
        EXPECT_FALSE(answer.has_value()) << "answered on the main queue, not at once";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < limit)
            if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        return answer;
    };
    // Exit status 0 answers true and status 3 answers false.
    for (const auto& [status, opened] : {std::pair{0, true}, std::pair{3, false}}) {
        ExitingProgram opener("xdg-open", status);
        EXPECT_EQ(answerOf("https://example.com/page"), std::optional<bool>(opened)) << status;
    }
    // Text without a scheme is refused, and the refusal still comes through the callback on a
    // later turn.
    EXPECT_EQ(answerOf("--version"), std::optional<bool>(false));
    // Without any opener on PATH.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    // With PATH naming only a missing folder no opener can start, and that answers false rather
    // than leaving the question open.
    EXPECT_EQ(answerOf("https://example.com/page"), std::optional<bool>(false));
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(ApplicationTest, EndingWaitsForOpenBackgroundTasks) {
    auto& app = Application::shared();
    app.launch();
    bool expired = false;
    // Ids are distinct and never the invalid value; the expiration handler may be null.
    const uint64_t first = app.beginBackgroundTask([&] { expired = true; });
    const uint64_t second = app.beginBackgroundTask(nullptr);
    EXPECT_NE(first, Application::kInvalidBackgroundTask);
    EXPECT_NE(first, second);
    // Ending the invalid id or an already-ended one is ignored, which leaves only the second task
    // open.
    app.endBackgroundTask(Application::kInvalidBackgroundTask);
    app.endBackgroundTask(first);
    app.endBackgroundTask(first);
    EXPECT_EQ(app.openBackgroundTaskCount(), 1u);

    // A save that completes on a later turn still lands before the end.
    bool saved = false;
    // The posted block ends the last task on a later turn. Since saved is true once terminate
    // returns and no task is left open, terminate turned the main loop until the tasks were ended.
    sys::RunLoop::main().post([&] {
        saved = true;
        app.endBackgroundTask(second);
    });
    app.terminate();
    EXPECT_TRUE(saved);
    EXPECT_EQ(app.openBackgroundTaskCount(), 0u);
    EXPECT_FALSE(expired) << "tasks never expire here";
}

TEST_F(ApplicationTest, TheIdleTimerFlagReachesTheHostOncePerChange) {
    auto& app = Application::shared();
    std::vector<bool> told;
    // The handler hears only real changes: setting true twice records one value.
    app.setIdleTimerHandler([&](bool disabled) { told.push_back(disabled); });
    EXPECT_FALSE(app.isIdleTimerDisabled());
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    app.setIdleTimerDisabled(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    app.setIdleTimerDisabled(true);
    // reset clears the flag, and after it the handler is no longer called: setting true again
    // leaves the three values recorded before.
    app.reset();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    app.setIdleTimerDisabled(true);
    EXPECT_EQ(told.size(), 3u);
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// Holds each termination question until the test answers it.
class AskingDelegate : public RecordingDelegate {
public:
    // Each reply callback waits here until the test calls it with the answer.
    std::vector<std::function<void(bool)>> questions;
    void shouldTerminate(Application&, std::function<void(bool)> reply) override {
        questions.push_back(std::move(reply));
    }
};

TEST_F(ApplicationTest, ARequestToEndWaitsForTheDelegatesAnswer) {
    Application& app = Application::shared();
    auto asking = std::make_shared<AskingDelegate>();
    app.setDelegate(asking);
    int ended = 0;
    // Before launch a request is dropped and no question is asked.
    app.requestTermination([&] { ++ended; }); // not launched: nothing
    EXPECT_TRUE(asking->questions.empty());
    app.launch();

    app.requestTermination([&] { ++ended; });
    ASSERT_EQ(asking->questions.size(), 1u);
    EXPECT_TRUE(app.isTerminationPending());
    app.requestTermination([&] { ++ended; }); // already asked
    EXPECT_EQ(asking->questions.size(), 1u);
    asking->questions[0](false); // the person stays
    EXPECT_FALSE(app.isTerminated());
    // A refusal clears the pending state and runs no completion, so a new request asks again.
    EXPECT_FALSE(app.isTerminationPending());
    EXPECT_EQ(ended, 0);

    app.requestTermination([&] { ++ended; });
    ASSERT_EQ(asking->questions.size(), 2u);
    asking->questions[1](true);
    // Accepting walks the application down to termination, as the recorded calls show, and runs
    // the completion exactly once.
    EXPECT_TRUE(app.isTerminated());
    EXPECT_EQ(ended, 1);
    asking->questions[1](true); // a second answer changes nothing
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(asking->calls, (std::vector<std::string>{"launched", "active", "resign", "background",
                                                       "terminate"}));
}

TEST_F(ApplicationTest, WithoutADelegateARequestToEndEndsAtOnce) {
    Application& app = Application::shared();
    app.setDelegate(nullptr);
    app.launch();
    bool ended = false;
    // With no delegate to ask, the request terminates the application and runs the completion
    // before returning.
    app.requestTermination([&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(app.isTerminated());
}

} // namespace
} // namespace ui
