// The feedback mail: what goes to the desktop's mail program, and the
// alerts for a missing mail program and for each composer result.

#include "app/tests/LayersPanelFixture.h"

#include "app/tests/FakeOpener.h"

#include "base/DeviceData.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MachineInfo.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/Screen.h"
#include "screens/PXSuggestions.h"

#include <cstdlib>

namespace apptest {
namespace {

// Builds the result by copying each character, except that a '%' with at least two characters
// after it is replaced by the byte those two hex digits give, skipping past them; for example
// "a%20b" becomes "a b", while a trailing "%4" is copied unchanged.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// No mail program can be asked while this lives: no opener, no xdg-open.
class NoOpenerOnPath {
public:
    // Keeps the current PATH, or an empty string when it is unset, so that the destructor can put
    // it back.
    NoOpenerOnPath() : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        // Clearing the application's opener and pointing PATH at a single directory with no
        // xdg-open leaves neither route for the mail.
        ui::Application::shared().setURLOpener({});
        ::setenv("PATH", "/nonexistent", 1);
    }
    ~NoOpenerOnPath() { ::setenv("PATH", path_.c_str(), 1); }

private:
    std::string path_;
};

class FeedbackMailTest : public ToolBarScreenTest {
protected:
    // The opener is cleared first because the first test's handler captures a local vector by
    // reference, and that vector is gone once the test ends.
    void TearDown() override {
        ui::Application::shared().setURLOpener({});
        ui::Screen::main().setSystemVersion(ui::DeviceProfile::pad().systemVersion);
        ToolBarScreenTest::TearDown();
    }
    // Collects at most one alert per window, because findView returns a single view, and only
    // alerts that are visible.
    static std::vector<std::shared_ptr<ui::AlertView>> shownAlerts() {
        std::vector<std::shared_ptr<ui::AlertView>> found;
        for (const auto& window : ui::Application::shared().windows())
            if (auto alert = findView<ui::AlertView>(window); alert && alert->isVisible())
                found.push_back(alert);
        return found;
    }
    // Dismissing with button 0 and no animation leaves no alert behind to be counted by a later
    // check or test.
    static void closeAlerts() {
        for (const auto& alert : shownAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
};

TEST_F(FeedbackMailTest, TheMailGoesToTheMailProgramWithSubjectAndFacts) {
    start(ui::DeviceProfile::pad());
    std::vector<std::string> opened;
    // Returning true reports the URL as handed over, and the test records it instead of starting a
    // real mail program.
    ui::Application::shared().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    screen->feedback();
    host->advance(1);
    ASSERT_EQ(opened.size(), 1u);
    // Decoding first lets the subject and machine facts be compared with plain localized text.
    const std::string url = percentDecoded(opened[0]);
    // An rfind starting at position 0 succeeds only when the URL begins with the mailto prefix and
    // the address.
    EXPECT_EQ(url.rfind(std::string("mailto:") + DeviceData::kFeedbackAddress + "?", 0), 0u) << url;
    EXPECT_NE(url.find("subject=Pentimo " +
                       sys::localized("SET_FEEDBACK_TITLE", PXSuggestions::kSettingTable)),
              std::string::npos)
        << url;
    // The leading ':' matches the body's "label:value" form, so a model name found elsewhere in
    // the text does not count.
    EXPECT_NE(url.find(":" + sys::MachineInfo::current().model), std::string::npos) << url;
    EXPECT_NE(url.find(":" + sys::MachineInfo::current().system), std::string::npos) << url;
    // Handed over is not sent: no alert.
    EXPECT_TRUE(shownAlerts().empty());
    EXPECT_EQ(app->window->rootViewController()->presentedViewController(), nullptr);
}

// The device profile only shapes the layouts: the mail states what this
// machine is, whatever model and system version the profile acts as.
TEST_F(FeedbackMailTest, TheFactsAreThisMachinesNotTheDeviceProfiles) {
    // Sets a version that the mail body must not contain.
    ui::Screen::main().setSystemVersion("13.4.1");
    const std::string body = PXSuggestions::feedbackBody();
    const std::string device = sys::localized("SET_DEVICE_TITLE", PXSuggestions::kSettingTable);
    const std::string system =
        sys::localized("SET_IOS_VERSION_TITLE", PXSuggestions::kSettingTable);
    EXPECT_NE(body.find("<br />" + device + ":" + sys::MachineInfo::current().model + "<br />"),
              std::string::npos)
        << body;
    const std::string last = "<br />" + system + ":" + sys::MachineInfo::current().system;
    // This guard must come first, because with a shorter body the subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(body.size(), last.size());
    EXPECT_EQ(body.substr(body.size() - last.size()), last) << body;
    EXPECT_EQ(body.find(ui::Screen::main().model()), std::string::npos) << body;
    // Searching for "13.4" also catches a shortened form of the version set above.
    EXPECT_EQ(body.find("13.4"), std::string::npos) << body;
}

TEST_F(FeedbackMailTest, WithoutAMailProgramOnlyTheNoAccountAlertShows) {
    start(ui::DeviceProfile::pad());
    {
        // The scope closes right after feedback(), so the missing mail program must be detected
        // within that call, and PATH is restored before time advances.
        NoOpenerOnPath noOpener;
        screen->feedback();
    }
    host->advance(0.5);
    const auto alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), sys::localized("No_Mail_Account", "setting"));
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(app->window->rootViewController()->presentedViewController(), nullptr);
    closeAlerts();
}

// A desktop whose opener runs but finds no mail program: the person is
// told in the window that the mail could not be sent.
TEST_F(FeedbackMailTest, AMailNoProgramTookIsToldInTheWindow) {
    start(ui::DeviceProfile::pad());
    // Status 3 makes the opener run but report failure, as on a desktop with no mail program.
    FakeOpener opener(3);
    screen->feedback();
    host->advance(1);
    // The fake opener runs as a separate process, so the main loop is turned until the alert
    // appears, with 20 as the limit.
    ASSERT_TRUE(turnMainLoopUntil([] { return !shownAlerts().empty(); }, 20));
    const auto alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), sys::localized("Send_Failed_Mail", "setting"));
    EXPECT_EQ(opener.urls().size(), 1u);
    host->advance(1);
    EXPECT_EQ(app->window->rootViewController()->presentedViewController(), nullptr);
    closeAlerts();
}

