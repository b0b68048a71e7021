#include "platform/ui/MailComposeViewController.h"

#include "platform/sys/Log.h"
#include "platform/ui/Application.h"

#include <cctype>

namespace ui {

namespace {

// RFC 3986 unreserved characters stay; everything else is escaped, so no
// text of the message can add fields or arguments of its own.
std::string percentEncode(std::string_view text, std::string_view alsoKept = {}) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            alsoKept.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool startsWithTag(std::string_view tag, std::string_view name) {
    if (tag.size() < name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != name[i]) return false;
    return tag.size() == name.size() || !std::isalpha(static_cast<unsigned char>(tag[name.size()]));
}

} // namespace

bool MailComposeViewController::canSendMail() { return Application::shared().canOpenURLs(); }

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = isHTML ? plainTextFromHTML(body) : std::move(body);
}

void MailComposeViewController::addAttachmentData(std::vector<uint8_t>, std::string,
                                                  std::string fileName) {
    sys::logf("A mailto: message cannot carry the attachment \"%s\"", fileName.c_str());
}

std::string MailComposeViewController::plainTextFromHTML(std::string_view html) {
    std::string out;
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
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

std::string MailComposeViewController::mailtoURL() const {
    std::string url = "mailto:";
    for (size_t i = 0; i < to_.size(); ++i) {
        if (i > 0) url += ',';
        url += percentEncode(to_[i], "@");
    }
    std::string query;
    if (!subject_.empty()) query += "subject=" + percentEncode(subject_);
    if (!body_.empty())
        query += (query.empty() ? "" : "&") + std::string("body=") + percentEncode(body_);
    if (!query.empty()) url += "?" + query;
    return url;
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (handedOver_) return;
    handedOver_ = true;
    const bool opened = Application::shared().openURL(mailtoURL());
    if (auto d = mailComposeDelegate())
        d->mailComposeControllerDidFinishWithResult(*this, opened ? MailComposeResult::Saved
                                                                  : MailComposeResult::Failed);
}

} // namespace ui
