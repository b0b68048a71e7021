/*
 * Counts distinct owners in a locked set and switches the idle timer only when the set goes from
 * empty to one owner or from one owner to empty.
 */
#include "legacy/WDSleepTimer.h"

#include "platform/ui/Application.h"

WDSleepTimer& WDSleepTimer::sharedInstance() {
    // Created on the first call and never deleted.
    static WDSleepTimer* timer = new WDSleepTimer();
    return *timer;
}

void WDSleepTimer::disableTimer(const void* owner) {
    std::lock_guard guard(lock_);
    const bool first = owners_.empty();
    // A repeated owner is counted once, so a single enableTimer undoes it.
    if (!owners_.insert(owner).second) return;
    if (first) ui::Application::shared().setIdleTimerDisabled(true);
}

void WDSleepTimer::enableTimer(const void* owner) {
    std::lock_guard guard(lock_);
    if (owners_.erase(owner) == 0) return;
    if (owners_.empty()) ui::Application::shared().setIdleTimerDisabled(false);
}

size_t WDSleepTimer::ownerCount() const {
    std::lock_guard guard(lock_);
    return owners_.size();
}
