/*
 * Keeps members as (object, count) entries in a vector, in first-add order, and maps each hash to
 * a vector index for lookup. Every lookup goes through indexOf, which narrows by hash and confirms
 * with isEqual, so colliding hashes still work. Removing a member shifts later indices, so the
 * hash index is rebuilt afterwards.
 */
#include "platform/sys/CountedSet.h"

namespace sys {

std::shared_ptr<Object> CountedSet::copy() const {
    auto result = std::make_shared<CountedSet>();
    result->entries_ = entries_;
    result->byHash_ = byHash_;
    return result;
}

// equal_range yields every entry sharing the hash; isEqual decides which one, if any, matches.
std::ptrdiff_t CountedSet::indexOf(const Object& object) const {
    auto [first, last] = byHash_.equal_range(object.hash());
    for (auto it = first; it != last; ++it) {
        if (entries_[it->second].object->isEqual(object))
            return static_cast<std::ptrdiff_t>(it->second);
    }
    return -1;
}

void CountedSet::add(std::shared_ptr<Object> object) {
    if (!object) return;
    const std::ptrdiff_t index = indexOf(*object);
    if (index >= 0) {
        ++entries_[static_cast<std::size_t>(index)].count;
        return;
    }
    // The index is recorded before push_back, so it equals the new entry's position.
    byHash_.emplace(object->hash(), entries_.size());
    entries_.push_back({std::move(object), 1});
}

void CountedSet::remove(const Object& object) {
    const std::ptrdiff_t index = indexOf(object);
    if (index < 0) return;
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (--entry.count > 0) return;
    // Erasing moves every later entry down one place, so reindex rebuilds all positions: removing
    // index 1 of 3 turns the old index 2 into 1.
    entries_.erase(entries_.begin() + index);
    reindex();
}

void CountedSet::removeAll() {
    entries_.clear();
    byHash_.clear();
}

std::size_t CountedSet::countFor(const Object& object) const {
    const std::ptrdiff_t index = indexOf(object);
    return index < 0 ? 0 : entries_[static_cast<std::size_t>(index)].count;
}

std::vector<std::shared_ptr<Object>> CountedSet::allObjects() const {
    std::vector<std::shared_ptr<Object>> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_)
        result.push_back(entry.object);
    return result;
}

void CountedSet::reindex() {
    byHash_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        byHash_.emplace(entries_[i].object->hash(), i);
}

} // namespace sys
