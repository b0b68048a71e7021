#include "base/UIDeviceHardware.h"

#include <sys/utsname.h>

std::string UIDeviceHardware::platform() {
    struct utsname names {};
    if (::uname(&names) != 0) return {};
    return names.machine;
}
