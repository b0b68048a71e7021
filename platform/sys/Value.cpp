/*
 * Implements the insertion-ordered Dictionary and the queries of Value. Every Dictionary lookup
 * goes through positionOf, which either scans the entry vector or consults a hash index of
 * positions. That index exists only once the dictionary has kIndexedFrom or more entries. set
 * keeps the index current when it appends, and remove rebuilds it. Value's accessors visit its
 * variant: bools and numbers convert through convertNumber, with reals becoming integers through
 * the saturating realToInteger. Equality compares numbers by value across kinds, objects through
 * isEqual, and everything else by variant equality.
 */
#include "platform/sys/Value.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace sys {

std::size_t Dictionary::size() const { return entries_.size(); }
bool Dictionary::empty() const { return entries_.empty(); }
Dictionary::const_iterator Dictionary::begin() const { return entries_.begin(); }
Dictionary::const_iterator Dictionary::end() const { return entries_.end(); }

// Dictionary

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    // Going through set means a repeated key keeps its first position but takes the last value:
    // {{"a",1},{"b",2},{"a",3}} yields a=3, b=2 in the order a, b.
    for (const auto& entry : entries)
        set(entry.first, entry.second);
}

// Most dictionaries are small (a point, a node, a colour): they are searched
// in order, which costs less than hashing, and their keys are never copied to
// be looked up. Only a larger one keeps an index of its keys.
namespace {
// The index is built when the 17th distinct key is added. It is dropped again when removals bring
// the count back to 16, so the index is empty exactly when there are fewer than 17 entries.
constexpr std::size_t kIndexedFrom = 17;

// Where the key's entry is, or the number of entries when it has none. The
// index is empty while the dictionary is small.
template <typename Entries, typename Index>
std::size_t positionOf(const Entries& entries, const Index& index, std::string_view key) {
    // Comparing a std::string with a string_view allocates nothing, which is why small
    // dictionaries never copy the key.
    if (index.empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key) return i;
        return entries.size();
    }
    // The map uses the default hash, which has no heterogeneous lookup, so an indexed search
    // builds a temporary std::string from the key.
    auto found = index.find(std::string(key));
    return found == index.end() ? entries.size() : found->second;
}
} // namespace

const Value* Dictionary::find(std::string_view key) const {
    // The pointer returned points into entries_, so a later set that appends, or any remove, can
    // invalidate it.
    const std::size_t at = positionOf(entries_, index_, key);
    return at == entries_.size() ? nullptr : &entries_[at].second;
}

Value* Dictionary::find(std::string_view key) {
    const std::size_t at = positionOf(entries_, index_, key);
    return at == entries_.size() ? nullptr : &entries_[at].second;
}

Value Dictionary::get(std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : Value();
}

void Dictionary::set(std::string key, Value value) {
    // Replacing an existing value leaves its position, and therefore the index, unchanged.
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    // The new entry sits at size()-1. On reaching 17 entries, reindex records all 17 positions at
    // once rather than only the new one.
    if (!index_.empty())
        index_.emplace(entries_.back().first, entries_.size() - 1);
    else if (entries_.size() >= kIndexedFrom)
        reindex();
}

bool Dictionary::remove(std::string_view key) {
    const std::size_t at = positionOf(entries_, index_, key);
    if (at == entries_.size()) return false;
    // Erasing shifts every later entry down by one, which makes all stored positions after it
    // stale. That is why the whole index is rebuilt, at linear cost; reindex also empties it when
    // 16 or fewer entries remain.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    if (!index_.empty()) reindex();
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_)
        result.push_back(entry.first);
    return result;
}

bool Dictionary::operator==(const Dictionary& other) const {
    // Keys are unique within each dictionary, so equal sizes plus every own key found with an
    // equal value means the key sets are the same.
    if (size() != other.size()) return false;
    for (const auto& [key, value] : entries_) {
        const Value* theirs = other.find(key);
        if (!theirs || !(*theirs == value)) return false;
    }
    return true;
}

void Dictionary::reindex() {
    index_.clear();
    if (entries_.size() < kIndexedFrom) return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(entries_[i].first, i);
}

// Value

