/*
 * Hands the composer's recipients, subject, body and attachments to the desktop's mail program and
 * reports one result to the delegate. On first appearance, viewDidAppear picks the path. With no
 * attachments it opens the mailto: URL built by mailtoURL from mailtoRecipients and percentEncode.
 * Otherwise handOverWithAttachments writes each attachment into a new temporary folder and
 * launches xdg-email with one argument per value. Both paths answer through finish, as does a
 * timer armed for kHandOverWait; finished_ makes the first of these the only one reported.
 */
#include "platform/ui/MailComposeViewController.h"

#include "platform/ui/PercentEncoding.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Queue.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/URLOpener.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ui {

// Keeps bytes that std::isalnum accepts, the unreserved marks - . _ ~ and any byte listed in
// alsoKept, and writes every other byte as % plus two upper-case hex digits. Each byte of a
// multi-byte UTF-8 character is encoded on its own. For example "a b@c" with alsoKept "@" gives
// "a%20b@c".
std::string percentEncode(std::string_view text, std::string_view alsoKept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            alsoKept.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            // High nibble first, then low nibble: byte 0x2F becomes %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace {

// True when tag begins with name, compared case-insensitively against a lower-case name, and the
// next character, if any, is not a letter. So "BR/" and "p class=x" match "br" and "p", but "pre"
// does not match "p".
bool startsWithTag(std::string_view tag, std::string_view name) {
    if (tag.size() < name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != name[i]) return false;
    return tag.size() == name.size() || !std::isalpha(static_cast<unsigned char>(tag[name.size()]));
}

} // namespace

bool MailComposeViewController::canSendMail() { return Application::shared().canOpenURLs(); }

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    // HTML is flattened here, so body_ holds plain text for both the URL and the xdg-email
    // arguments.
    body_ = isHTML ? plainTextFromHTML(body) : std::move(body);
}

