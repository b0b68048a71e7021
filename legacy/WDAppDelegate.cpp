/*
 * Starts the older interface. It creates the cloud session from keys in the bundle's defaults,
 * registers the defaults, and puts the painting browser in a navigation controller in a new
 * window. openURL first offers each URL to the cloud session and runs the stored after-login block
 * once it links. Any other URL naming a local file is installed into the library and opened,
 * either through the browser on a later main-queue turn or straight into the painting screen on
 * top. unlinkDropbox asks first, and only the matching alert's non-cancel answer unlinks and posts
 * the notification.
 */
#include "legacy/WDAppDelegate.h"

#include "app/FailureReason.h"
#include "base/SettingsResetNotice.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDPaintingSizeController.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/FileURL.h"

namespace {

// The service's application key and secret: settings of the bundle's
// defaults, so that a build for a real service replaces them there.
constexpr const char* kAppKeyDefault = "WDDropboxAppKey";
constexpr const char* kAppSecretDefault = "WDDropboxAppSecret";

// Reads Defaults.plist from the resources on each call. An unreadable file, or one whose root is
// not a dictionary, is logged and gives an empty dictionary, so the session gets empty keys and
// nothing is registered.
sys::Dictionary bundleDefaults() {
    const auto file = sys::Paths::resources() / "Defaults.plist";
    auto text = sys::FileIO::read(file);
    if (!text) {
        sys::logf("The defaults %s cannot be read", file.c_str());
        return {};
    }
    auto parsed = sys::PropertyList::parse(*text);
    if (!parsed || !parsed->dictionary()) {
        sys::logf("The defaults %s are not a dictionary", file.c_str());
        return {};
    }
    return *parsed->dictionary();
}

// Empty when the key is missing or its value is not a string.
std::string textIn(const sys::Dictionary& values, std::string_view key) {
    const sys::Value* value = values.find(key);
    return value && value->string() ? *value->string() : std::string();
}

} // namespace

WDAppDelegate::WDAppDelegate(WDPaintingManager* library) : library_(library) {}

std::shared_ptr<WDAppDelegate> WDAppDelegate::current() {
    return std::dynamic_pointer_cast<WDAppDelegate>(ui::Application::shared().delegate());
}

WDPaintingManager& WDAppDelegate::library() const {
    // A null library pointer falls back to the shared instance.
    return library_ ? *library_ : WDPaintingManager::sharedInstance();
}

bool WDAppDelegate::didFinishLaunching(ui::Application&) {
    // The cloud here is a local folder that needs no keys: a note for
    // developers, not a warning.
    sys::logDebug("No Dropbox Keys!");
    const sys::Dictionary defaults = bundleDefaults();
    // The shared session is set before the defaults are registered and before the browser and
    // window are built.
    auto session = std::make_shared<ui::CloudSession>(textIn(defaults, kAppKeyDefault),
                                                      textIn(defaults, kAppSecretDefault));
    ui::CloudSession::setSharedSession(session);
    setupDefaults();
    browserController_ = WDBrowserController::create(library_);
    navigationController_ = ui::NavigationController::create(browserController_);
    window_ = ui::Window::create();
    window_->setBackgroundColour(ui::Colour::grey(0.95));
    window_->setRootViewController(navigationController_);
    window_->makeKeyAndVisible();
    tellIfSettingsWereReset();
    return true;
}

void WDAppDelegate::setupDefaults() {
    sys::UserDefaults::standard().registerDefaults(bundleDefaults());
    WDPaintingSizeController::registerDefaults();
}

