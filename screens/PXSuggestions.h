#pragma once

// What the main screen and the settings screen both offer the person: the
// program's store page, a sheet that recommends the program, and the
// feedback mail with its result alerts. Texts of the mail road are keys of
// the table "setting".

#include "platform/gfx/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/SavePanel.h"

#include <memory>
#include <string>
#include <vector>

class PXSuggestions {
public:
    PXSuggestions() = delete;

    static constexpr const char* kSettingTable = "setting";
    // What a recommendation sheet leaves out.
    static const std::vector<std::string>& excludedActivityTypes();

    // The program's store page.
    [[nodiscard]] static std::string storeURL();
    // Opens the store page when URLs can be handed on; answers whether it
    // was handed over.
    static bool openStorePage();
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
    // version, the device model and the system version with two decimals.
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
