#include "base/DeviceModel.h"

#include "base/UIDeviceHardware.h"

#include <mutex>

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& overrideIdentifier() {
    static std::optional<std::string> identifier;
    return identifier;
}

} // namespace

std::string DeviceModel::identifier() {
    {
        std::lock_guard lock(overrideMutex());
        if (overrideIdentifier()) return *overrideIdentifier();
    }
    return UIDeviceHardware::platform();
}

void DeviceModel::setIdentifier(std::optional<std::string> identifier) {
    std::lock_guard lock(overrideMutex());
    overrideIdentifier() = std::move(identifier);
}
