/*
 * Maps class names to factories in one process-wide registry. Registration and lookup hold the
 * mutex, and create copies the factory out under it before calling it.
 */
#include "platform/sys/ClassRegistry.h"

#include "platform/sys/Exception.h"

namespace sys {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(std::string name, Factory factory) {
    std::lock_guard lock(mutex_);
    factories_[std::move(name)] = std::move(factory);
}

bool ClassRegistry::isRegistered(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return factories_.contains(std::string(name));
}

std::shared_ptr<Object> ClassRegistry::create(std::string_view name) const {
    Factory factory;
    {
        std::lock_guard lock(mutex_);
        auto found = factories_.find(std::string(name));
        if (found != factories_.end()) factory = found->second;
    }
    // A name registered with an empty factory also ends here, since the copied function is empty.
    if (!factory) throw Exception("Unknown Class", std::string(name));
    // Called outside the lock: a factory may itself create registered classes.
    return factory();
}

} // namespace sys