void MailComposeViewController::addAttachmentData(std::vector<uint8_t> data, std::string mimeType,
                                                  std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

bool MailComposeViewController::handOverWithAttachments(
    std::function<void(bool taken)> ended) const {
    // Checked before the folder is made, so a missing tool leaves no folder behind.
    if (!isProgramOnPath("xdg-email")) {
        sys::log("Cannot send a mail with attachments: xdg-email is not installed");
        return false;
    }
    // A folder of this mail's own, so that two mails never share a file.
    std::string pattern = (sys::Paths::temporary() / "mail-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the buffer itself, so pattern then names the folder it
    // created.
    if (::mkdtemp(pattern.data()) == nullptr) {
        sys::logf("Cannot write the attachments: %s", std::strerror(errno));
        return false;
    }
    const std::filesystem::path folder = pattern;
    std::vector<std::string> argv{"xdg-email", "--utf8"};
    if (!subject_.empty()) argv.insert(argv.end(), {"--subject", subject_});
    if (!body_.empty()) argv.insert(argv.end(), {"--body", body_});
    for (size_t i = 0; i < attachments_.size(); ++i) {
        const Attachment& attachment = attachments_[i];
        // The name is the one the receiver sees; one that is not a plain
        // file name could point outside the folder and is replaced.
        const std::string name =
            sys::Paths::isPlainFileName(attachment.fileName) ? attachment.fileName : "attachment";
        std::filesystem::path file = folder / name;
        std::error_code code;
        // A second attachment with a name already written goes into a subfolder named by its
        // index. For example, a second "a.txt" at index 1 lands in folder/1/a.txt.
        if (std::filesystem::exists(file, code)) {
            std::filesystem::create_directory(folder / std::to_string(i), code);
            file = folder / std::to_string(i) / name;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(attachment.data.data()),
                                     attachment.data.size());
        // Any write failure returns false before xdg-email starts, so ended is never called.
        if (auto error = sys::FileIO::writeAtomically(file, bytes)) {
            sys::logf("Cannot write the attachment: %s", error->description().c_str());
            return false;
        }
        argv.insert(argv.end(), {"--attach", file.string()});
    }
    // Recipients go as one mailto: URI, so none can be read as an option.
    if (!to_.empty()) argv.push_back(mailtoRecipients());
    auto launched = launchWatched(argv, [ended](std::optional<int> status) {
        // An empty status counts as not taken, just like any non-zero exit code.
        const bool taken = status && *status == 0;
        if (!taken)
            sys::logf("xdg-email could not hand the mail over (status %d)", status.value_or(-1));
        // ended is posted to the main queue rather than called from this callback.
        sys::Queue::main().async([ended, taken] { ended(taken); });
    });
    // False here means ended will never run, so the caller has to answer for itself.
    if (!launched) {
        sys::logf("Cannot start xdg-email: %s", launched.error().description().c_str());
        return false;
    }
    return true;
}

// Walks the text once. Tags are dropped, and br, p and div (opening or closing) add a newline
// unless the output is empty or already ends in one. Six entities are decoded; all other text,
// unknown entities included, is copied byte by byte. "a<br>b &amp; c" gives "a\nb & c".
std::string MailComposeViewController::plainTextFromHTML(std::string_view html) {
    std::string out;
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
            // A '<' with no closing '>' ends the output; everything from it on is dropped.
            if (end == std::string_view::npos) break;
            std::string_view tag = html.substr(i + 1, end - i - 1);
            if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
            if (startsWithTag(tag, "br") || startsWithTag(tag, "p") || startsWithTag(tag, "div"))
                if (!out.empty() && out.back() != '\n') out += '\n';
            i = end + 1;
            continue;
        }
        if (c == '&') {
            static constexpr std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
            bool matched = false;
            for (auto [entity, ch] : entities) {
                if (html.substr(i, entity.size()) == entity) {
                    out += ch;
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Recipients are joined by commas, each percent-encoded with @ kept, so ["a b@x", "c@y"] becomes
// "mailto:a%20b@x,c@y".
std::string MailComposeViewController::mailtoRecipients() const {
    std::string url = "mailto:";
    for (size_t i = 0; i < to_.size(); ++i) {
        if (i > 0) url += ',';
        url += percentEncode(to_[i], "@");
    }
    return url;
}

std::string MailComposeViewController::mailtoURL() const {
    std::string url = mailtoRecipients();
    std::string query;
    // Subject and body are encoded with nothing extra kept, so '&', '=' and a newline (%0A) cannot
    // break the query.
    if (!subject_.empty()) query += "subject=" + percentEncode(subject_);
    if (!body_.empty())
        query += (query.empty() ? "" : "&") + std::string("body=") + percentEncode(body_);
    if (!query.empty()) url += "?" + query;
    return url;
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // handedOver_ makes the hand-over happen once, however often the view appears.
    if (handedOver_) return;
    handedOver_ = true;
    const std::weak_ptr<MailComposeViewController> weak =
        std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    // The callbacks hold a weak pointer, so an answer arriving after the controller is gone does
    // nothing.
    const auto answer = [weak](bool taken) {
        if (auto self = weak.lock())
            self->finish(taken ? MailComposeResult::Saved : MailComposeResult::Failed);
    };
    if (attachments_.empty()) {
        Application::shared().openURLWatched(mailtoURL(), answer);
    } else if (!handOverWithAttachments(answer)) {
        answer(false);
    }
    // A hand-over that failed at once has already finished, so no timer is armed.
    if (finished_) return;
    // Still at it after a while: the mail program has the message.
    sys::RunLoop::main().performAfterDelay(this, "handOver", kHandOverWait, [weak] {
        if (auto self = weak.lock()) self->finish(MailComposeResult::Saved);
    });
}

void MailComposeViewController::finish(MailComposeResult result) {
    // Only the first result reaches the delegate; later answers and the timer are ignored.
    if (finished_) return;
    finished_ = true;
    sys::RunLoop::main().cancelPerform(this, "handOver");
    if (auto d = mailComposeDelegate()) d->mailComposeControllerDidFinishWithResult(*this, result);
}

MailComposeViewController::~MailComposeViewController() {
    // Drops the performs registered under this object before it goes away, so the timer cannot
    // fire into it.
    sys::RunLoop::main().cancelPerforms(this);
}

} // namespace ui
