#pragma once

#include <optional>
#include <string>

// The hardware model identifier the system reports about the device it runs
// on (for example "iPad7,5"). The device profile of the view toolkit has no
// model yet, so the identifier is the machine name the kernel reports
// unless one has been set; tests set one to act as a given model.
class DeviceModel {
public:
    [[nodiscard]] static std::string identifier();
    // nullopt goes back to the machine's own name.
    static void setIdentifier(std::optional<std::string> identifier);
};
