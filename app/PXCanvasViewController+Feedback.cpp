// The feedback mail to the program's makers, and the answers of the mail
// and message composers.

#include "app/PXCanvasViewController.h"

#include "base/BundleInfo.h"
#include "platform/sys/Localized.h"
#include "platform/ui/MailComposeViewController.h"
#include "screens/PXSuggestions.h"

namespace {

// Passes the mail composer's finish notice on to the screen through a weak reference, so the
// composer's delegate never keeps the screen alive. A notice that arrives after the screen is gone
// is dropped.
class MailListener : public ui::MailComposeViewControllerDelegate {
public:
    explicit MailListener(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& composer,
                                                  ui::MailComposeResult result) override {
        if (auto screen = screen_.lock())
            screen->mailComposeControllerDidFinishWithResult(composer, result);
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

} // namespace

// The subject is the application's display name, one space, then the localized feedback title from
// the settings table. The body is the one PXSuggestions builds.
void PXCanvasViewController::feedback() {
    const std::string subject = BundleInfo::displayName() + " " +
                                sys::localized("SET_FEEDBACK_TITLE", PXSuggestions::kSettingTable);
    sendToMail(subject, PXSuggestions::feedbackBody());
}

void PXCanvasViewController::sendToMail(const std::string& subject, const std::string& content) {
    // One listener is made on the first mail and reused for every later one.
    if (!mailListener) mailListener = std::make_shared<MailListener>(sharedController());
    auto composer = PXSuggestions::feedbackComposer(subject, content, mailListener);
    // With no composer to show, the "No_Mail_Account" tip appears instead and nothing is
    // presented.
    if (!composer) {
        PXSuggestions::showTips("No_Mail_Account", sharedController());
        return;
    }
    presentViewController(composer, true);
}

void PXCanvasViewController::mailComposeControllerDidFinishWithResult(
    ui::MailComposeViewController& composer, ui::MailComposeResult result) {
    // The result is reported first; then the composer closes itself, animated.
    PXSuggestions::showMailResult(result, sharedController());
    composer.dismissViewControllerAnimated(true);
}

// Message results take no listener of their own; the result code goes straight to PXSuggestions.
void PXCanvasViewController::messageComposeViewControllerDidFinishWithResult(int result) {
    PXSuggestions::showMessageResult(result, sharedController());
}