namespace {

template <typename T>
constexpr bool isIntegerAlternative = std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                                      std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>;

template <typename T>
constexpr bool isRealAlternative = std::is_same_v<T, float> || std::is_same_v<T, double>;

// Truncates toward zero and saturates, so that no real gives undefined behaviour.
template <typename Int> Int realToInteger(double value) {
    if (std::isnan(value)) return 0;
    // For a signed Int this is -2^(bits-1). For an unsigned Int it is 0, so any negative real,
    // including -0.5, answers 0.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // The first value that no longer fits: 2^(bits-1) when signed, 2^bits
    // when unsigned, both exact in a double.
    constexpr double limit =
        std::is_signed_v<Int> ? -low
                              : 2.0 * static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1);
    // Infinities saturate too: with int32_t, -inf and -3e9 give the minimum, and +inf and 3e9 give
    // 2147483647. The limit is built as 2*(max/2+1) because max+1 itself would overflow the
    // unsigned type.
    if (value <= low) return std::numeric_limits<Int>::min();
    if (value >= limit) return std::numeric_limits<Int>::max();
    // Within range, the cast truncates toward zero: 2147483647.9 gives 2147483647 and -2.7 gives
    // -2.
    return static_cast<Int>(value);
}

template <typename Target, typename Storage>
std::optional<Target> convertNumber(const Storage& storage) {
    // A bool becomes 0 or 1. An integer kind casts directly, modulo 2^n, so int64 -1 becomes
    // 4294967295 as uint32. A real goes to a floating target by cast, and to an integer target by
    // saturation. Strings, containers, geometry, dates, objects and null answer nothing.
    return std::visit(
        [](const auto& held) -> std::optional<Target> {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, bool>) {
                return static_cast<Target>(held ? 1 : 0);
            } else if constexpr (isIntegerAlternative<Held>) {
                return static_cast<Target>(held);
            } else if constexpr (isRealAlternative<Held>) {
                if constexpr (std::is_floating_point_v<Target>)
                    return static_cast<Target>(held);
                else
                    return realToInteger<Target>(static_cast<double>(held));
            } else {
                return std::nullopt;
            }
        },
        storage);
}

// Compares two numbers held in any of the number alternatives by value.
template <typename A, typename B> bool numbersEqual(A a, B b) {
    if constexpr (isIntegerAlternative<A> && isIntegerAlternative<B>) {
        // std::cmp_equal compares mixed signedness by true value, so int32 -1 and uint64
        // 18446744073709551615 are unequal, whereas plain == would convert and call them equal.
        return std::cmp_equal(a, b);
    } else {
        // long double holds every 64-bit integer exactly on this platform.
        return static_cast<long double>(a) == static_cast<long double>(b);
    }
}

} // namespace

Value::Type Value::type() const {
    return std::visit(
        [](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
                return Type::Null;
            else if constexpr (std::is_same_v<Held, bool>)
                return Type::Bool;
            else if constexpr (isIntegerAlternative<Held> || isRealAlternative<Held>)
                return Type::Number;
            else if constexpr (std::is_same_v<Held, std::string>)
                return Type::String;
            else if constexpr (std::is_same_v<Held, Data>)
                return Type::Data;
            else if constexpr (std::is_same_v<Held, Array>)
                return Type::Array;
            else if constexpr (std::is_same_v<Held, Dictionary>)
                return Type::Dictionary;
            else if constexpr (std::is_same_v<Held, Point>)
                return Type::Point;
            else if constexpr (std::is_same_v<Held, Size>)
                return Type::Size;
            else if constexpr (std::is_same_v<Held, Rect>)
                return Type::Rect;
            else if constexpr (std::is_same_v<Held, Transform>)
                return Type::Transform;
            else if constexpr (std::is_same_v<Held, Date>)
                return Type::Date;
            else
                return Type::Object;
        },
        storage_);
}

std::optional<Value::NumberKind> Value::numberKind() const {
    return std::visit(
        [](const auto& held) -> std::optional<NumberKind> {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, int32_t>)
                return NumberKind::Int32;
            else if constexpr (std::is_same_v<Held, int64_t>)
                return NumberKind::Int64;
            else if constexpr (std::is_same_v<Held, uint32_t>)
                return NumberKind::UInt32;
            else if constexpr (std::is_same_v<Held, uint64_t>)
                return NumberKind::UInt64;
            else if constexpr (std::is_same_v<Held, float>)
                return NumberKind::Float;
            else if constexpr (std::is_same_v<Held, double>)
                return NumberKind::Double;
            else
                return std::nullopt;
        },
        storage_);
}

