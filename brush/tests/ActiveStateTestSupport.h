#pragma once

// A fixture for the active state: every test starts as a fresh installation
// (no preferences file, no active state), restart() ends the state and the
// user defaults as the end of a run would and starts them again from the
// file, and stored() reads a key from the real preferences file.

#include "brush/BrushLibrarySeam.h"
#include "brush/WDActiveState.h"
#include "engine/WDPaintingActiveState.h"
#include "geometry/PathBrushLookup.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace activetest {

// The notifications of the active state, in the order they were posted.
class ActiveStateRecorder {
public:
    ActiveStateRecorder() {
        for (const char* name :
             {WDActiveBrushDidChange, WDBrushAddedNotification, WDBrushDeletedNotification,
              WDActiveToolDidChange, WDActivePaintColorDidChange,
              WDColorFillTypeChangedNotification, WDAreaModeChangedNotification,
              WDAreaIsReversedNotification, WDAreaPenTypeChangedNotification,
              WDPathPenTypeChangedNotification})
            observations_.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const sys::Notification& n) { received.push_back(n); }));
    }

    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& n : received)
            list.push_back(n.name());
        return list;
    }
    [[nodiscard]] size_t count(std::string_view name) const {
        size_t found = 0;
        for (const auto& n : received)
            found += n.name() == name;
        return found;
    }
    void clear() { received.clear(); }

    std::vector<sys::Notification> received;

private:
    std::vector<sys::NotificationCenter::Observation> observations_;
};

class ActiveStateTest : public ::testing::Test {
protected:
    void SetUp() override { freshInstall(); }
    void TearDown() override {
        WDActiveState::resetSharedForTesting();
        setPathBrushLookup(nullptr, nullptr);
        BrushLibrarySeam::setCanonicalGenerators(nullptr);
        WDPaintingActiveState::install(nullptr);
    }

    static void freshInstall() {
        WDActiveState::resetSharedForTesting();
        sys::UserDefaults::resetStandardForTesting();
        std::error_code ignored;
        std::filesystem::remove(preferencesFile(), ignored);
    }

    // The next launch: the state and the user defaults start again from the file.
    static WDActiveState& restart() {
        WDActiveState::resetSharedForTesting();
        sys::UserDefaults::resetStandardForTesting();
        return WDActiveState::sharedInstance();
    }

    static std::filesystem::path preferencesFile() {
        return sys::Paths::home() / "Preferences.plist";
    }

    // The value under the key in the preferences file, after the pending
    // write; null when the key or the file is missing.
    static sys::Value stored(std::string_view key) {
        sys::UserDefaults::standard().synchronize();
        auto bytes = sys::FileIO::read(preferencesFile());
        if (!bytes) return {};
        auto parsed = sys::PropertyList::parse(*bytes);
        if (!parsed || !parsed->isDictionary()) return {};
        return parsed->dictionary()->get(key);
    }

    static WDActiveState& state() { return WDActiveState::sharedInstance(); }
};

} // namespace activetest