bool WDAppDelegate::openURL(ui::Application&, const std::string& url, const std::string&,
                            const sys::Value&) {
    auto session = ui::CloudSession::sharedSession();
    if (session && session->handleOpenURL(url)) {
        // The after-login block is moved out and the member cleared before it runs. It therefore
        // runs at most once per sign-in, and any block it sets itself is kept; nothing relies on
        // the moved-from function's state alone.
        if (session->isLinked() && performAfterLogin_) {
            auto block = std::move(performAfterLogin_);
            performAfterLogin_ = nullptr;
            block();
        }
        return true;
    }
    // Only files install, and only through the library's checked reader,
    // whose reason for a refusal the alert tells.
    std::optional<std::string> name;
    std::optional<sys::Error> error;
    // Only a URL naming a local file is installed. Anything else leaves the name and error empty,
    // which shows the general message and returns false.
    if (auto path = ui::pathForFileURL(url)) name = library().installPaintingFromURL(*path, &error);
    if (!name) {
        const std::string reason = error ? reasonInSentence(*error) : std::string();
        ui::AlertView::create(
            sys::localized("Broken Painting"),
            reason.empty()
                ? sys::localized("Daubery could not open the requested painting.")
                : filledFormat(sys::localized("Pentimo could not open the requested painting: %@."),
                               {reason}),
            {}, sys::localized("OK"), {})
            ->show();
        return false;
    }
    // Before launch has built the controllers, the painting is installed but not opened.
    if (!navigationController_ || !browserController_) return true;
    auto top = navigationController_->topViewController();
    // With the browser on top, its popover and any presented controller close without animation.
    // The painting then opens by name on a later main-queue turn, which is skipped if the delegate
    // has been released by then.
    if (top == browserController_) {
        browserController_->dismissPopoverAnimated(false);
        if (navigationController_->presentedViewController())
            navigationController_->dismissViewControllerAnimated(false);
        std::weak_ptr<WDAppDelegate> weak = weak_from_this();
        const std::string installed = *name;
        sys::Queue::main().async([weak, installed] {
            if (auto self = weak.lock()) self->startEditingDocument(installed);
        });
        return true;
    }
    auto document = library().paintingWithName(*name);
    // Otherwise the top controller is taken to be a painting screen; when it is not, the weak
    // pointer is empty and a successful open changes nothing. The completion's work is sent to the
    // main queue before it touches either controller.
    std::weak_ptr<WDPaintingScreen> screen = std::dynamic_pointer_cast<WDPaintingScreen>(top);
    std::weak_ptr<WDBrowserController> browser = browserController_;
    document->openWithCompletionHandler([document, screen, browser](bool success) {
        sys::Queue::main().async([document, screen, browser, success] {
            if (success) {
                if (auto shown = screen.lock()) shown->setDocument(document);
            } else if (auto b = browser.lock()) {
                b->showOpenFailure(document);
            }
        });
    });
    return true;
}

void WDAppDelegate::startEditingDocument(const std::string& name) {
    // Nothing happens when no painting has the name or the browser is not yet built.
    if (auto document = library().paintingWithName(name); document && browserController_)
        browserController_->openDocument(document, false);
}

void WDAppDelegate::unlinkDropbox() {
    auto session = ui::CloudSession::sharedSession();
    if (!session || !session->isLinked()) return;
    // The alert is kept so that the delegate callback can tell it apart from other alerts this
    // delegate serves.
    unlinkAlert_ = ui::AlertView::create(
        sys::localized("Unlink Dropbox"),
        sys::localized("Are you sure you want to unlink your Dropbox account?"), weak_from_this(),
        sys::localized("Cancel"), {sys::localized("Unlink")});
    unlinkAlert_->show();
}

void WDAppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alert, int64_t index) {
    if (&alert != unlinkAlert_.get()) return;
    // Cleared before the cancel check, so either answer releases it. On a non-cancel answer the
    // notification is posted even if the session had already stopped being linked.
    unlinkAlert_ = nullptr;
    if (index == alert.cancelButtonIndex()) return;
    auto session = ui::CloudSession::sharedSession();
    if (session && session->isLinked()) session->unlinkAll();
    sys::NotificationCenter::defaultCenter().post(WDDropboxWasUnlinkedNotification, this);
}
