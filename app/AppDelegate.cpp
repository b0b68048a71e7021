/*
 * Builds and drives the app's single window. The constructor registers the default settings before
 * anything else. Launch creates the window, refreshes the device safe area, and wraps the canvas
 * controller in a navigation controller whose bar is hidden. Only once the window is visible does
 * it post the settings-reset notice and record the use start date. Later life-cycle events fix the
 * orientation and autosave, hand quitting to the controller's save, and import picture files that
 * arrive as URLs.
 */
#include "app/AppDelegate.h"

#include "app/PXCanvasViewController.h"
#include "base/DefaultSettings.h"
#include "base/DeviceData.h"
#include "base/PXData.h"
#include "base/SettingsResetNotice.h"
#include "document/WDDocument.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Log.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/FileURL.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string_view>

namespace {

// Wall-clock now, as fractional seconds since the Unix epoch, turned into a sys::Date; it stamps
// useStartDate_ at launch and on each return to the foreground.
sys::Date currentDate() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return sys::Date::fromUnixTime(seconds);
}

// The parts of a URL its log lines name; "(null)" where there is none.
std::string urlScheme(std::string_view url) {
    const size_t colon = url.find(':');
    return colon == std::string_view::npos ? "(null)" : std::string(url.substr(0, colon));
}

std::string urlQuery(std::string_view url) {
    // The text after the first '?' and before a following '#', so "x:/p?a=1#f" gives "a=1"; a bare
    // trailing '?' gives an empty string, not "(null)".
    const size_t mark = url.find('?');
    if (mark == std::string_view::npos) return "(null)";
    const std::string_view rest = url.substr(mark + 1);
    return std::string(rest.substr(0, rest.find('#')));
}

// The extension without its dot, lowercased and looked up in the image decoder's list: "Photo.PNG"
// checks "png"; a path with no extension is never a picture.
bool isPictureFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (extension.empty()) return false;
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const auto& known = gfx::Image::decodableExtensions();
    return std::find(known.begin(), known.end(), extension) != known.end();
}

} // namespace

AppDelegate::AppDelegate() { setupDefaults(); }

// Defaults are registered and synchronized before PXData's instance is first made, and
// synchronized again once it exists.
void AppDelegate::setupDefaults() {
    registerDefaultSettings();
    sys::UserDefaults::standard().synchronize();
    PXData::Instance();
    sys::UserDefaults::standard().synchronize();
}

bool AppDelegate::didFinishLaunching(ui::Application& /*application*/) {
    window_ = ui::Window::create();
    DeviceData::Instance()->updateSafeArea();
    canvasViewController_ = std::make_shared<PXCanvasViewController>();
    navigationController_ = ui::NavigationController::create(canvasViewController_);
    navigationController_->setNavigationBarHidden(true, false);
    window_->setRootViewController(navigationController_);
    // The main screen's view loads here and opens or creates the painting.
    window_->makeKeyAndVisible();
    tellIfSettingsWereReset();
    useStartDate_ = currentDate();
    return true;
}

void AppDelegate::willResignActive(ui::Application& /*application*/) {
    sys::logDebug("applicationWillResignActive...");
    auto device = DeviceData::Instance();
    // Pins the allowed orientations to the current one alone: orientation 3 gives mask 1<<3 = 8,
    // and supportedInterfaceOrientations then answers just that bit.
    device->setInterfaceOrientationMask(uint64_t(1) << device->interfaceOrientation());
    // Autosaves only when a controller and its document both exist; no completion handler is
    // passed.
    if (canvasViewController_)
        if (const auto& document = canvasViewController_->document())
            document->autosaveWithCompletionHandler(nullptr);
}

void AppDelegate::shouldTerminate(ui::Application& /*application*/,
                                  std::function<void(bool)> reply) {
    // With no main screen there is nothing to save and quitting is allowed at once; otherwise the
    // controller owns the reply and calls it after its save.
    if (!canvasViewController_) return reply(true);
    canvasViewController_->saveBeforeQuitting(std::move(reply));
}

void AppDelegate::willEnterForeground(ui::Application& /*application*/) {
    useStartDate_ = currentDate();
}

unsigned AppDelegate::supportedInterfaceOrientations() const {
    return unsigned(DeviceData::Instance()->interfaceOrientationMask());
}

bool AppDelegate::openURL(ui::Application& /*application*/, const std::string& url,
                          const std::string& sourceApplication, const sys::Value& /*annotation*/) {
    sys::logf("Calling Application Bundle ID: %s",
              sourceApplication.empty() ? "(null)" : sourceApplication.c_str());
    sys::logf("URL scheme:%s", urlScheme(url).c_str());
    sys::logf("URL query: %s", urlQuery(url).c_str());
    // A picture file dropped on the window is imported as a picked one.
    if (const auto file = ui::pathForFileURL(url);
        file && isPictureFile(*file) && canvasViewController_)
        canvasViewController_->importDroppedPicture(*file);
    // Every URL is accepted, whether or not it named a picture that was imported.
    return true;
}
