/*
 * Keeps the pressure-stylus mode and Bluetooth state in one process-wide instance that is built on
 * first use. Construction reloads the mode from user defaults through setMode, which clamps the
 * value and writes it back only when the stored value differs. A Bluetooth state change posts a
 * notification, while stylus data and pressure are fixed answers.
 */
#include "canvas/WDStylusManager.h"

#include "base/DeviceTests.h"
#include "platform/sys/Localized.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/UserDefaults.h"

WDStylusManager& WDStylusManager::sharedStylusManager() {
    static WDStylusManager instance;
    return instance;
}

WDStylusManager::WDStylusManager() { reloadFromDefaults(); }

void WDStylusManager::reloadFromDefaults() {
    // mode_ is zeroed first, so setMode compares against 0: a stored 0 returns early and the
    // defaults are left untouched.
    mode_ = 0;
    setMode(sys::UserDefaults::standard().integerForKey(WDStylusModeKey));
}

void WDStylusManager::setMode(int32_t mode) {
    // A clamped value that equals the current mode returns before the defaults are read. For
    // example, a stored 5 on a fresh manager becomes 0, matches mode_, and stays stored as 5.
    if ((mode != 0 && mode != 1) || isPhoneIdiom()) mode = 0;
    if (mode == mode_) return;
    mode_ = mode;
    auto& defaults = sys::UserDefaults::standard();
    if (defaults.integerForKey(WDStylusModeKey) != mode) {
        defaults.setInteger(mode, WDStylusModeKey);
        defaults.synchronize();
    }
}

void WDStylusManager::setBlueToothState(int32_t state) {
    if (state == blueToothState_) return;
    blueToothState_ = state;
    // Posted only on an actual change, with the manager as the object.
    sys::NotificationCenter::defaultCenter().post(WDBlueToothStateChangedNotification, this);
}

std::shared_ptr<WDStylusData> WDStylusManager::dataForStylusType(int32_t type,
                                                                 int64_t /*index*/) const {
    auto data = std::make_shared<WDStylusData>();
    data->setType(type);
    // No pen of the kit is ever active here, so a pressure pen shows the
    // kit's default name.
    if (type == 0) data->setProductName(sys::localized("No Stylus"));
    if (type == 1) data->setProductName(sys::localized("Pogo Connect"));
    return data;
}

float WDStylusManager::pressureForTouch(const ui::Touch* /*touch*/, bool* realPressure) const {
    // The flag reports only whether a mode is on. The returned pressure is 1.0 in every case.
    if (realPressure) *realPressure = mode_ != 0;
    return 1.0f;
}
