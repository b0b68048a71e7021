#pragma once

// A fixture for code over the user defaults and the screen: every test
// starts as a fresh install (no settings file, the defaults registered) on
// a known screen and device model (a pad reporting "iPad7,5"), and
// "restart" reads the file anew as the next launch would.

#include "base/DefaultSettings.h"

#include "platform/sys/Paths.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>

class FreshSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous instance writes what it still holds when it ends,
        // so it ends before the file goes.
        sys::UserDefaults::resetStandardForTesting();
        std::error_code ignored;
        std::filesystem::remove(sys::Paths::home() / "Preferences.plist", ignored);
        registerDefaultSettings();
        ui::DeviceProfile pad = ui::DeviceProfile::pad();
        pad.model = "iPad7,5";
        ui::Screen::main().setProfile(pad);
    }

    void TearDown() override { ui::Screen::main().setProfile(ui::DeviceProfile::pad()); }

    // What the next launch reads: the file alone, with the defaults
    // registered again.
    static void restart() {
        sys::UserDefaults::resetStandardForTesting();
        registerDefaultSettings();
    }

    // The value the settings file holds for the key, read afresh.
    static sys::Value storedValue(std::string_view key) {
        sys::UserDefaults::resetStandardForTesting();
        sys::Value value = sys::UserDefaults::standard().objectForKey(key);
        registerDefaultSettings();
        return value;
    }

    static sys::UserDefaults& defaults() { return sys::UserDefaults::standard(); }
};
