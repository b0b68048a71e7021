#pragma once

// What the main screen and the settings screen both offer the person: the
// program's store page, a sheet that recommends the program, and the
// feedback mail with its result alerts. Texts of the mail road are keys of
// the table "setting".

#include "platform/gfx/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/SavePanel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PXSuggestions {
public:
    PXSuggestions() = delete;

    static constexpr const char* kSettingTable = "setting";
    // What a recommendation sheet leaves out.
    static const std::vector<std::string>& excludedActivityTypes();

    // The tips that tell why no store page showed.
    static constexpr const char* kNoStorePageTip = "There is no store page to open.";
    static constexpr const char* kStorePageNotOpenedTip =
        "The store page could not be opened: no program on this computer took it.";

    // The program's store page: the build's setting, empty when it names
    // none (or the page a test put in its place).
    [[nodiscard]] static std::string storeURL();
    static void setStoreURLForTesting(std::optional<std::string> url);
    enum class StorePage { Opened, NoPage, NotOpened };
    // Hands the store page to the desktop and answers, on the main queue,
    // whether it opened, or that there is no page at all.
    static void openStorePage(std::function<void(StorePage)> done);
    // The tip for a store page that did not show; nothing once it opened.
    [[nodiscard]] static const char* tipFor(StorePage result);
    // The 180-point program icon, or nothing when the resource is missing.
    [[nodiscard]] static gfx::ImagePtr appIcon();
    // The sheet recommending the program with the icon, the store URL and
    // the text, in that order; nothing when any of them is missing.
    [[nodiscard]] static std::shared_ptr<ui::SavePanel>
    recommendationSheet(const gfx::ImagePtr& icon, const std::string& url, const std::string& text);

    // Presents the sheet as a popover over the presenter's whole view.
    static void presentSheet(ui::ViewController& presenter,
                             const std::shared_ptr<ui::SavePanel>& sheet);

    // The feedback body: a line of greeting, then the program's name and
    // version, this machine's model and its system's name and version.
    [[nodiscard]] static std::string feedbackBody();
    // A composer for the mail to the makers, or nothing when no mail program
    // can be asked.
    [[nodiscard]] static std::shared_ptr<ui::MailComposeViewController>
    feedbackComposer(const std::string& subject, const std::string& content,
                     std::weak_ptr<ui::MailComposeViewControllerDelegate> delegate);
    // "Tips" with the message of the table and the one button "Share_OK".
    static std::shared_ptr<ui::AlertView> showTips(const std::string& messageKey,
                                                   std::weak_ptr<ui::AlertViewDelegate> delegate);
    // The alert for a composer's result; none for cancelled or saved.
    static std::shared_ptr<ui::AlertView>
    showMailResult(ui::MailComposeResult result, std::weak_ptr<ui::AlertViewDelegate> delegate);
    // Message results: 1 sent, 2 failed; nothing for others.
    static std::shared_ptr<ui::AlertView>
    showMessageResult(int result, std::weak_ptr<ui::AlertViewDelegate> delegate);
    // Logs how a recommendation sheet ended.
    static void logShareResult(const std::string& activityType, bool completed);
};
