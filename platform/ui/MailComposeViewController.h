#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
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
// value its own argument, never through a shell. The result comes when the
// program that takes the message answers: "failed" when it is missing,
// could not start or ended in failure (no mail program took the message),
// "saved" when it took the message or is still at it after
// kHandOverWait seconds (an opener may keep the mail program in front
// until it closes). The message is never reported sent, since the person
// still has to send it there.
class MailComposeViewController : public ViewController {
public:
    static constexpr double kHandOverWait = 3;
    ~MailComposeViewController() override;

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
    // Writes the attachments and starts xdg-email, which answers `ended`
    // when it ends; false, with no answer to come, when it could not start.
    bool handOverWithAttachments(std::function<void(bool taken)> ended) const;
    // Tells the delegate the result, once.
    void finish(MailComposeResult result);

    std::vector<std::string> to_;
    std::vector<Attachment> attachments_;
    std::string subject_;
    std::string body_;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    bool handedOver_ = false;
    bool finished_ = false;
};

} // namespace ui
