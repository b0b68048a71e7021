/*
 * Supplies identity-based defaults: the hash is taken of the address, the description shows class
 * name and address, and the free isEqual settles null references before asking the object.
 */
#include "platform/sys/Object.h"

#include <cstdio>
#include <functional>

namespace sys {

std::size_t Object::hash() const { return std::hash<const Object*>{}(this); }

std::string Object::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

bool isEqual(const std::shared_ptr<const Object>& a, const std::shared_ptr<const Object>& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->isEqual(*b);
}

} // namespace sys
