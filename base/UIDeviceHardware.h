#pragma once

#include <string>

// The machine's hardware identifier.
class UIDeviceHardware {
public:
    // The model identifier of the device profile (for example "iPad13,1"):
    // every decision about the hardware goes through the profile, so that
    // tests and both idioms see the device they set, never the host's.
    [[nodiscard]] static std::string platform();
};
