/*
 * Keeps observations in a shared registry keyed by notification name, each entry a shared record
 * of observer identity, sender filter, handler and active flag. addObserver and observe both go
 * through add(); observe returns a token that holds the registry weakly, so a token outliving the
 * centre finds nothing to remove. post() copies the matching entries under the lock and calls the
 * handlers after releasing it, checking each entry's active flag just before its call. That check
 * is how a removal during delivery takes effect, and copying first is why additions wait for the
 * next post.
 */
#include "platform/sys/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sys {

struct NotificationCenter::Observation::Entry {
    const void* observer = nullptr;
    std::string name;
    const void* object = nullptr;
    Handler handler;
    // Cleared by every removal path and by the centre's destructor; post() reads it without the
    // lock, hence atomic.
    std::atomic<bool> active{true};
};

// Observations by name, each list in registration order.
struct NotificationCenter::Observation::Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> byName;

    void remove(const std::shared_ptr<Entry>& entry) {
        std::lock_guard lock(mutex);
        entry->active = false;
        auto found = byName.find(entry->name);
        if (found == byName.end()) return;
        // Erases by pointer identity; an emptied list is dropped, so byName holds only names that
        // have observers.
        std::erase(found->second, entry);
        if (found->second.empty()) byName.erase(found);
    }
};

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : registry_(std::move(other.registry_)), entry_(std::move(other.entry_)) {}

NotificationCenter::Observation&
NotificationCenter::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        reset();
        registry_ = std::move(other.registry_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void NotificationCenter::Observation::reset() {
    if (!entry_) return;
    // The registry may already be gone; the flag is cleared either way, so a post that has already
    // copied this entry skips it.
    if (auto registry = registry_.lock()) registry->remove(entry_);
    entry_->active = false;
    entry_.reset();
    registry_.reset();
}

bool NotificationCenter::Observation::isActive() const { return entry_ && entry_->active; }

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Observation::Registry>()) {}

NotificationCenter::~NotificationCenter() {
    // Tokens may outlive the centre; they find the registry gone.
    std::lock_guard lock(registry_->mutex);
    for (auto& [name, entries] : registry_->byName)
        for (auto& entry : entries)
            entry->active = false;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Allocated and never deleted, so no destructor runs for it at exit and it stays usable during
    // static destruction.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

std::shared_ptr<NotificationCenter::Observation::Entry>
NotificationCenter::add(const void* observer, std::string_view name, const void* object,
                        Handler handler) {
    auto entry = std::make_shared<Observation::Entry>();
    entry->observer = observer;
    entry->name = std::string(name);
    entry->object = object;
    entry->handler = std::move(handler);
    std::lock_guard lock(registry_->mutex);
    registry_->byName[entry->name].push_back(entry);
    return entry;
}

void NotificationCenter::addObserver(const void* observer, std::string_view name,
                                     const void* object, Handler handler) {
    add(observer, name, object, std::move(handler));
}

NotificationCenter::Observation NotificationCenter::observe(std::string_view name,
                                                            const void* object, Handler handler) {
    return Observation(registry_, add(nullptr, name, object, std::move(handler)));
}

void NotificationCenter::removeObserver(const void* observer) {
    if (observer == nullptr) return;
    std::lock_guard lock(registry_->mutex);
    for (auto it = registry_->byName.begin(); it != registry_->byName.end();) {
        std::erase_if(it->second, [observer](const std::shared_ptr<Observation::Entry>& entry) {
            if (entry->observer != observer) return false;
            entry->active = false;
            return true;
        });
        // Erasing an emptied name yields the next iterator; otherwise the loop steps on by itself.
        it = it->second.empty() ? registry_->byName.erase(it) : std::next(it);
    }
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observation::Entry>> receivers;
    {
        std::lock_guard lock(registry_->mutex);
        auto found = registry_->byName.find(notification.name());
        if (found == registry_->byName.end()) return;
        for (const auto& entry : found->second)
            if (entry->object == nullptr || entry->object == notification.sender())
                receivers.push_back(entry);
    }
    for (const auto& entry : receivers)
        if (entry->active) entry->handler(notification);
}

void NotificationCenter::post(std::string_view name, const void* sender, Dictionary userInfo) {
    post(Notification(std::string(name), sender, std::move(userInfo)));
}

} // namespace sys
