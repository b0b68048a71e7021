/*
 * Keeps the cloud account as a folder under the user's home, with "linked" meaning that a marker
 * file exists in that folder, so every session object sees the same link state. Signing in creates
 * a random state and posts a callback URL that carries it to the main queue. handleOpenURL writes
 * the marker only when the callback echoes that exact state. One shared session is held in a
 * function-local static and stays empty until setSharedSession.
 */
#include "platform/ui/CloudSession.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"

#include <random>

namespace fs = std::filesystem;

namespace ui {

namespace {

// A function-local static, so the shared session does not depend on the order in which globals are
// constructed.
std::shared_ptr<CloudSession>& shared() {
    static std::shared_ptr<CloudSession> session;
    return session;
}

// The leading dot also keeps localPath from ever mapping a remote path onto this file.
fs::path linkFile() { return CloudSession::accountFolder() / ".linked"; }

// 32 hex digits, each taken from the low four bits of one random_device draw; the callback must
// carry this string exactly.
std::string randomState() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string state;
    for (int i = 0; i < 32; ++i)
        state += kHex[device() & 15];
    return state;
}

} // namespace

CloudSession::CloudSession(std::string appKey, const std::string&) : appKey_(std::move(appKey)) {}

std::shared_ptr<CloudSession> CloudSession::sharedSession() { return shared(); }

void CloudSession::setSharedSession(std::shared_ptr<CloudSession> session) {
    shared() = std::move(session);
}

fs::path CloudSession::accountFolder() { return sys::Paths::home() / "Cloud"; }

std::optional<fs::path> CloudSession::localPath(const std::string& remote) {
    if (remote.empty() || remote.front() != '/') return std::nullopt;
    fs::path local = accountFolder();
    size_t start = 1;
    // Splits the path on slashes. Empty components from "//" or a trailing slash are skipped, so
    // "/a//b/" maps to a/b in the folder and "/" maps to the folder itself.
    while (start <= remote.size()) {
        size_t slash = remote.find('/', start);
        if (slash == std::string::npos) slash = remote.size();
        const std::string component = remote.substr(start, slash - start);
        start = slash + 1;
        if (component.empty()) continue;
        if (component.front() == '.' || component.find('\0') != std::string::npos)
            return std::nullopt;
        local /= component;
    }
    // A link inside the account must not lead out of it.
    std::error_code code;
    // Both sides are canonicalized with links followed, so a link inside the folder that points
    // elsewhere shows up as a resolved path outside the root.
    fs::create_directories(accountFolder(), code);
    const fs::path root = fs::weakly_canonical(accountFolder(), code);
    const fs::path resolved = fs::weakly_canonical(local, code);
    if (code) return std::nullopt;
    // Every component of the root must prefix the resolved path: with root /h/Cloud, /h/Cloud/a
    // passes, but /h/Other and /h fail. The path returned is the unresolved one built above.
    auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd != root.end()) return std::nullopt;
    return local;
}

bool CloudSession::isLinked() const {
    std::error_code code;
    return fs::exists(linkFile(), code);
}

std::string CloudSession::callbackPrefix() const { return "db-" + appKey_ + "://1/connect"; }

void CloudSession::linkFromController(ViewController*) {
    // A fresh state replaces any pending one, so only the latest sign-in's callback can link.
    pendingState_ = randomState();
    std::string url = callbackPrefix() + "?state=" + pendingState_;
    // A refusal applies to one sign-in only. The appended error makes the query differ from
    // "?state=…", so handleOpenURL claims the URL but links nothing.
    if (refusesSignIn_) {
        refusesSignIn_ = false;
        url += "&error=access_denied";
    }
    // Posted rather than called, so the answer arrives on a later turn, after the caller has
    // returned.
    sys::Queue::main().async([url] { Application::shared().openIncomingURL(url); });
}

bool CloudSession::handleOpenURL(const std::string& url) {
    const std::string prefix = callbackPrefix();
    // A URL without the prefix returns false and is left for other handlers.
    if (url.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string query = url.substr(prefix.size());
    // Only the answer to the sign-in this session started links it.
    const bool ours = !pendingState_.empty() && query == "?state=" + pendingState_;
    if (ours) {
        // Clearing the state means a replay of the same URL is still claimed but links nothing; a
        // failed write is only logged.
        pendingState_.clear();
        std::error_code code;
        fs::create_directories(accountFolder(), code);
        if (auto error = sys::FileIO::writeAtomically(linkFile(), "linked\n"))
            sys::logf("Cannot link the cloud account: %s", error->description().c_str());
    }
    return true;
}

void CloudSession::unlinkAll() {
    std::error_code code;
    fs::remove(linkFile(), code);
}

std::optional<int> CloudSession::takeInjectedFailure(const std::string& remote) {
    auto found = failures_.find(remote);
    if (found == failures_.end()) return std::nullopt;
    const int code = found->second;
    // Erasing on take makes each injected code fail exactly one request.
    failures_.erase(found);
    return code;
}

} // namespace ui
