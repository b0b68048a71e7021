#include "base/DeviceTests.h"

#include "base/UIDeviceHardware.h"

#include <sys/utsname.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

int systemMajorVersion() {
    static std::atomic<int> cached{0};
    if (const int value = cached.load(); value != 0) return value;
    struct utsname names {};
    if (::uname(&names) != 0) return 0;
    const int value = std::atoi(names.release);
    cached.store(value);
    return value;
}

bool isSystemVersion7OrLater() { return systemMajorVersion() >= 7; }

bool isHDCapableIdentifier(std::string_view identifier) {
    const std::string_view model = identifier.substr(0, identifier.find(','));
    size_t digits = 0;
    while (digits < model.size() && !std::isdigit(static_cast<unsigned char>(model[digits])))
        ++digits;
    const std::string_view family = model.substr(0, digits);
    const int number = std::atoi(std::string(model.substr(digits)).c_str());
    if (family == "iPhone") return number > 3;
    if (family == "iPod") return number > 4;
    if (family == "iPad") return number > 1;
    return false;
}

bool isHDCapableDevice() {
    static const bool capable = isHDCapableIdentifier(UIDeviceHardware::platform());
    return capable;
}
