/*
 * Gathers helpers for suggesting the program and giving feedback on it: opening its store page,
 * building and presenting a recommendation share sheet, composing a feedback mail with this
 * machine's facts, and showing tip alerts for results. The caller keeps what comes back, whether
 * sheet, composer or alert, and the text comes from localized strings in kSettingTable.
 */
#include "screens/PXSuggestions.h"

#include "base/BundleImage.h"
#include "base/BundleInfo.h"
#include "base/DeviceData.h"
#include "base/ShowTool.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MachineInfo.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/URLOpener.h"

namespace {

std::string setting(const char* key) { return sys::localized(key, PXSuggestions::kSettingTable); }

// An override of the store address shared by the whole process. While it is unset, storeURL uses
// the bundle's page.
std::optional<std::string>& storeURLForTesting() {
    static std::optional<std::string> url;
    return url;
}

// A fact the system states, as text of the HTML body.
std::string htmlText(const std::string& text) {
    // Escapes &, < and > so that the values the system reports can't act as markup in the HTML
    // mail body.
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

const std::vector<std::string>& PXSuggestions::excludedActivityTypes() {
    // Built once, on the first call. These six activities are left out of the recommendation
    // sheet.
    static const std::vector<std::string> types = {ui::ActivityTypePrint,
                                                   ui::ActivityTypeOpenInIBooks,
                                                   ui::ActivityTypeAssignToContact,
                                                   ui::ActivityTypeAddToReadingList,
                                                   ui::ActivityTypeCopyToPasteboard,
                                                   ui::ActivityTypeSaveToCameraRoll};
    return types;
}

// No phone store's page: the build names the program's page, if it has one.
std::string PXSuggestions::storeURL() {
    // An override wins even when it is empty, and an empty one makes openStorePage report NoPage.
    return storeURLForTesting().value_or(BundleInfo::storePage());
}

void PXSuggestions::setStoreURLForTesting(std::optional<std::string> url) {
    storeURLForTesting() = std::move(url);
}

void PXSuggestions::openStorePage(std::function<void(StorePage)> done) {
    const std::string url = storeURL();
    if (url.empty()) {
        // Posted to the main queue rather than called inline, so done runs after openStorePage
        // returns.
        sys::Queue::main().async([done] { done(StorePage::NoPage); });
        return;
    }
    // Handed over is not opened: the opener's own answer counts.
    ui::openURLWatched(
        url, [done](bool opened) { done(opened ? StorePage::Opened : StorePage::NotOpened); });
}

// Opened needs no tip and gives null, while each of the two failures has its own tip.
const char* PXSuggestions::tipFor(StorePage result) {
    switch (result) {
    case StorePage::NoPage:
        return kNoStorePageTip;
    case StorePage::NotOpened:
        return kStorePageNotOpenedTip;
    case StorePage::Opened:
        break;
    }
    return nullptr;
}

gfx::ImagePtr PXSuggestions::appIcon() { return bundleImageNamed("appicon180"); }

std::shared_ptr<ui::SavePanel> PXSuggestions::recommendationSheet(const gfx::ImagePtr& icon,
                                                                  const std::string& url,
                                                                  const std::string& text) {
    // Any missing piece gives no sheet, so callers check for null before presenting.
    if (!icon || url.empty() || text.empty()) return nullptr;
    auto sheet = std::make_shared<ui::SavePanel>(
        std::vector<ui::SharedItem>{ui::SharedItem::withImage(icon, BundleInfo::displayName()),
                                    ui::SharedItem::withURL(url), ui::SharedItem::withText(text)});
    sheet->setExcludedActivityTypes(excludedActivityTypes());
    // What the user does with the sheet is only logged.
    sheet->setCompletionWithItemsHandler(&PXSuggestions::logShareResult);
    return sheet;
}

void PXSuggestions::presentSheet(ui::ViewController& presenter,
                                 const std::shared_ptr<ui::SavePanel>& sheet) {
    // Shown as a popover anchored to the presenter's whole view, with any arrow direction allowed.
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    auto& popover = sheet->popoverPresentationController();
    popover.setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
    popover.setSourceView(presenter.view());
    popover.setSourceRect(presenter.view()->bounds());
    presenter.presentViewController(sheet, true);
}

std::string PXSuggestions::feedbackBody() {
    // The facts are this machine's own: its model and its system's name and
    // version as the system states them.
    return setting("SET_FEEDBACK_CONTENT") + "<br />" + setting("SET_APP_NAME_TITLE") + ":" +
           BundleInfo::displayName() + "<br />" + setting("SET_APP_VERSION") + ":v" +
           BundleInfo::version() + "<br />" + setting("SET_DEVICE_TITLE") + ":" +
           htmlText(ShowTool::getDeviceModel()) + "<br />" + setting("SET_IOS_VERSION_TITLE") +
           ":" + htmlText(sys::MachineInfo::current().system);
}

std::shared_ptr<ui::MailComposeViewController>
PXSuggestions::feedbackComposer(const std::string& subject, const std::string& content,
                                std::weak_ptr<ui::MailComposeViewControllerDelegate> delegate) {
    // Null, with nothing built, when the device can't send mail.
    if (!ui::MailComposeViewController::canSendMail()) return nullptr;
    auto composer = std::make_shared<ui::MailComposeViewController>();
    composer->setMailComposeDelegate(std::move(delegate));
    composer->setSubject(subject);
    composer->setToRecipients({DeviceData::kFeedbackAddress});
    // The body is marked as HTML, which matches feedbackBody's line breaks.
    composer->setMessageBody(content, true);
    return composer;
}

std::shared_ptr<ui::AlertView>
PXSuggestions::showTips(const std::string& messageKey,
                        std::weak_ptr<ui::AlertViewDelegate> delegate) {
    // Both title and message are localized keys. The alert has a single button, shows at once and
    // is returned so the caller can keep it.
    auto alert = ui::AlertView::create(setting("Tips"), setting(messageKey.c_str()),
                                       std::move(delegate), setting("Share_OK"), {});
    alert->show();
    return alert;
}

std::shared_ptr<ui::AlertView>
PXSuggestions::showMailResult(ui::MailComposeResult result,
                              std::weak_ptr<ui::AlertViewDelegate> delegate) {
    // Only sent and failed mail get a tip; any other result shows nothing and gives null.
    if (result == ui::MailComposeResult::Sent)
        return showTips("Send_Succeed_Mail", std::move(delegate));
    if (result == ui::MailComposeResult::Failed)
        return showTips("Send_Failed_Mail", std::move(delegate));
    return nullptr;
}

std::shared_ptr<ui::AlertView>
PXSuggestions::showMessageResult(int result, std::weak_ptr<ui::AlertViewDelegate> delegate) {
    // 1 shows the success tip and 2 the failure tip; any other value shows nothing.
    if (result == 1) return showTips("Send_Succeed_sms", std::move(delegate));
    if (result == 2) return showTips("Send_Failed_sms", std::move(delegate));
    return nullptr;
}

void PXSuggestions::logShareResult(const std::string& activityType, bool completed) {
    // Both lines go to the log only, and the user sees nothing.
    sys::logf("Share Type: %s", activityType.c_str());
    sys::log(completed ? "completed!" : "something wrong!");
}