bool Value::isInteger() const {
    auto kind = numberKind();
    // A non-number answers no kind and so is neither integer nor real.
    return kind && *kind != NumberKind::Float && *kind != NumberKind::Double;
}

bool Value::isReal() const {
    auto kind = numberKind();
    return kind && (*kind == NumberKind::Float || *kind == NumberKind::Double);
}

std::optional<bool> Value::boolValue() const {
    // A held bool answers directly. A number goes through doubleValue, so -0.0 is false and NaN,
    // being unequal to zero, is true.
    if (const bool* held = std::get_if<bool>(&storage_)) return *held;
    auto number = doubleValue();
    if (!number) return std::nullopt;
    return *number != 0.0;
}

std::optional<int32_t> Value::int32Value() const { return convertNumber<int32_t>(storage_); }
std::optional<int64_t> Value::int64Value() const { return convertNumber<int64_t>(storage_); }
std::optional<uint32_t> Value::uint32Value() const { return convertNumber<uint32_t>(storage_); }
std::optional<uint64_t> Value::uint64Value() const { return convertNumber<uint64_t>(storage_); }
std::optional<float> Value::floatValue() const { return convertNumber<float>(storage_); }
std::optional<double> Value::doubleValue() const { return convertNumber<double>(storage_); }

namespace {
template <typename T, typename Storage> std::optional<T> held(const Storage& storage) {
    // Only the exact alternative answers; no conversion is made, so a Value holding a Rect gives
    // nothing from pointValue.
    if (const T* value = std::get_if<T>(&storage)) return *value;
    return std::nullopt;
}
} // namespace

std::optional<std::string> Value::stringValue() const { return held<std::string>(storage_); }
std::optional<Point> Value::pointValue() const { return held<Point>(storage_); }
std::optional<Size> Value::sizeValue() const { return held<Size>(storage_); }
std::optional<Rect> Value::rectValue() const { return held<Rect>(storage_); }
std::optional<Transform> Value::transformValue() const { return held<Transform>(storage_); }
std::optional<Date> Value::dateValue() const { return held<Date>(storage_); }

std::shared_ptr<Object> Value::object() const {
    if (const auto* held = std::get_if<std::shared_ptr<Object>>(&storage_)) return *held;
    return nullptr;
}

bool Value::operator==(const Value& other) const {
    // Numbers are handled first because different kinds live in different variant alternatives:
    // int32 1 and double 1.0 compare equal here. A bool is not a Number, so it never reaches this
    // branch.
    if (isNumber() && other.isNumber()) {
        return std::visit(
            [](const auto& a, const auto& b) {
                using A = std::decay_t<decltype(a)>;
                using B = std::decay_t<decltype(b)>;
                // std::visit instantiates the lambda for every pair of alternatives, so the
                // non-number branch exists only so that those pairs compile.
                if constexpr ((isIntegerAlternative<A> || isRealAlternative<A>)&&(
                                  isIntegerAlternative<B> || isRealAlternative<B>))
                    return numbersEqual(a, b);
                else
                    return false;
            },
            storage_, other.storage_);
    }
    if (storage_.index() != other.storage_.index()) return false;
    if (const auto* mine = std::get_if<std::shared_ptr<Object>>(&storage_)) {
        // Objects compare with isEqual rather than by pointer identity, and both sides are known
        // to hold an object because their indices matched.
        return isEqual(*mine, *std::get_if<std::shared_ptr<Object>>(&other.storage_));
    }
    // Variant equality compares arrays and dictionaries element by element with Value's own ==, so
    // numbers nested in containers also compare by value.
    return storage_ == other.storage_;
}

const char* typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return "bool";
    case Value::Type::Number:
        return "number";
    case Value::Type::String:
        return "string";
    case Value::Type::Data:
        return "data";
    case Value::Type::Array:
        return "array";
    case Value::Type::Dictionary:
        return "dictionary";
    case Value::Type::Point:
        return "point";
    case Value::Type::Size:
        return "size";
    case Value::Type::Rect:
        return "rect";
    case Value::Type::Transform:
        return "transform";
    case Value::Type::Date:
        return "date";
    case Value::Type::Object:
        return "object";
    }
    // Reached only for a Type outside the listed enumerators, such as one cast from an arbitrary
    // integer.
    return "unknown";
}

} // namespace sys
