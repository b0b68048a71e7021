#pragma once

#include "platform/sys/Value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// The user's settings: a dictionary kept in Paths::home()/Preferences.plist
// (an XML property list), over a dictionary of registered defaults that
// answers for every key never written. The file is read on first use. A
// setter changes memory at once and schedules one rewrite of the whole file,
// by atomic replacement, on the main run loop: at the end of the current
// turn, but never sooner than kWriteInterval of run-loop time after the
// previous write, so a burst of setters (a colour drag) costs one write.
// synchronize(), the application resigning active or terminating, and a
// normal exit write at once. A file that cannot be read as a dictionary is
// set aside as "Preferences.plist.damaged-<time>" and the settings start
// empty. Safe to use from any thread.
class UserDefaults {
public:
    static UserDefaults& standard();
    // Ends the standard instance as a normal exit would (its pending
    // changes are written) so that the next standard() reads the file
    // again, as a restart would. References to the old instance stay valid
    // but detached.
    static void resetStandardForTesting();

    // The shortest run-loop time between two scheduled writes, in seconds.
    static constexpr double kWriteInterval = 0.5;

    // Merged into the registered defaults; never written to the file.
    void registerDefaults(const Dictionary& defaults);

    // The written value, else the registered one, else null.
    [[nodiscard]] Value objectForKey(std::string_view key) const;
    // Numbers and bools convert into each other; anything else answers 0 / false.
    [[nodiscard]] int integerForKey(std::string_view key) const;
    [[nodiscard]] int64_t integer64ForKey(std::string_view key) const;
    [[nodiscard]] float floatForKey(std::string_view key) const;
    [[nodiscard]] double doubleForKey(std::string_view key) const;
    [[nodiscard]] bool boolForKey(std::string_view key) const;
    [[nodiscard]] std::optional<std::string> stringForKey(std::string_view key) const;
    [[nodiscard]] std::optional<Data> dataForKey(std::string_view key) const;
    [[nodiscard]] std::optional<Array> arrayForKey(std::string_view key) const;
    [[nodiscard]] std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

    // Each setter changes memory at once and schedules a write. It answers
    // false when the value is refused (a value a property list cannot hold:
    // geometry, objects, null inside a container) or when the settings
    // cannot be saved in this run (an unreadable file that must not be
    // replaced); the value is kept in memory in that second case.
    // setObject with null removes the key.
    bool setObject(Value value, std::string_view key);
    bool setInteger(int value, std::string_view key) { return setObject(Value(value), key); }
    bool setInteger64(int64_t value, std::string_view key) { return setObject(Value(value), key); }
    bool setFloat(float value, std::string_view key) { return setObject(Value(value), key); }
    bool setDouble(double value, std::string_view key) { return setObject(Value(value), key); }
    bool setBool(bool value, std::string_view key) { return setObject(Value(value), key); }
    bool setString(std::string value, std::string_view key) {
        return setObject(Value(std::move(value)), key);
    }
    bool setData(Data value, std::string_view key) {
        return setObject(Value(std::move(value)), key);
    }
    bool setArray(Array value, std::string_view key) {
        return setObject(Value(std::move(value)), key);
    }
    bool setDictionary(Dictionary value, std::string_view key) {
        return setObject(Value(std::move(value)), key);
    }
    bool removeObjectForKey(std::string_view key);

    // Writes the file now when it does not hold the current settings;
    // answers whether it does afterwards.
    bool synchronize();

    // How many times this instance has written the file.
    [[nodiscard]] int writeCount() const;

    // The file the settings live in.
    [[nodiscard]] std::filesystem::path file() const;
    // Where the settings file this run found damaged was moved (every
    // setting then starts from its default); nothing when it was sound,
    // absent or left in place.
    [[nodiscard]] std::optional<std::filesystem::path> damagedFileSetAside() const;

private:
    UserDefaults() = default;

    void loadIfNeeded() const;
    [[nodiscard]] Value lookup(std::string_view key) const;
    bool save();
    void scheduleSave();
    void writeScheduled();
    // Writes pending changes of the standard instance at resign-active,
    // terminate and process exit.
    static void installFlushHooks();

    mutable std::recursive_mutex mutex_;
    mutable bool loaded_ = false;
    // Set when a preferences file exists that could not be read or set
    // aside: writing would replace settings we never saw, so changes stay
    // in memory for this run instead.
    mutable bool keepFile_ = false;
    mutable std::filesystem::path file_;
    mutable std::optional<std::filesystem::path> setAside_;
    mutable Dictionary values_;
    Dictionary registered_;
    bool dirty_ = false;
    bool scheduled_ = false;
    double lastWrite_ = 0;
    bool everWritten_ = false;
    int writeCount_ = 0;
};

} // namespace sys
