// The launch prompts: what each launch shows, and what the rating and
// recommendation requests do.

#include "app/tests/LayersPanelFixture.h"

#include "base/DeviceData.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SavePanel.h"
#include "screens/PXIntroView.h"

#include <set>

namespace apptest {
namespace {

using Prompt = PXCanvasViewController::LaunchPrompt;

std::set<int> launchesShowing(Prompt prompt, bool rated, int t, int last) {
    std::set<int> found;
    for (int n = 0; n <= last; ++n)
        if (PXCanvasViewController::launchPromptFor(n, rated, t) == prompt) found.insert(n);
    return found;
}

std::set<int> multiplesOf(int step, int from, int to) {
    std::set<int> out;
    for (int n = from; n <= to; n += step)
        if (n % step == 0) out.insert(n);
    return out;
}

TEST(LaunchPromptsTest, FirstTwoLaunchesShowTheHelpPagesOnly) {
    for (const bool rated : {false, true})
        for (const int t : {0, 1, 5}) {
            EXPECT_EQ(PXCanvasViewController::launchPromptFor(0, rated, t), Prompt::Intro);
            EXPECT_EQ(PXCanvasViewController::launchPromptFor(1, rated, t), Prompt::Intro);
        }
}

TEST(LaunchPromptsTest, APersonWhoNeverRatesIsAskedToRateThenToRecommend) {
    std::set<int> rating = {4, 6};
    for (int n = 8; n <= 112; n += 8)
        rating.insert(n);
    EXPECT_EQ(launchesShowing(Prompt::Rating, false, 0, 400), rating);
    EXPECT_EQ(launchesShowing(Prompt::Tip, false, 0, 400),
              (std::set<int>{10, 20, 30, 50, 60, 70, 90}));
    // From 120 on, the recommendation rule.
    EXPECT_EQ(PXCanvasViewController::launchPromptFor(120, false, 0), Prompt::TellFriend);
    EXPECT_EQ(launchesShowing(Prompt::TellFriend, false, 0, 400), multiplesOf(12, 120, 288));
}

TEST(LaunchPromptsTest, AfterRatingTheRecommendationPeriodGrowsWithEachSheet) {
    struct Case {
        int t;
        std::set<int> tellFriend;
    };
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
        EXPECT_TRUE(launchesShowing(Prompt::Rating, true, c.t, 400).empty());
    }
    EXPECT_EQ(launchesShowing(Prompt::Tip, true, 0, 400),
              (std::set<int>{10, 20, 30, 40, 50, 70, 80, 90}));
}

class LaunchPromptsScreenTest : public ToolBarScreenTest {
protected:
    void SetUp() override {
        auto& defaults = sys::UserDefaults::standard();
        defaults.removeObjectForKey("Rating");
        defaults.removeObjectForKey("TellFriend");
        opened.clear();
    }
    void TearDown() override {
        ui::Application::shared().setURLOpener({});
        ToolBarScreenTest::TearDown();
    }
    // The alert the screen raised last, found on the windows.
    static std::shared_ptr<ui::AlertView> shownAlert() {
        for (const auto& window : ui::Application::shared().windows())
            if (auto alert = findView<ui::AlertView>(window); alert && alert->isVisible())
                return alert;
        return nullptr;
    }
    // The prompt a launch after n others raises.
    std::shared_ptr<ui::AlertView> promptAfterLaunches(int n) {
        sys::UserDefaults::standard().setInteger(n, "OpenNumber");
        screen->tryRating();
        host->advance(0.5);
        return shownAlert();
    }
    void useFakeOpener(bool opens = true) {
        ui::Application::shared().setURLOpener([this, opens](const std::string& url) {
            opened.push_back(url);
            return opens;
        });
    }
    std::vector<std::string> opened;
};

TEST_F(LaunchPromptsScreenTest, EachLaunchCountsAndTheFirstOnesShowTheHelpPages) {
    start(ui::DeviceProfile::pad());
    auto& defaults = sys::UserDefaults::standard();
    for (const int before : {0, 1}) {
        defaults.setInteger(before, "OpenNumber");
        screen->tryRating();
        EXPECT_EQ(defaults.integerForKey("OpenNumber"), before + 1);
        auto pager = std::dynamic_pointer_cast<PXIntroView>(screen->view()->subviews().back());
        ASSERT_NE(pager, nullptr) << before;
        pager->removeFromSuperview();
    }
    // The count never wraps round.
    defaults.setInteger(INT_MAX, "OpenNumber");
    screen->tryRating();
    EXPECT_EQ(defaults.integerForKey("OpenNumber"), INT_MAX);
}

TEST_F(LaunchPromptsScreenTest, RatingOpensTheStorePageAndIsRememberedEvenWithoutAnOpener) {
    start(ui::DeviceProfile::pad());
    useFakeOpener();
    auto& defaults = sys::UserDefaults::standard();
    auto alert = promptAfterLaunches(4);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 101);
    EXPECT_EQ(alert->numberOfButtons(), 4);
    alert->dismissWithClickedButtonIndex(1, false);
    host->advance(0.5);
    EXPECT_EQ(opened, (std::vector<std::string>{DeviceData::getAppURL(0)}));
    EXPECT_TRUE(defaults.boolForKey("Rating"));

    // When the page cannot be opened, the choice is still remembered.
    defaults.removeObjectForKey("Rating");
    useFakeOpener(false);
    screen->rate();
    EXPECT_TRUE(defaults.boolForKey("Rating"));
}

TEST_F(LaunchPromptsScreenTest, RecommendingPresentsIconURLAndTextAndCountsTheSheet) {
    start(ui::DeviceProfile::pad());
    auto& defaults = sys::UserDefaults::standard();
    auto alert = promptAfterLaunches(4);
    ASSERT_NE(alert, nullptr);
    alert->dismissWithClickedButtonIndex(3, false);
    host->advance(0.5);
    auto sheet = screen->shareAppPanel.lock();
    if (!PXCanvasViewController::getAppIcon()) {
        // Without the icon resource nothing is shown and nothing counted.
        EXPECT_EQ(sheet, nullptr);
        EXPECT_EQ(defaults.integerForKey("TellFriend"), 0);
        return;
    }
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->items().size(), 3u);
    EXPECT_EQ(sheet->items()[0].kind, ui::SharedItem::Kind::Image);
    EXPECT_EQ(sheet->items()[1].kind, ui::SharedItem::Kind::URL);
    EXPECT_EQ(sheet->items()[1].text, DeviceData::getAppURL(0));
    EXPECT_EQ(sheet->items()[2].text.find("Pentimo\n"), 0u);
    EXPECT_EQ(sheet->excludedActivityTypes(),
              (std::vector<std::string>{
                  ui::ActivityTypePrint, ui::ActivityTypeOpenInIBooks,
                  ui::ActivityTypeAssignToContact, ui::ActivityTypeAddToReadingList,
                  ui::ActivityTypeCopyToPasteboard, ui::ActivityTypeSaveToCameraRoll}));
    EXPECT_EQ(defaults.integerForKey("TellFriend"), 1);
}

TEST_F(LaunchPromptsScreenTest, TheRecommendationRequestAfter120UnratedLaunches) {
    start(ui::DeviceProfile::pad());
    auto alert = promptAfterLaunches(120);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 102);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    alert->dismissWithClickedButtonIndex(0, false);
}

} // namespace
} // namespace apptest
