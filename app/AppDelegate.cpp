#include "app/AppDelegate.h"

#include "app/PXCanvasViewController.h"
#include "base/DefaultSettings.h"
#include "base/DeviceData.h"
#include "base/PXData.h"
#include "document/WDDocument.h"
#include "platform/sys/Log.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <chrono>

namespace {

sys::Date currentDate() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return sys::Date::fromUnixTime(seconds);
}

} // namespace

AppDelegate::AppDelegate() { setupDefaults(); }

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
    useStartDate_ = currentDate();
    return true;
}

void AppDelegate::willResignActive(ui::Application& /*application*/) {
    sys::logDebug("applicationWillResignActive...");
    auto device = DeviceData::Instance();
    device->setInterfaceOrientationMask(uint64_t(1) << device->interfaceOrientation());
    if (canvasViewController_)
        if (const auto& document = canvasViewController_->document())
            document->autosaveWithCompletionHandler(nullptr);
}

void AppDelegate::willEnterForeground(ui::Application& /*application*/) {
    useStartDate_ = currentDate();
}

unsigned AppDelegate::supportedInterfaceOrientations() const {
    return unsigned(DeviceData::Instance()->interfaceOrientationMask());
}
