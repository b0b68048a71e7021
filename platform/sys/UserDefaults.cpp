/*
 * Holds a process-wide settings object that loads Preferences.plist lazily under its mutex and
 * writes it back through the main run loop. Reads prefer the file's values over registered
 * defaults. Setters mark the settings dirty and schedule one delayed save, held until
 * kWriteInterval after the last write. A file that cannot be read or parsed is renamed aside; when
 * that rename fails, or the error is another read error, keepFile_ stops every later save so the
 * file is not overwritten. synchronize(), the application's resign and terminate notifications and
 * an atexit hook each flush pending changes at once.
 */
#include "platform/sys/UserDefaults.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/SettingsLimits.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace sys {

namespace fs = std::filesystem;

namespace {

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<UserDefaults>& standardInstance() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

// Instances replaced by resetStandardForTesting(), kept so that references
// handed out earlier never dangle.
std::vector<std::unique_ptr<UserDefaults>>& retiredInstances() {
    static std::vector<std::unique_ptr<UserDefaults>> retired;
    return retired;
}

// A name beside file that no other file has: file.damaged-<UTC time>[-n].
fs::path damagedName(const fs::path& file) {
    // The stamp is UTC as year, month, day, T, hour, minute, second, Z; another damaged file in
    // the same second gets -1, then -2.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    const std::string base = file.string() + ".damaged-" + stamp;
    fs::path candidate = base;
    std::error_code ignored;
    for (int n = 1; fs::exists(candidate, ignored); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// The application layer posts these under the same names; the defaults
// listen by name so that this layer needs nothing from above it.
constexpr std::string_view kWillResignActive = "UIApplicationWillResignActiveNotification";
constexpr std::string_view kWillTerminate = "UIApplicationWillTerminateNotification";
constexpr std::string_view kScheduledWriteKey = "UserDefaults.write";

// Does nothing when no standard instance has been made, so a flush before first use creates
// nothing.
void flushStandard() {
    UserDefaults* instance;
    {
        std::lock_guard lock(standardMutex());
        instance = standardInstance().get();
    }
    if (instance) instance->synchronize();
}

} // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (!instance) instance.reset(new UserDefaults());
    return *instance;
}

void UserDefaults::resetStandardForTesting() {
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (!instance) return;
    // The retiring instance is flushed and its pending main-loop write cancelled before it moves
    // into retiredInstances(). The old object then stops writing, and the next standard() call
    // makes a fresh one.
    instance->synchronize();
    RunLoop::main().cancelPerforms(instance.get());
    retiredInstances().push_back(std::move(instance));
}

void UserDefaults::installFlushHooks() {
    static std::once_flag once;
    // call_once registers the observers and the atexit hook once per process, however many saves
    // are scheduled.
    std::call_once(once, [] {
        auto& center = NotificationCenter::defaultCenter();
        for (std::string_view name : {kWillResignActive, kWillTerminate})
            center.addObserver(&standardMutex(), name, nullptr,
                               [](const Notification&) { flushStandard(); });
        // Registered after the run loop, the notification centre and
        // everything a write uses were first used, so they outlive it.
        std::atexit(flushStandard);
    });
}

fs::path UserDefaults::file() const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return file_;
}

void UserDefaults::loadIfNeeded() const {
    if (loaded_) return;
    // Set before reading so a failed load is not retried; the registered defaults then stand in
    // for the file's values.
    loaded_ = true;
    file_ = Paths::home() / "Preferences.plist";
    auto bytes = readRegularFile(file_, {.mostBytes = SettingsLimits::kMostFileBytes});
    std::string reason;
    if (!bytes) {
        const int code = bytes.error().code;
        // A missing file is normal on a first start: settings start empty and the first save
        // creates the file.
        if (code == ENOENT) return;
        // Too large, or not a file at all: no settings of ours; it is put
        // aside like a damaged one, so that nothing in it is lost.
        if (code != EFBIG && code != EINVAL) {
            // Any other read error, such as permission denied, leaves the file in place, and
            // keepFile_ blocks every save so the file is not overwritten.
            keepFile_ = true;
            logf("Warning: cannot read the preferences: %s; changes will not be saved",
                 bytes.error().description().c_str());
            return;
        }
        reason = bytes.error().description();
    } else {
        auto parsed = PropertyList::parse(*bytes, {.longestString = SettingsLimits::kLongestString,
                                                   .mostEntries = SettingsLimits::kMostEntries});
        if (parsed && parsed->isDictionary()) {
            values_ = std::move(*parsed->dictionary());
            return;
        }
        // A parse error and a root that is not a dictionary both lead to moving the file aside.
        reason =
            parsed ? std::string("its root is not a dictionary") : parsed.error().description();
    }
    const fs::path aside = damagedName(file_);
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error) {
        // If the rename fails, saving is switched off so that the damaged file is not replaced.
        keepFile_ = true;
        logf("Warning: the preferences file %s is damaged (%s) and cannot be moved aside: %s; "
             "changes will not be saved",
             file_.c_str(), reason.c_str(), error.message().c_str());
    } else {
        setAside_ = aside;
        logf("Warning: the preferences file was damaged (%s); it was moved to %s and the "
             "defaults are used",
             reason.c_str(), aside.c_str());
    }
}

