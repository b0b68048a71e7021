#pragma once

#include <string>

// The hardware model identifier the system reports about the device it runs
// on (for example "iPad7,5"): the model of the main screen's device
// profile, which tests set to act as a given model.
class DeviceModel {
public:
    [[nodiscard]] static std::string identifier();
};
