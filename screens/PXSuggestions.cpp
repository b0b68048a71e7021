#include "screens/PXSuggestions.h"

#include "base/BundleImage.h"
#include "base/BundleInfo.h"
#include "base/DeviceData.h"
#include "base/ShowTool.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Screen.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string setting(const char* key) { return sys::localized(key, PXSuggestions::kSettingTable); }

} // namespace

const std::vector<std::string>& PXSuggestions::excludedActivityTypes() {
    static const std::vector<std::string> types = {ui::ActivityTypePrint,
                                                   ui::ActivityTypeOpenInIBooks,
                                                   ui::ActivityTypeAssignToContact,
                                                   ui::ActivityTypeAddToReadingList,
                                                   ui::ActivityTypeCopyToPasteboard,
                                                   ui::ActivityTypeSaveToCameraRoll};
    return types;
}

std::string PXSuggestions::storeURL() {
    return DeviceData::getAppURL(DeviceData::kAppStoreIdentifier);
}

bool PXSuggestions::openStorePage() {
    auto& application = ui::Application::shared();
    const std::string url = storeURL();
    if (!application.canOpenURLs() || !ui::Application::isOpenableURL(url)) return false;
    return application.openURL(url);
}

gfx::ImagePtr PXSuggestions::appIcon() { return bundleImageNamed("appicon180"); }

std::shared_ptr<ui::SavePanel> PXSuggestions::recommendationSheet(const gfx::ImagePtr& icon,
                                                                  const std::string& url,
                                                                  const std::string& text) {
    if (!icon || url.empty() || text.empty()) return nullptr;
    auto sheet = std::make_shared<ui::SavePanel>(
        std::vector<ui::SharedItem>{ui::SharedItem::withImage(icon, BundleInfo::displayName()),
                                    ui::SharedItem::withURL(url), ui::SharedItem::withText(text)});
    sheet->setExcludedActivityTypes(excludedActivityTypes());
    sheet->setCompletionWithItemsHandler(&PXSuggestions::logShareResult);
    return sheet;
}

void PXSuggestions::presentSheet(ui::ViewController& presenter,
                                 const std::shared_ptr<ui::SavePanel>& sheet) {
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    auto& popover = sheet->popoverPresentationController();
    popover.setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
    popover.setSourceView(presenter.view());
    popover.setSourceRect(presenter.view()->bounds());
    presenter.presentViewController(sheet, true);
}

std::string PXSuggestions::feedbackBody() {
    // The system version is read as a single-precision number, so
    // "13.4.1" reads as 13.4.
    const float system = std::strtof(ui::Screen::main().systemVersion().c_str(), nullptr);
    char version[32];
    std::snprintf(version, sizeof version, "%.2f", double(system));
    return setting("SET_FEEDBACK_CONTENT") + "<br />" + setting("SET_APP_NAME_TITLE") + ":" +
           BundleInfo::displayName() + "<br />" + setting("SET_APP_VERSION") + ":v" +
           BundleInfo::version() + "<br />" + setting("SET_DEVICE_TITLE") + ":" +
           ShowTool::getDeviceModel() + "<br />" + setting("SET_IOS_VERSION_TITLE") + ":" + version;
}

std::shared_ptr<ui::MailComposeViewController>
PXSuggestions::feedbackComposer(const std::string& subject, const std::string& content,
                                std::weak_ptr<ui::MailComposeViewControllerDelegate> delegate) {
    if (!ui::MailComposeViewController::canSendMail()) return nullptr;
    auto composer = std::make_shared<ui::MailComposeViewController>();
    composer->setMailComposeDelegate(std::move(delegate));
    composer->setSubject(subject);
    composer->setToRecipients({DeviceData::kFeedbackAddress});
    composer->setMessageBody(content, true);
    return composer;
}

std::shared_ptr<ui::AlertView>
PXSuggestions::showTips(const std::string& messageKey,
                        std::weak_ptr<ui::AlertViewDelegate> delegate) {
    auto alert = ui::AlertView::create(setting("Tips"), setting(messageKey.c_str()),
                                       std::move(delegate), setting("Share_OK"), {});
    alert->show();
    return alert;
}

std::shared_ptr<ui::AlertView>
PXSuggestions::showMailResult(ui::MailComposeResult result,
                              std::weak_ptr<ui::AlertViewDelegate> delegate) {
    if (result == ui::MailComposeResult::Sent)
        return showTips("Send_Succeed_Mail", std::move(delegate));
    if (result == ui::MailComposeResult::Failed)
        return showTips("Send_Failed_Mail", std::move(delegate));
    return nullptr;
}

std::shared_ptr<ui::AlertView>
PXSuggestions::showMessageResult(int result, std::weak_ptr<ui::AlertViewDelegate> delegate) {
    if (result == 1) return showTips("Send_Succeed_sms", std::move(delegate));
    if (result == 2) return showTips("Send_Failed_sms", std::move(delegate));
    return nullptr;
}

void PXSuggestions::logShareResult(const std::string& activityType, bool completed) {
    sys::logf("Share Type: %s", activityType.c_str());
    sys::log(completed ? "completed!" : "something wrong!");
}
