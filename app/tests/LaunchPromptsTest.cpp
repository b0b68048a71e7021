// The launch prompts: what each launch shows, and what the rating and
// recommendation requests do.

#include "app/tests/LayersPanelFixture.h"

#include "app/tests/FakeOpener.h"

#include "base/DeviceData.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SavePanel.h"
#include "screens/PXIntroView.h"
#include "screens/PXSuggestions.h"

#include <set>

namespace apptest {
namespace {

using Prompt = PXCanvasViewController::LaunchPrompt;

// Asks launchPromptFor about every launch count from 0 through last and keeps those that get the
// given prompt; storePage defaults to a build that has a store page.
std::set<int> launchesShowing(Prompt prompt, bool rated, int t, int last, bool storePage = true) {
    std::set<int> found;
    for (int n = 0; n <= last; ++n)
        if (PXCanvasViewController::launchPromptFor(n, rated, t, storePage) == prompt)
            found.insert(n);
    return found;
}

// Counts from from to to, inclusive, in steps of step; the modulo filter keeps nothing unless from
// is itself a multiple, so multiplesOf(12, 120, 288) is the 15 values 120, 132, …, 288.
std::set<int> multiplesOf(int step, int from, int to) {
    std::set<int> out;
    for (int n = from; n <= to; n += step)
        if (n % step == 0) out.insert(n);
    return out;
}

// Launches 0 and 1 show the intro whether or not the person rated and whatever the sheet count t.
TEST(LaunchPromptsTest, FirstTwoLaunchesShowTheHelpPagesOnly) {
    for (const bool rated : {false, true})
        for (const int t : {0, 1, 5}) {
            EXPECT_EQ(PXCanvasViewController::launchPromptFor(0, rated, t), Prompt::Intro);
            EXPECT_EQ(PXCanvasViewController::launchPromptFor(1, rated, t), Prompt::Intro);
        }
}

TEST(LaunchPromptsTest, APersonWhoNeverRatesIsAskedToRateThenToRecommend) {
    // Rating is asked at 4, 6 and every eighth launch from 8 to 112, sixteen launches in all.
    std::set<int> rating = {4, 6};
    for (int n = 8; n <= 112; n += 8)
        rating.insert(n);
    EXPECT_EQ(launchesShowing(Prompt::Rating, false, 0, 400), rating);
    // 40 and 80 are missing from the tips because both are multiples of 8, so the rating request
    // takes them.
    EXPECT_EQ(launchesShowing(Prompt::Tip, false, 0, 400),
              (std::set<int>{10, 20, 30, 50, 60, 70, 90}));
    // From 120 on, the recommendation rule.
    EXPECT_EQ(PXCanvasViewController::launchPromptFor(120, false, 0), Prompt::TellFriend);
    // The recommendations run every twelfth launch from 120 to 288, although the scan goes on to
    // 400.
    EXPECT_EQ(launchesShowing(Prompt::TellFriend, false, 0, 400), multiplesOf(12, 120, 288));
}

TEST(LaunchPromptsTest, AfterRatingTheRecommendationPeriodGrowsWithEachSheet) {
    struct Case {
        int t;
        std::set<int> tellFriend;
    };
    // Going by the test's name, t counts the sheets already shown: none gives a period of 12, one
    // a period of 22, two or more no recommendation at all.
    const Case cases[] = {
        {0, multiplesOf(12, 12, 288)},
        {1, multiplesOf(22, 22, 286)},
        {2, {}},
        {7, {}},
        // A damaged negative count reads as none.
        {-3, multiplesOf(12, 12, 288)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launchesShowing(Prompt::TellFriend, true, c.t, 400), c.tellFriend) << c.t;
        // Once rated, the rating request never comes back.
        EXPECT_TRUE(launchesShowing(Prompt::Rating, true, c.t, 400).empty());
    }
    // 60 is the only tip launch from 10 to 90 that is a multiple of 12, so the recommendation
    // takes it.
    EXPECT_EQ(launchesShowing(Prompt::Tip, true, 0, 400),
              (std::set<int>{10, 20, 30, 40, 50, 70, 80, 90}));
}

// A build without a store page never asks to rate or recommend; the short
// tip keeps its launches, and takes those the requests would have had.
TEST(LaunchPromptsTest, WithoutAStorePageNoRequestIsEverMade) {
    for (const bool rated : {false, true})
        for (const int t : {0, 1, 5}) {
            for (const Prompt request : {Prompt::Rating, Prompt::TellFriend})
                EXPECT_TRUE(launchesShowing(request, rated, t, 400, false).empty())
                    << rated << " " << t;
            // Every tenth launch from 10 to 90 keeps its tip, 40, 60 and 80 included.
            EXPECT_EQ(launchesShowing(Prompt::Tip, rated, t, 400, false), multiplesOf(10, 10, 90));
            EXPECT_EQ(launchesShowing(Prompt::Intro, rated, t, 400, false), (std::set<int>{0, 1}));
        }
}

class LaunchPromptsScreenTest : public ToolBarScreenTest {
protected:
    // Clears the remembered rating and sheet count so each screen test starts unrated with no
    // sheet shown.
    void SetUp() override {
        auto& defaults = sys::UserDefaults::standard();
        defaults.removeObjectForKey("Rating");
        defaults.removeObjectForKey("TellFriend");
    }
    void TearDown() override {
        // Drops the test opener and the store page override so later tests get the build's own.
        ui::Application::shared().setURLOpener({});
        PXSuggestions::setStoreURLForTesting(std::nullopt);
        ToolBarScreenTest::TearDown();
    }
    // The alert the screen raised last, found on the windows.
    static std::shared_ptr<ui::AlertView> shownAlert() {
        // Returns the first visible alert found on any window, or null when none is up.
        for (const auto& window : ui::Application::shared().windows())
            if (auto alert = findView<ui::AlertView>(window); alert && alert->isVisible())
                return alert;
        return nullptr;
    }
    // The prompt a launch after n others raises.
    std::shared_ptr<ui::AlertView> promptAfterLaunches(int n) {
        // Pretends n launches came before, runs the launch check and gives the alert half a second
        // of host time to appear.
        sys::UserDefaults::standard().setInteger(n, "OpenNumber");
        screen->tryRating();
        host->advance(0.5);
        return shownAlert();
    }
};

TEST_F(LaunchPromptsScreenTest, EachLaunchCountsAndTheFirstOnesShowTheHelpPages) {
    start(ui::DeviceProfile::pad());
    auto& defaults = sys::UserDefaults::standard();
    for (const int before : {0, 1}) {
        defaults.setInteger(before, "OpenNumber");
        // Each launch check adds one to the count, and for the first two it puts the intro pager
        // on top of the screen's views.
        screen->tryRating();
        EXPECT_EQ(defaults.integerForKey("OpenNumber"), before + 1);
        auto pager = std::dynamic_pointer_cast<PXIntroView>(screen->view()->subviews().back());
        ASSERT_NE(pager, nullptr) << before;
        // Removed so the next pass finds its own pager on top, not this one.
        pager->removeFromSuperview();
    }
    // The count never wraps round.
    defaults.setInteger(INT_MAX, "OpenNumber");
    screen->tryRating();
    EXPECT_EQ(defaults.integerForKey("OpenNumber"), INT_MAX);
}

// A build names no store page unless it is told one: the launches that
// would ask to rate or recommend ask nothing, and rating (from the
// settings) says so and is not remembered.
TEST_F(LaunchPromptsScreenTest, WithoutAStorePageNothingIsAskedAndRatingSaysSo) {
    start(ui::DeviceProfile::pad());
    // The tests below rely on the default build's store URL being empty.
    ASSERT_EQ(PXSuggestions::storeURL(), "") << "the default build names no page";
    // Records any page handed to it, so the empty list below shows nothing was handed over.
    FakeOpener opener(0);
    auto& defaults = sys::UserDefaults::standard();
    // Launches that ask to rate or recommend when a store page exists.
    for (const int n : {4, 6, 7, 8, 120})
        EXPECT_EQ(promptAfterLaunches(n), nullptr) << n;
    // Rated, launch 12 would otherwise bring the recommendation.
    defaults.setBool(true, "Rating");
    EXPECT_EQ(promptAfterLaunches(12), nullptr);
    defaults.removeObjectForKey("Rating");
    screen->rate();
    host->advance(0.5);
    EXPECT_TRUE(opener.urls().empty());
    EXPECT_EQ(screen->lastTip(), PXSuggestions::kNoStorePageTip);
    EXPECT_FALSE(defaults.boolForKey("Rating"));
}

// Handed to the desktop is not opened: "rated" is remembered only when the
// opener took the page. One that starts and fails (no browser) is told to
// the person.
TEST_F(LaunchPromptsScreenTest, RatingIsRememberedOnlyWhenTheStorePageOpened) {
    start(ui::DeviceProfile::pad());
    const std::string page = "https://pentimo.example/store";
    PXSuggestions::setStoreURLForTesting(page);
    auto& defaults = sys::UserDefaults::standard();
    {
        // With status 0 the opener takes the page, and button 1 of the rating alert rates.
        FakeOpener opener(0);
        auto alert = promptAfterLaunches(4);
        ASSERT_NE(alert, nullptr);
        alert->dismissWithClickedButtonIndex(1, false);
        // Turns the main loop, with 20 as the limit, until the rating is stored.
        EXPECT_TRUE(turnMainLoopUntil([&] { return defaults.boolForKey("Rating"); }, 20));
        EXPECT_EQ(opener.urls(), (std::vector<std::string>{page}));
    }
    // With statuses 3 and 4 the page is still handed over, but the test expects the not-opened tip
    // and no rating stored.
    for (const int status : {3, 4}) {
        FakeOpener opener(status);
        defaults.removeObjectForKey("Rating");
        // Clears the tip so the wait below sees one shown by this rate call.
        screen->showTip("");
        screen->rate();
        EXPECT_TRUE(turnMainLoopUntil(
            [&] { return screen->lastTip() == PXSuggestions::kStorePageNotOpenedTip; }, 20))
            << status;
        EXPECT_EQ(opener.urls(), (std::vector<std::string>{page}));
        EXPECT_FALSE(defaults.boolForKey("Rating"));
    }
    // No opener at all.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    // With PATH pointing nowhere and the test openers gone, the page cannot open; the saved PATH
    // goes back after the wait.
    screen->showTip("");
    screen->rate();
    EXPECT_TRUE(turnMainLoopUntil(
        [&] { return screen->lastTip() == PXSuggestions::kStorePageNotOpenedTip; }, 20));
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(defaults.boolForKey("Rating"));
}

TEST_F(LaunchPromptsScreenTest, WithoutAStorePageRecommendingSaysSoAndCountsNothing) {
    start(ui::DeviceProfile::pad());
    screen->shareApp();
    host->advance(0.5);
    // No panel is presented and the sheet count stays 0.
    EXPECT_EQ(screen->shareAppPanel.lock(), nullptr);
    EXPECT_EQ(screen->lastTip(), PXSuggestions::kNoStorePageTip);
    EXPECT_EQ(sys::UserDefaults::standard().integerForKey("TellFriend"), 0);
}

TEST_F(LaunchPromptsScreenTest, RecommendingPresentsIconURLAndTextAndCountsTheSheet) {
    start(ui::DeviceProfile::pad());
    const std::string page = "https://pentimo.example/store";
    PXSuggestions::setStoreURLForTesting(page);
    auto& defaults = sys::UserDefaults::standard();
    auto alert = promptAfterLaunches(4);
    ASSERT_NE(alert, nullptr);
    // Button 3 of the rating alert is expected to bring up the recommendation sheet.
    alert->dismissWithClickedButtonIndex(3, false);
    host->advance(0.5);
    auto sheet = screen->shareAppPanel.lock();
    // Checked at run time because the icon resource may be missing.
    if (!PXCanvasViewController::getAppIcon()) {
        // Without the icon resource nothing is shown and nothing counted.
        EXPECT_EQ(sheet, nullptr);
        EXPECT_EQ(defaults.integerForKey("TellFriend"), 0);
        return;
    }
    ASSERT_NE(sheet, nullptr);
    // Icon, store page, then a text starting with the app's name and a line break, in that order.
    ASSERT_EQ(sheet->items().size(), 3u);
    EXPECT_EQ(sheet->items()[0].kind, ui::SharedItem::Kind::Image);
    EXPECT_EQ(sheet->items()[1].kind, ui::SharedItem::Kind::URL);
    EXPECT_EQ(sheet->items()[1].text, page);
    EXPECT_EQ(sheet->items()[2].text.find("Pentimo\n"), 0u);
    EXPECT_EQ(sheet->excludedActivityTypes(),
              (std::vector<std::string>{
                  ui::ActivityTypePrint, ui::ActivityTypeOpenInIBooks,
                  ui::ActivityTypeAssignToContact, ui::ActivityTypeAddToReadingList,
                  ui::ActivityTypeCopyToPasteboard, ui::ActivityTypeSaveToCameraRoll}));
    // Presenting the sheet counts it, and that count is what the recommendation period grows with.
    EXPECT_EQ(defaults.integerForKey("TellFriend"), 1);

    // Anchored on the whole screen, the sheet shows inside the window, whole
    // and centred; a tap outside closes it and the next reaches the screen.
    host->advance(0.5);
    const gfx::Rect window = app->window->bounds();
    // A null target view converts into window coordinates, so shown can be compared with the
    // window's bounds.
    const gfx::Rect shown = sheet->view()->convertRectToView(sheet->view()->bounds(), nullptr);
    EXPECT_TRUE(window.contains(shown)) << shown.origin.x << "," << shown.origin.y;
    EXPECT_EQ(shown.size, sheet->preferredContentSize());
    EXPECT_EQ(shown.center(), window.center());
    // 20 points in from the window's bottom-left corner, outside the centred sheet.
    host->tap({window.minX() + 20, window.maxY() - 20});
    host->advance(0.5);
    EXPECT_EQ(app->window->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(LaunchPromptsScreenTest, TheRecommendationRequestAfter120UnratedLaunches) {
    start(ui::DeviceProfile::pad());
    PXSuggestions::setStoreURLForTesting("https://pentimo.example/store");
    auto alert = promptAfterLaunches(120);
    ASSERT_NE(alert, nullptr);
    // The recommendation alert is expected to carry tag 102 and three buttons.
    EXPECT_EQ(alert->tag(), 102);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    // Button 0 closes it.
    alert->dismissWithClickedButtonIndex(0, false);
}

} // namespace
} // namespace apptest
