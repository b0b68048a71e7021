/*
 * Keeps one process-wide resolver and identifier function behind a mutex; the getters copy a
 * function under the lock and call it after unlocking.
 */
#include "geometry/PathBrushLookup.h"

#include "brush/WDBrush.h"

#include <mutex>

namespace {

struct Lookup {
    std::mutex mutex;
    WDBrushResolver resolver;
    WDBrushIdentifier identifier;
};

Lookup& lookup() {
    // A function-local static is built on first use, and the language makes that initialization
    // thread-safe.
    static Lookup shared;
    return shared;
}

} // namespace

void setPathBrushLookup(WDBrushResolver resolver, WDBrushIdentifier identifier) {
    Lookup& shared = lookup();
    const std::lock_guard lock(shared.mutex);
    shared.resolver = std::move(resolver);
    shared.identifier = std::move(identifier);
}

bool hasPathBrushResolver() {
    Lookup& shared = lookup();
    const std::lock_guard lock(shared.mutex);
    return static_cast<bool>(shared.resolver);
}

std::shared_ptr<WDBrush> pathBrushWithID(const std::optional<std::string>& identifier) {
    WDBrushResolver resolver;
    {
        Lookup& shared = lookup();
        const std::lock_guard lock(shared.mutex);
        // Calling the copy outside the lock lets the resolver itself call these functions without
        // deadlocking on the non-recursive mutex.
        resolver = shared.resolver;
    }
    return resolver ? resolver(identifier) : nullptr;
}

std::optional<std::string> pathBrushIdentifier(const WDBrush& brush) {
    WDBrushIdentifier identifier;
    {
        Lookup& shared = lookup();
        const std::lock_guard lock(shared.mutex);
        identifier = shared.identifier;
    }
    return identifier ? identifier(brush) : std::optional<std::string>(brush.uuid());
}
