/*
 * Keeps the user's settings in the standard user defaults under three fixed keys, with one shared
 * instance made once. Getters read the defaults on every call, so a value written anywhere is seen
 * at once. Each setter goes through writeAndSynchronize, which stores the value and then
 * synchronizes before returning. The landscape switch is not kept here.
 */
#include "base/AppSettings.h"

#include "platform/sys/Once.h"
#include "platform/sys/UserDefaults.h"

namespace {

// These names match the keys registerDefaultSettings registers, so a getter answers that default
// until a setter writes.
constexpr const char* kImageResolutionKey = "ImageResolution";
constexpr const char* kAutoHideKey = "AutoHide";
constexpr const char* kRememberColorKey = "RememberColor";

void writeAndSynchronize(sys::Value value, const char* key) {
    auto& defaults = sys::UserDefaults::standard();
    defaults.setObject(std::move(value), key);
    defaults.synchronize();
}

} // namespace

std::shared_ptr<AppSettings> AppSettings::Instance() {
    static sys::Once once;
    static std::shared_ptr<AppSettings> shared;
    once.call([] { shared = std::make_shared<AppSettings>(); });
    return shared;
}

int64_t AppSettings::imageResolution() const {
    return sys::UserDefaults::standard().integer64ForKey(kImageResolutionKey);
}

void AppSettings::setImageResolution(int64_t resolution) {
    writeAndSynchronize(resolution, kImageResolutionKey);
}

bool AppSettings::isAutoHide() const {
    return sys::UserDefaults::standard().boolForKey(kAutoHideKey);
}

void AppSettings::setIsAutoHide(bool autoHide) { writeAndSynchronize(autoHide, kAutoHideKey); }

bool AppSettings::isRememberColor() const {
    return sys::UserDefaults::standard().boolForKey(kRememberColorKey);
}

void AppSettings::setIsRememberColor(bool remember) {
    writeAndSynchronize(remember, kRememberColorKey);
}