TEST_F(FeedbackMailTest, OnlySentAndFailedResultsRaiseAnAlert) {
    start(ui::DeviceProfile::pad());
    // Each case pairs a composer result with the localized key its alert should show; nullptr
    // means no alert is expected.
    const struct {
        ui::MailComposeResult result;
        const char* message;
    } cases[] = {{ui::MailComposeResult::Cancelled, nullptr},
                 {ui::MailComposeResult::Saved, nullptr},
                 {ui::MailComposeResult::Sent, "Send_Succeed_Mail"},
                 {ui::MailComposeResult::Failed, "Send_Failed_Mail"}};
    for (const auto& c : cases) {
        auto composer = std::make_shared<ui::MailComposeViewController>();
        screen->mailComposeControllerDidFinishWithResult(*composer, c.result);
        host->advance(0.5);
        const auto alerts = shownAlerts();
        if (!c.message) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), sys::localized("Tips", "setting"));
        EXPECT_EQ(alerts[0]->message(), sys::localized(c.message, "setting"));
        EXPECT_EQ(alerts[0]->tag(), 0);
        closeAlerts();
        // Advancing time after closing lets the dismissal finish before the next case counts
        // alerts.
        host->advance(0.5);
    }
    // Message results: 1 sent, 2 failed, 0 nothing.
    screen->messageComposeViewControllerDidFinishWithResult(0);
    EXPECT_TRUE(shownAlerts().empty());
    // Unlike 0, result 2 is expected to raise the failed-SMS alert.
    screen->messageComposeViewControllerDidFinishWithResult(2);
    ASSERT_EQ(shownAlerts().size(), 1u);
    EXPECT_EQ(shownAlerts()[0]->message(), sys::localized("Send_Failed_sms", "setting"));
    closeAlerts();
}

} // namespace
} // namespace apptest
