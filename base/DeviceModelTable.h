#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One answer of the hardware model table: a type code and the model's name.
struct DeviceModelEntry {
    int32_t type = 0;
    std::string description;

    friend bool operator==(const DeviceModelEntry&, const DeviceModelEntry&) = default;
};

// The row whose identifiers include the given one, looked up by exact
// equality in table order; type 0 and "Simulator" when none does.
[[nodiscard]] DeviceModelEntry deviceModelEntryForIdentifier(std::string_view identifier);
