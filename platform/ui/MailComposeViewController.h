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
// desktop's mail program (HTML bodies as plain text). Without attachments
// it travels as a mailto: URL; with them, the files are written under their
// names into a private temporary folder and handed to xdg-email, each
// value its own argument, never through a shell. The result is "saved" when
// the message was handed over and "failed" when the program is missing or
// could not start; the message is never reported sent, since the person
// still has to send it there.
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

    struct Attachment {
        std::vector<uint8_t> data;
        std::string mimeType;
        std::string fileName;
    };
    [[nodiscard]] const std::vector<Attachment>& attachments() const { return attachments_; }

    // The URL handed over: recipients, subject and body, percent-encoded.
    [[nodiscard]] std::string mailtoURL() const;
    // Markup removed, line breaks and paragraphs kept, common entities read.
    [[nodiscard]] static std::string plainTextFromHTML(std::string_view html);

    void viewDidAppear(bool animated) override;

private:
    // "mailto:" and the recipients, percent-encoded.
    [[nodiscard]] std::string mailtoRecipients() const;
    // Writes the attachments and starts xdg-email; false when it could not.
    bool handOverWithAttachments() const;

    std::vector<std::string> to_;
    std::vector<Attachment> attachments_;
    std::string subject_;
    std::string body_;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    bool handedOver_ = false;
};

} // namespace ui
