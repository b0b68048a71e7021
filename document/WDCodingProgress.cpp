/*
 * Implements the shared progress counter. Every public call takes the lock, and changes go through
 * updateLocked, which stores the new counts and posts a notification only when the fraction rises
 * above the highest fraction reported so far. A fraction that falls, for instance because the
 * total grew, posts nothing until it climbs past that mark again.
 */
#include "document/WDCodingProgress.h"

#include "platform/sys/NotificationCenter.h"

#include <algorithm>
#include <limits>

namespace {

// Adds in 64 bits and clamps back to the 32-bit range, so INT32_MAX + 1 stays INT32_MAX instead of
// wrapping to a negative number.
int32_t saturatedAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t WDCodingProgress::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

int32_t WDCodingProgress::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

float WDCodingProgress::progressLocked() const {
    // The floor of 100 keeps small totals from jumping ahead. With a total of 40 and 20 completed
    // the fraction is 0.2, not 0.5, and it reaches 1 only once completed reaches 100.
    return static_cast<float>(completed_) / static_cast<float>(std::max(total_, 100));
}

float WDCodingProgress::progress() const {
    std::lock_guard lock(mutex_);
    return progressLocked();
}

bool WDCodingProgress::cancel() const {
    std::lock_guard lock(mutex_);
    return cancel_;
}

void WDCodingProgress::updateLocked(int32_t completed, int32_t total) {
    // Unchanged counts return early, so repeated identical reports cost no division and post
    // nothing.
    if (completed == completed_ && total == total_) return;
    completed_ = completed;
    total_ = total;
    const float now = progressLocked();
    if (now > lastReported_) {
        lastReported_ = now;
        postNotification();
    }
}

void WDCodingProgress::setCompletedOfTotal(int32_t completed, int32_t total) {
    std::lock_guard lock(mutex_);
    updateLocked(completed, total);
}

void WDCodingProgress::setCompleted(int32_t completed) {
    std::lock_guard lock(mutex_);
    updateLocked(completed, total_);
}

void WDCodingProgress::setTotal(int32_t total) {
    std::lock_guard lock(mutex_);
    updateLocked(completed_, total);
}

void WDCodingProgress::addToTotal(int32_t count) {
    std::lock_guard lock(mutex_);
    updateLocked(completed_, saturatedAdd(total_, count));
}

void WDCodingProgress::completeOne() {
    std::lock_guard lock(mutex_);
    updateLocked(saturatedAdd(completed_, 1), total_);
}

void WDCodingProgress::reset() {
    std::lock_guard lock(mutex_);
    completed_ = 0;
    total_ = 0;
    // Clears the reported mark as well, without posting, so the next rise above zero is reported
    // again.
    lastReported_ = 0;
}

void WDCodingProgress::complete() {
    std::lock_guard lock(mutex_);
    updateLocked(std::max(total_, 100), total_);
}

void WDCodingProgress::setCancel(bool cancel) {
    std::lock_guard lock(mutex_);
    cancel_ = cancel;
}

// Posted on the advancing thread while the lock is held, so that observers
// see the reports in rising order.
void WDCodingProgress::postNotification() {
    auto& center = sys::NotificationCenter::defaultCenter();
    if (auto self = std::static_pointer_cast<WDCodingProgress>(weak_from_this().lock()))
        center.post(WDCodingProgressNotification, self);
    else
        center.post(WDCodingProgressNotification, this);
}
