/*
 * Registers a factory under each stored class name, each building a default-constructed object for
 * the reader to fill.
 */
#include "geometry/GeometryCodedClasses.h"

#include "geometry/WDBezierNode.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/sys/ClassRegistry.h"

#include <mutex>

void registerGeometryCodedClasses() {
    // call_once runs the registration once per process; concurrent first callers wait until it has
    // finished.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = sys::ClassRegistry::shared();
        registry.registerClass("WDBezierNode", [] { return std::make_shared<WDBezierNode>(); });
        registry.registerClass("WDPath", [] { return std::make_shared<WDPath>(); });
        registry.registerClass("WDCompoundPath", [] { return std::make_shared<WDCompoundPath>(); });
    });
}
