#pragma once

// The pressure-stylus settings. This platform has no Bluetooth pressure-pen
// kit: the Bluetooth state stays 0, no pen is ever connected, and pressure
// asked of the manager is always 1.0. The stylus mode is still kept and
// stored, so the stylus screens show and remember the user's choice.

#include "canvas/WDStylusData.h"

#include <cstdint>
#include <memory>

namespace ui {
class Touch;
}

inline constexpr const char* WDStylusModeKey = "WDStylusMode";
inline constexpr const char* WDBlueToothStateChangedNotification =
    "WDBlueToothStateChangedNotification";
// A pen connected or disconnected (user info "name": its product name), and
// its two buttons pressed; posted on the main queue.
inline constexpr const char* WDStylusDidConnectNotification = "WDStylusDidConnectNotification";
inline constexpr const char* WDStylusDidDisconnectNotification =
    "WDStylusDidDisconnectNotification";
inline constexpr const char* WDStylusPrimaryButtonPressedNotification =
    "WDStylusPrimaryButtonPressedNotification";
inline constexpr const char* WDStylusSecondaryButtonPressedNotification =
    "WDStylusSecondaryButtonPressedNotification";

class WDStylusManager {
public:
    static WDStylusManager& sharedStylusManager();

    [[nodiscard]] int32_t mode() const { return mode_; }
    // Anything but 0 and 1, and anything on a phone, is 0; a change is
    // written to the defaults when they differ.
    void setMode(int32_t mode);
    [[nodiscard]] int32_t blueToothState() const { return blueToothState_; }
    void setBlueToothState(int32_t state);
    [[nodiscard]] bool isBlueToothEnabled() const { return blueToothState_ != 0; }

    [[nodiscard]] static int64_t numberOfStylusTypes() { return 2; }
    [[nodiscard]] static int64_t numberOfStylusesForType(int32_t /*type*/) { return 1; }
    [[nodiscard]] std::shared_ptr<WDStylusData> dataForStylusType(int32_t type,
                                                                  int64_t index) const;
    // Without a connected pen 1.0; `realPressure` (may be null) says whether
    // a stylus mode is on.
    float pressureForTouch(const ui::Touch* touch, bool* realPressure) const;

    // Reads the stored mode again (tests, and the first use).
    void reloadFromDefaults();

private:
    WDStylusManager();

    int32_t mode_ = 0;
    int32_t blueToothState_ = 0;
};
