// The settings screen opened from the more menu: its switches, the
// orientation toggle and its three suggestions.

#include "app/tests/LayersPanelFixture.h"

#include "app/tests/FakeOpener.h"

#include "screens/PXSuggestions.h"

#include "base/AppSettings.h"
#include "base/DeviceData.h"
#include "document/WDPaintingManager.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "screens/PXSuggestions.h"
#include "screens/SetViewController.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace apptest {
namespace {

// The defaults are flushed first so the property-list file on disk already holds the switch just
// written. Then the whole file is read back as plain text from the directory named by the
// environment variable.
std::string preferencesFile() {
    sys::UserDefaults::standard().synchronize();
    std::ifstream in(std::filesystem::path(std::getenv("PENTIMO_HOME")) / "Preferences.plist");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsScreenTest : public ToolBarScreenTest {
protected:
    // The URL opener installed by the suggestions test captures a local vector by reference. It is
    // cleared before the base tear-down so that lambda cannot outlive the vector.
    void TearDown() override {
        ui::Application::shared().setURLOpener({});
        ToolBarScreenTest::TearDown();
    }
    // Opens the settings from the menu's row and answers the screen shown.
    std::shared_ptr<SetViewController> openSettings() {
        // Row 4 of the more menu opens the settings. Advancing one second gives the presentation
        // time to finish before the presented navigation controller is looked up.
        screen->chooseMenuItem(4);
        host->advance(1);
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            app->window->rootViewController()->presentedViewController());
        // This answers null instead of asserting, because gtest's ASSERT macros can only be used
        // in functions returning void. Each caller asserts on the result.
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        EXPECT_EQ(navigation->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
        auto settings =
            std::dynamic_pointer_cast<SetViewController>(navigation->viewControllers()[0]);
        // Laying out the view now makes the table create its cells, so cellAt can find them.
        if (settings) settings->view()->layoutIfNeeded();
        return settings;
    }
    // The section comes before the row here, while IndexPath::forItem takes the row first.
    static std::shared_ptr<ui::TableViewCell> cellAt(SetViewController& settings, int64_t section,
                                                     int64_t row) {
        return settings.mgTV()->cellForRowAtIndexPath(ui::IndexPath::forItem(row, section));
    }
};

TEST_F(SettingsScreenTest, OpensFullScreenWithThreeSectionsOfLocalisedRows) {
    start(ui::DeviceProfile::pad());
    auto settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(screen->moreMaskView->isHidden());
    auto& table = *settings->mgTV();
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);
    EXPECT_EQ(table.numberOfRowsInSection(2), 3);
    EXPECT_EQ(cellAt(*settings, 2, 1)->textLabel()->text(),
              sys::localized("SET_FEEDBACK", "setting"));
    // runningIndex numbers rows across sections. The rows before section 2 are 1 + 2 = 3, and
    // adding row 2 gives 5.
    EXPECT_EQ(SetViewController::runningIndex(ui::IndexPath::forItem(2, 2)), 5);
}

TEST_F(SettingsScreenTest, SwitchesReadAndWriteTheStoredSettings) {
    start(ui::DeviceProfile::pad());
    // The two stored values are set opposite to each other, so each switch is seen to read its own
    // key and not a shared default.
    AppSettings::Instance()->setIsAutoHide(true);
    AppSettings::Instance()->setIsRememberColor(false);
    auto settings = openSettings();
    ASSERT_NE(settings, nullptr);
    const struct {
        int64_t row;
        const char* key;
        bool stored;
    } cases[] = {{0, "AutoHide", true}, {1, "RememberColor", false}};
    for (const auto& c : cases) {
        auto toggle =
            std::dynamic_pointer_cast<ui::Switch>(cellAt(*settings, 1, c.row)->accessoryView());
        ASSERT_NE(toggle, nullptr);
        // Each switch carries its row plus one as its tag: AutoHide 1, RememberColor 2.
        // switchValue picks the key by that tag.
        EXPECT_EQ(toggle->tag(), c.row + 1);
        EXPECT_EQ(toggle->isOn(), c.stored) << c.key;
        toggle->setOn(!c.stored);
        toggle->sendActionsForControlEvents(ui::ControlEventValueChanged);
        EXPECT_EQ(sys::UserDefaults::standard().boolForKey(c.key), !c.stored) << c.key;
        const std::string file = preferencesFile();
        const auto at = file.find(std::string("<key>") + c.key + "</key>");
        ASSERT_NE(at, std::string::npos) << c.key;
        // The key element is the name plus 11 characters ("<key>" is 5 and "</key>" is 6). So
        // find('<', at + name + 11) is the first element after the key. Matching it with the
        // expected boolean shows the value stored for that key, not a later one.
        EXPECT_EQ(file.find(!c.stored ? "<true/>" : "<false/>", at),
                  file.find('<', at + std::string(c.key).size() + 11))
            << c.key;
    }
    // Any other tag is ignored.
    ui::Switch stray;
    // Tag 7 matches neither switch. AutoHide was flipped to false by the loop above and stays
    // false.
    stray.setTag(7);
    stray.setOn(false);
    settings->switchValue(stray);
    EXPECT_FALSE(AppSettings::Instance()->isAutoHide());
}

TEST_F(SettingsScreenTest, TheOrientationToggleTurnsThePaintingAndTheDevice) {
    start(ui::DeviceProfile::pad());
    auto device = DeviceData::Instance();
    // Orientation 3 is stored before opening, which is why the button starts selected.
    device->setInterfaceOrientation(3);
    auto settings = openSettings();
    ASSERT_NE(settings, nullptr);
    auto button = std::dynamic_pointer_cast<ui::Button>(cellAt(*settings, 0, 0)->accessoryView());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isSelected());
    auto edited = WDPaintingManager::sharedInstance().editingPainting();
    ASSERT_EQ(edited, screen->painting());
    // Each tap flips the painting's editing direction between 1 and 3, starting from 3. The third
    // tap, from 3 back to 1, also unselects the button and moves the device to orientation 1 with
    // mask 2. It stores 1 under "interfaceOrientation" as well.
    settings->clickSwapDimension(*button);
    EXPECT_EQ(edited->editingDirection(), 1);
    settings->clickSwapDimension(*button);
    EXPECT_EQ(edited->editingDirection(), 3);
    EXPECT_EQ(device->interfaceOrientation(), 3);
    settings->clickSwapDimension(*button);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(edited->editingDirection(), 1);
    EXPECT_EQ(device->interfaceOrientation(), 1);
    EXPECT_EQ(device->interfaceOrientationMask(), 2u);
    EXPECT_EQ(sys::UserDefaults::standard().integerForKey("interfaceOrientation"), 1);
}

