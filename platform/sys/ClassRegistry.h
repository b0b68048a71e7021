#pragma once

#include "platform/sys/Object.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sys {

// The allow-list of classes that may be rebuilt from a name read from a
// file. Subsystems register their stored classes; readers create objects
// only through it, so a file can never name an arbitrary class.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    static ClassRegistry& shared();

    // Registering a name again replaces its factory.
    void registerClass(std::string name, Factory factory);
    [[nodiscard]] bool isRegistered(std::string_view name) const;

    // A new instance of the named class. Raises sys::Exception "Unknown
    // Class" (reason: the name) for a name that was never registered.
    [[nodiscard]] std::shared_ptr<Object> create(std::string_view name) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Factory> factories_;
};

} // namespace sys
