#pragma once

#include "platform/sys/Notification.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace sys {

// Delivers notifications to the observers registered for their name.
// Delivery is synchronous, on the posting thread, in registration order.
// Handlers run with no lock held, so they may post, add and remove observers;
// an observer removed during a delivery is not called by it afterwards, and
// one added during a delivery first hears the next post. Posting, adding and
// removing are safe from any thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // Keeps one observation alive; destroying or resetting it removes it.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation() { reset(); }

        void reset();
        [[nodiscard]] bool isActive() const;

    private:
        friend class NotificationCenter;
        struct Entry;
        struct Registry;
        Observation(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry)
            : registry_(std::move(registry)), entry_(std::move(entry)) {}

        std::weak_ptr<Registry> registry_;
        std::shared_ptr<Entry> entry_;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre, created on first use and never destroyed.
    static NotificationCenter& defaultCenter();

    // Calls handler for every notification called name whose sender is
    // object, or from any sender when object is nullptr. The registration
    // lasts until removeObserver(observer).
    void addObserver(const void* observer, std::string_view name, const void* object,
                     Handler handler);
    // The same, owned by the returned token instead of an observer identity.
    [[nodiscard]] Observation observe(std::string_view name, const void* object, Handler handler);
    // Removes every registration made for observer.
    void removeObserver(const void* observer);

    void post(const Notification& notification);
    void post(std::string_view name, const void* sender, Dictionary userInfo = {});
    // Posts with the object as sender identity and as the readable object.
    template <typename T>
    requires std::derived_from<T, Object>
    void post(std::string_view name, const std::shared_ptr<T>& object, Dictionary userInfo = {}) {
        post(Notification(std::string(name), object.get(), std::move(userInfo), Value(object)));
    }

private:
    std::shared_ptr<Observation::Entry> add(const void* observer, std::string_view name,
                                            const void* object, Handler handler);

    std::shared_ptr<Observation::Registry> registry_;
};

} // namespace sys
