#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace sys {

// Root of the system's reference-counted classes. Instances are owned
// through std::shared_ptr; a subclass that has value semantics overrides
// isEqual() and hash() together, and copy() when it can be duplicated.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // The name the class is known by, also in stored files.
    [[nodiscard]] virtual std::string className() const { return "Object"; }

    // Identity by default.
    [[nodiscard]] virtual bool isEqual(const Object& other) const { return this == &other; }

    // Must agree with isEqual(): equal objects have equal hashes.
    [[nodiscard]] virtual std::size_t hash() const;

    // A short human-readable text, "<ClassName: 0x…>" by default.
    [[nodiscard]] virtual std::string description() const;

    // An independent copy, or nullptr when the class cannot be copied.
    [[nodiscard]] virtual std::shared_ptr<Object> copy() const { return nullptr; }

protected:
    Object() = default;
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }
};

// Equality of two possibly-null references: both null, or both set and isEqual.
[[nodiscard]] bool isEqual(const std::shared_ptr<const Object>& a,
                           const std::shared_ptr<const Object>& b);

} // namespace sys
