#pragma once

// The cloud-storage account. No service is reachable from here: the account
// is a folder of the user's home, $PENTIMO_HOME/Cloud, and signing in is a
// step that answers at once. The session starts unlinked; linking hands the
// sign-in's callback URL to the application's incoming-URL road on the next
// turn, as a service's sign-in page would, and only the callback this
// session issued links it.

#include "platform/sys/Value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class ViewController;

class CloudSession {
public:
    // The secret would sign requests to a service; none is reached here.
    CloudSession(std::string appKey, const std::string& appSecret);

    [[nodiscard]] static std::shared_ptr<CloudSession> sharedSession();
    static void setSharedSession(std::shared_ptr<CloudSession> session);

    // Where the account's files are kept.
    [[nodiscard]] static std::filesystem::path accountFolder();
    // The account folder's file for a remote path ("/Daubery/A.png"):
    // nothing for a relative path, "." or "..", a hidden or NUL-carrying
    // component, or a place a link leads outside the folder.
    [[nodiscard]] static std::optional<std::filesystem::path> localPath(const std::string& remote);

    [[nodiscard]] bool isLinked() const;
    // Starts signing in; the callback URL arrives on the next turn.
    void linkFromController(ViewController* controller);
    // Whether the URL is this session's sign-in callback; the one it issued
    // last links the account.
    bool handleOpenURL(const std::string& url);
    void unlinkAll();

    // For tests: the next sign-in is refused (its callback links nothing);
    // the next request on the remote path fails with the code.
    void setRefusesNextSignIn(bool refuses) { refusesSignIn_ = refuses; }
    void injectFailure(const std::string& remote, int code) { failures_[remote] = code; }
    // The injected failure of the path, used up by asking.
    [[nodiscard]] std::optional<int> takeInjectedFailure(const std::string& remote);

private:
    [[nodiscard]] std::string callbackPrefix() const;

    std::string appKey_;
    std::string pendingState_;
    bool refusesSignIn_ = false;
    std::map<std::string, int> failures_;
};

} // namespace ui
