#pragma once

// Tests of the device the interface runs on: its system version, idiom,
// screen and hardware model. The version, idiom and screen come from the
// main screen's device profile, read afresh at each call so that a changed
// profile (a test, a resized window) is seen at once; like the screen, they
// are asked on the main thread.

#include <string_view>

// The integer value of the profile's system version ("12.4" gives 12; 0
// when it does not start with a number).
[[nodiscard]] int systemMajorVersion();
[[nodiscard]] bool isSystemVersion7OrLater();
// Whether the interface idiom is the phone's.
[[nodiscard]] bool isPhoneIdiom();
// A phone whose screen is exactly 568 points tall.
[[nodiscard]] bool isFourInchPhone();
// The classes the panels size themselves by: a pad (the pad idiom), a small
// phone (any other device whose screen's shorter side is under 321 points)
// and a phone (any other device).
enum class DeviceClass { Pad, SmallPhone, Phone };
[[nodiscard]] DeviceClass deviceClass();
// The value for the present device class.
template <typename T> [[nodiscard]] T byDeviceClass(T pad, T smallPhone, T phone) {
    switch (deviceClass()) {
    case DeviceClass::Pad:
        return pad;
    case DeviceClass::SmallPhone:
        return smallPhone;
    case DeviceClass::Phone:
        break;
    }
    return phone;
}
// Whether the GL view may redraw only part of itself: on a system version
// from "6.0" on always; before that only when the larger screen side is at
// most 1536 pixels.
[[nodiscard]] bool supportsPartialRedraw();
// Whether the device takes high-resolution resources; computed once.
[[nodiscard]] bool isHDCapableDevice();
// The rule isHDCapableDevice applies to the hardware identifier.
[[nodiscard]] bool isHDCapableIdentifier(std::string_view identifier);
