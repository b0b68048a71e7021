#pragma once

#include "platform/sys/Object.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace sys {

class Value;

using Array = std::vector<Value>;
using Data = std::vector<uint8_t>;

// Plain geometry carried by values; the drawing layer has its own richer
// types and converts to and from these.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;
};

// The affine transform [a b 0; c d 0; tx ty 1].
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const Transform&) const = default;
};

// A moment in time as seconds since 2001-01-01 00:00:00 UTC, the epoch of
// property-list dates.
struct Date {
    double secondsSinceReferenceDate = 0;
    bool operator==(const Date&) const = default;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kUnixOffset = 978307200.0;
    [[nodiscard]] static Date fromUnixTime(double seconds) { return {seconds - kUnixOffset}; }
    [[nodiscard]] double unixTime() const { return secondsSinceReferenceDate + kUnixOffset; }
};

// String-keyed dictionary that keeps its keys in insertion order, so that
// what is written out keeps the order the writer chose. Setting an existing
// key replaces its value in place.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    // Defined out of line: Value is still incomplete here, and some standard
    // libraries instantiate the entry type as soon as a body uses it.
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The value under key, or nullptr.
    [[nodiscard]] const Value* find(std::string_view key) const;
    [[nodiscard]] Value* find(std::string_view key);

    // The value under key, or null when missing.
    [[nodiscard]] Value get(std::string_view key) const;

    void set(std::string key, Value value);
    // Answers whether the key was present.
    bool remove(std::string_view key);
    void clear();

    [[nodiscard]] std::vector<std::string> keys() const;
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const;

    // Same keys with equal values; the order of keys does not matter.
    bool operator==(const Dictionary& other) const;

private:
    void reindex();

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// A boxed value: null, bool, a number that remembers its kind, string,
// bytes, array, dictionary, geometry, date or a shared object.
class Value {
public:
    enum class Type {
        Null,
        Bool,
        Number,
        String,
        Data,
        Array,
        Dictionary,
        Point,
        Size,
        Rect,
        Transform,
        Date,
        Object
    };
    enum class NumberKind { Int32, Int64, UInt32, UInt64, Float, Double };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T value) {
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) <= 4)
                storage_ = static_cast<int32_t>(value);
            else
                storage_ = static_cast<int64_t>(value);
        } else {
            if constexpr (sizeof(T) <= 4)
                storage_ = static_cast<uint32_t>(value);
            else
                storage_ = static_cast<uint64_t>(value);
        }
    }
    Value(float value) : storage_(value) {}
    Value(double value) : storage_(value) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(Data value) : storage_(std::move(value)) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(Dictionary value) : storage_(std::move(value)) {}
    Value(Point value) : storage_(value) {}
    Value(Size value) : storage_(value) {}
    Value(Rect value) : storage_(value) {}
    Value(Transform value) : storage_(value) {}
    Value(Date value) : storage_(value) {}
    template <typename T>
    requires std::derived_from<T, Object> Value(std::shared_ptr<T> object) {
        if (object) storage_ = std::shared_ptr<Object>(std::move(object));
    }

    [[nodiscard]] Type type() const;
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }
    [[nodiscard]] bool isBool() const { return type() == Type::Bool; }
    [[nodiscard]] bool isNumber() const { return type() == Type::Number; }
    // Number kinds Int32 … UInt64.
    [[nodiscard]] bool isInteger() const;
    // Number kinds Float and Double.
    [[nodiscard]] bool isReal() const;
    [[nodiscard]] bool isString() const { return type() == Type::String; }
    [[nodiscard]] bool isArray() const { return type() == Type::Array; }
    [[nodiscard]] bool isDictionary() const { return type() == Type::Dictionary; }
    [[nodiscard]] std::optional<NumberKind> numberKind() const;

    // Numbers and bools convert into each other: a bool is 0 or 1, a
    // non-zero number is true. Between integer kinds the conversion is the
    // C++ one (modulo 2^n); a real becomes an integer by truncation toward
    // zero, saturated at the limits of the target, NaN giving 0.
    [[nodiscard]] std::optional<bool> boolValue() const;
    [[nodiscard]] std::optional<int32_t> int32Value() const;
    [[nodiscard]] std::optional<int64_t> int64Value() const;
    [[nodiscard]] std::optional<uint32_t> uint32Value() const;
    [[nodiscard]] std::optional<uint64_t> uint64Value() const;
    [[nodiscard]] std::optional<float> floatValue() const;
    [[nodiscard]] std::optional<double> doubleValue() const;

    [[nodiscard]] std::optional<std::string> stringValue() const;
    [[nodiscard]] std::optional<Point> pointValue() const;
    [[nodiscard]] std::optional<Size> sizeValue() const;
    [[nodiscard]] std::optional<Rect> rectValue() const;
    [[nodiscard]] std::optional<Transform> transformValue() const;
    [[nodiscard]] std::optional<Date> dateValue() const;

    // Containers and bytes by reference, nullptr when the value is another kind.
    [[nodiscard]] const std::string* string() const { return std::get_if<std::string>(&storage_); }
    [[nodiscard]] const Data* data() const { return std::get_if<Data>(&storage_); }
    [[nodiscard]] const Array* array() const { return std::get_if<Array>(&storage_); }
    [[nodiscard]] Array* array() { return std::get_if<Array>(&storage_); }
    [[nodiscard]] const Dictionary* dictionary() const {
        return std::get_if<Dictionary>(&storage_);
    }
    [[nodiscard]] Dictionary* dictionary() { return std::get_if<Dictionary>(&storage_); }

    // The object held, or nullptr (also when the object is of another class).
    [[nodiscard]] std::shared_ptr<Object> object() const;
    template <typename T> [[nodiscard]] std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Equal kinds with equal contents. Numbers compare by numeric value
    // whatever their kinds (1 equals 1.0); a bool never equals a number.
    // Objects compare with isEqual.
    bool operator==(const Value& other) const;

private:
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, uint32_t, uint64_t, float,
                                 double, std::string, Data, Array, Dictionary, Point, Size, Rect,
                                 Transform, Date, std::shared_ptr<Object>>;
    Storage storage_;
};

// Name of a type, for messages ("dictionary", "number", …).
[[nodiscard]] const char* typeName(Value::Type type);

} // namespace sys
