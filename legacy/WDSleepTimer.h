#pragma once

// Keeps the screen awake while at least one owner asks for it: the first
// owner turns the system idle timer off, the last one to leave turns it on
// again. Owners are identities, never dereferenced.

#include <mutex>
#include <set>

class WDSleepTimer {
public:
    static WDSleepTimer& sharedInstance();

    void disableTimer(const void* owner);
    void enableTimer(const void* owner);
    [[nodiscard]] size_t ownerCount() const;

private:
    WDSleepTimer() = default;

    mutable std::mutex lock_;
    std::set<const void*> owners_;
};