TEST_F(SettingsScreenTest, SuggestionsMailWithoutABlankRateWithoutRememberingAndCountNothing) {
    start(ui::DeviceProfile::pad());
    auto& defaults = sys::UserDefaults::standard();
    // Rating is removed and TellFriend zeroed so the later checks show that neither the rate row
    // nor the recommend row writes them.
    defaults.removeObjectForKey("Rating");
    defaults.setInteger(0, "TellFriend");
    std::vector<std::string> opened;
    // Every URL opened through the application is recorded here. The store page goes through
    // FakeOpener instead, so this list stays empty until the mail row.
    ui::Application::shared().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto settings = openSettings();
    ASSERT_NE(settings, nullptr);
    auto& table = *settings->mgTV();
    // The default build names no store page: "Rate Us" says so.
    settings->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forItem(2, 2));
    host->advance(0.5);
    EXPECT_TRUE(opened.empty());
    auto noPage = settings->shownAlert.lock();
    ASSERT_NE(noPage, nullptr);
    EXPECT_EQ(noPage->message(), PXSuggestions::kNoStorePageTip);
    // The alert is dismissed without animation, so the next read of shownAlert returns the
    // recommend row's alert and not this one.
    noPage->dismissWithClickedButtonIndex(0, false);
    // Neither does recommending the program show a sheet without a page.
    settings->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forItem(0, 2));
    host->advance(0.5);
    EXPECT_EQ(settings->shownSheet.lock(), nullptr);
    ASSERT_NE(settings->shownAlert.lock(), nullptr);
    EXPECT_EQ(settings->shownAlert.lock()->message(), PXSuggestions::kNoStorePageTip);
    settings->shownAlert.lock()->dismissWithClickedButtonIndex(0, false);

    const std::string page = "https://pentimo.example/store";
    // From here on a store page is set. It is reset to nullopt at the end so other tests see the
    // default again.
    PXSuggestions::setStoreURLForTesting(page);
    {
        // The page opens; the settings screen never remembers a rating.
        FakeOpener opener(0);
        // The row is selected first so the test can see the screen deselect it after handling the
        // tap.
        table.selectRowAtIndexPath(ui::IndexPath::forItem(2, 2), false);
        settings->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forItem(2, 2));
        // The page is opened later, not during the call, so the main loop is turned until the fake
        // opener has received a URL.
        ASSERT_TRUE(turnMainLoopUntil([&] { return !opener.urls().empty(); }, 20));
        host->advance(0.5);
        EXPECT_EQ(opener.urls(), (std::vector<std::string>{page}));
        EXPECT_FALSE(defaults.boolForKey("Rating"));
        EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
    }
    {
        // No browser took it: the person is told.
        FakeOpener opener(3);
        settings->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forItem(2, 2));
        const auto told = [&] {
            auto alert = settings->shownAlert.lock();
            return alert && alert->isVisible() &&
                   alert->message() == PXSuggestions::kStorePageNotOpenedTip;
        };
        ASSERT_TRUE(turnMainLoopUntil(told, 20));
        settings->shownAlert.lock()->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_TRUE(opened.empty());

    // Row 1 of section 2 is feedback. It leaves through the application's opener as a mailto URL,
    // which is why opened now holds one entry.
    settings->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forItem(1, 2));
    host->advance(1);
    ASSERT_EQ(opened.size(), 1u);
    // The subject joins name and title without a blank.
    ui::MailComposeViewController expected;
    expected.setSubject("Pentimo" + sys::localized("SET_FEEDBACK_TITLE", "setting"));
    // The expected subject is encoded by the same MailComposeViewController and stripped of
    // "mailto:?". Finding it between "?" and "&" shows it is the first query field, with name and
    // title joined as built.
    const std::string subject = expected.mailtoURL().substr(std::string("mailto:?").size());
    EXPECT_NE(opened[0].find("?" + subject + "&"), std::string::npos) << opened[0];

    settings->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forItem(0, 2));
    host->advance(1);
    // TellFriend stays 0, so recommending counts nothing.
    EXPECT_EQ(defaults.integerForKey("TellFriend"), 0);
    // The sheet is checked only if one is shown. Its second item is the store page and its third
    // begins with the name line.
    if (auto sheet = settings->shownSheet.lock()) {
        ASSERT_EQ(sheet->items().size(), 3u);
        EXPECT_EQ(sheet->items()[1].text, page);
        EXPECT_EQ(sheet->items()[2].text.find("Pentimo App\n"), 0u);
    }
    PXSuggestions::setStoreURLForTesting(std::nullopt);
}

} // namespace
} // namespace apptest
