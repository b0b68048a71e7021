#pragma once

#include <string>

// The machine's hardware identifier.
class UIDeviceHardware {
public:
    // The machine name the kernel reports (for example "x86_64").
    [[nodiscard]] static std::string platform();
};
