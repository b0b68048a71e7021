/*
 * Generic list helpers that always build a new vector and leave the input unchanged. map and
 * filter apply a function to each element. The two array-by functions compare and copy through
 * array_additions, whose overloads use == and plain copies for ordinary types but isEqual and
 * copy() for shared pointers to sys::Object types.
 */
#pragma once

// List operations over std::vector.

#include "platform/sys/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// The result's element type is whatever the function returns for a const element, so it can differ
// from T.
template <typename T, typename F> [[nodiscard]] auto map(const std::vector<T>& list, F&& function) {
    std::vector<std::invoke_result_t<F&, const T&>> results;
    results.reserve(list.size());
    for (const T& element : list)
        results.push_back(function(element));
    return results;
}

template <typename T, typename F>
[[nodiscard]] std::vector<T> filter(const std::vector<T>& list, F&& keep) {
    std::vector<T> kept;
    for (const T& element : list)
        if (keep(element)) kept.push_back(element);
    return kept;
}

namespace array_additions {

// The plain overload; the constrained one below wins for shared pointers to sys::Object types, so
// those are not compared by pointer.
template <typename T> bool sameElement(const T& a, const T& b) { return a == b; }

// Objects compare by isEqual, not by identity.
template <typename T>
requires std::derived_from<T, sys::Object>
bool sameElement(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return sys::isEqual(a, b);
}

template <typename T> T copyOf(const T& value) { return value; }

template <typename T>
requires std::derived_from<T, sys::Object> std::shared_ptr<T>
copyOf(const std::shared_ptr<T>& object) {
    // A null pointer copies to null, and a copy() answer that is not a T also comes back null
    // through the cast.
    if (!object) return nullptr;
    return std::dynamic_pointer_cast<T>(object->copy());
}

} // namespace array_additions

// Each element left out when it equals the element just before it.
template <typename T>
[[nodiscard]] std::vector<T> arrayByRemovingDuplicateNeighbors(const std::vector<T>& list) {
    std::vector<T> kept;
    for (size_t i = 0; i < list.size(); ++i)
        if (i == 0 || !array_additions::sameElement(list[i], list[i - 1])) kept.push_back(list[i]);
    return kept;
}

// `times` copies, each made by copying the object.
template <typename T>
[[nodiscard]] std::vector<T> arrayByReplicating(const T& object, size_t times) {
    std::vector<T> copies;
    copies.reserve(times);
    for (size_t i = 0; i < times; ++i)
        copies.push_back(array_additions::copyOf(object));
    return copies;
}
