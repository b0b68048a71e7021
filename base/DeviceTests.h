#pragma once

// Tests of the system version and the hardware model.

#include <string_view>

// The integer value of the system version string (the kernel release).
[[nodiscard]] int systemMajorVersion();
[[nodiscard]] bool isSystemVersion7OrLater();
// Whether the device takes high-resolution resources; computed once.
[[nodiscard]] bool isHDCapableDevice();
// The rule isHDCapableDevice applies to the hardware identifier.
[[nodiscard]] bool isHDCapableIdentifier(std::string_view identifier);
