#pragma once

#include "platform/sys/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sys {

// A set of objects that counts how often each was added. Members are told
// apart by isEqual() and hash(), so two equal colours count as one member
// with a count of two. The first object added stands for its equals.
// Members are listed in the order they were first added.
class CountedSet : public Object {
public:
    CountedSet() = default;

    [[nodiscard]] std::string className() const override { return "CountedSet"; }
    // A shallow copy: the same members with the same counts.
    [[nodiscard]] std::shared_ptr<Object> copy() const override;

    // Null is ignored.
    void add(std::shared_ptr<Object> object);
    // Lowers the count of the member equal to object; at zero it leaves the set.
    void remove(const Object& object);
    void removeAll();

    // 0 when no member equals object.
    [[nodiscard]] std::size_t countFor(const Object& object) const;
    [[nodiscard]] bool contains(const Object& object) const { return countFor(object) > 0; }
    [[nodiscard]] std::vector<std::shared_ptr<Object>> allObjects() const;
    // The number of distinct members.
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::shared_ptr<Object> object;
        std::size_t count = 0;
    };

    // Index into entries_ of the member equal to object, if any.
    [[nodiscard]] std::ptrdiff_t indexOf(const Object& object) const;
    void reindex();

    std::vector<Entry> entries_;
    std::unordered_multimap<std::size_t, std::size_t> byHash_;
};

} // namespace sys