std::optional<fs::path> UserDefaults::damagedFileSetAside() const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return setAside_;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults)
        registered_.set(key, value);
}

Value UserDefaults::lookup(std::string_view key) const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Stored values shadow registered defaults. A key found in neither gives an empty Value, which
    // the typed getters turn into 0, false or nullopt.
    if (const Value* value = values_.find(key)) return *value;
    if (const Value* value = registered_.find(key)) return *value;
    return Value();
}

Value UserDefaults::objectForKey(std::string_view key) const { return lookup(key); }

int UserDefaults::integerForKey(std::string_view key) const {
    // An absent key, or a value that int32Value() cannot give, reads as 0.
    return lookup(key).int32Value().value_or(0);
}

int64_t UserDefaults::integer64ForKey(std::string_view key) const {
    return lookup(key).int64Value().value_or(0);
}

float UserDefaults::floatForKey(std::string_view key) const {
    return lookup(key).floatValue().value_or(0.0f);
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return lookup(key).doubleValue().value_or(0.0);
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return lookup(key).boolValue().value_or(false);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    return lookup(key).stringValue();
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
    Value value = lookup(key);
    if (const Data* data = value.data()) return *data;
    return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    Value value = lookup(key);
    if (const Array* array = value.array()) return *array;
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    Value value = lookup(key);
    if (const Dictionary* dictionary = value.dictionary()) return *dictionary;
    return std::nullopt;
}

bool UserDefaults::setObject(Value value, std::string_view key) {
    if (value.isNull()) return removeObjectForKey(key);
    // Refused before it is stored, so that one bad value cannot make every
    // later write fail.
    auto text = PropertyList::write(value);
    if (!text) {
        logf("error: cannot store the setting \"%.*s\": %s", static_cast<int>(key.size()),
             key.data(), text.error().description().c_str());
        return false;
    }
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // A value the settings already hold, written the same way, leaves the
    // file as it is: a start that stores back what it read costs no write.
    if (const Value* held = values_.find(key)) {
        if (auto heldText = PropertyList::write(*held); heldText && *heldText == *text)
            return !keepFile_;
    }
    values_.set(std::string(key), std::move(value));
    dirty_ = true;
    scheduleSave();
    return !keepFile_;
}

bool UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Removing an absent key neither dirties the settings nor schedules a write.
    if (values_.remove(key)) {
        dirty_ = true;
        scheduleSave();
    }
    return !keepFile_;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // The pending delayed write is cancelled, since this call writes now.
    if (scheduled_) {
        RunLoop::main().cancelPerform(this, kScheduledWriteKey);
        scheduled_ = false;
    }
    // When nothing has changed, this succeeds without touching the file.
    return !dirty_ || save();
}

int UserDefaults::writeCount() const {
    std::lock_guard lock(mutex_);
    return writeCount_;
}

// Called with mutex_ held.
void UserDefaults::scheduleSave() {
    // Only one write is scheduled at a time; later changes join it because save() writes all of
    // values_.
    if (keepFile_ || scheduled_) return;
    installFlushHooks();
    RunLoop& loop = RunLoop::main();
    double delay = 0;
    // Clamped, because a test may swap the loop's clock for one that
    // started elsewhere.
    if (everWritten_)
        delay = std::clamp(lastWrite_ + kWriteInterval - loop.now(), 0.0, kWriteInterval);
    scheduled_ = true;
    // The closure captures this; resetStandardForTesting cancels it before retiring the instance.
    loop.performAfterDelay(this, kScheduledWriteKey, delay, [this] { writeScheduled(); });
}

void UserDefaults::writeScheduled() {
    std::lock_guard lock(mutex_);
    // Returns when synchronize() has already taken over the pending write.
    if (!scheduled_) return;
    scheduled_ = false;
    if (dirty_) save();
}

bool UserDefaults::save() {
    if (keepFile_) return false;
    auto text = PropertyList::write(Value(values_));
    if (!text) {
        logf("error: cannot write the preferences: %s", text.error().description().c_str());
        return false;
    }
    std::error_code ignored;
    // Creates the file's folder on the first save; a failure here shows up in writeAtomically.
    fs::create_directories(file_.parent_path(), ignored);
    if (auto error = FileIO::writeAtomically(file_, *text)) {
        logf("error: cannot write the preferences: %s", error->description().c_str());
        return false;
    }
    // dirty_ stays true on any failure, so a later synchronize or change retries the whole write.
    dirty_ = false;
    everWritten_ = true;
    // Timed by the main loop's clock, the same clock scheduleSave compares against.
    lastWrite_ = RunLoop::main().now();
    ++writeCount_;
    return true;
}

} // namespace sys
