#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class MailComposeViewController;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController&,
                                                          MailComposeResult) {}
};

// The mail composer on a desktop: once shown, the message goes to the
// desktop's mail program as a mailto: URL (HTML bodies as plain text). The
// result is "saved" when the URL was handed over and "failed" when the
// opener could not start; the message is never reported sent, since the
// person still has to send it there. Attachments cannot travel in a mailto:
// URL and are left out (logged).
class MailComposeViewController : public ViewController {
public:
    // Whether a mail program can be asked at all.
    [[nodiscard]] static bool canSendMail();

    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(std::vector<uint8_t> data, std::string mimeType, std::string fileName);
    [[nodiscard]] std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const {
        return delegate_.lock();
    }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The URL handed over: recipients, subject and body, percent-encoded.
    [[nodiscard]] std::string mailtoURL() const;
    // Markup removed, line breaks and paragraphs kept, common entities read.
    [[nodiscard]] static std::string plainTextFromHTML(std::string_view html);

    void viewDidAppear(bool animated) override;

private:
    std::vector<std::string> to_;
    std::string subject_;
    std::string body_;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    bool handedOver_ = false;
};

} // namespace ui
