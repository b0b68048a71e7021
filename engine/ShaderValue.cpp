/*
 * Turns a boxed value into host-order bytes by first switching on its type, then, for plain
 * numbers only, on their number kind; two helpers copy the results.
 */
#include "engine/ShaderValue.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// Copies the values' memory as is, so the bytes follow host byte order.
template <typename T> sys::Data bytesOf(std::initializer_list<T> values) {
    sys::Data data(values.size() * sizeof(T));
    std::memcpy(data.data(), values.begin(), data.size());
    return data;
}

// Narrows each double to float: a rectangle becomes 16 bytes, a point 8.
sys::Data floatBytes(std::initializer_list<double> values) {
    sys::Data data;
    for (double value : values) {
        const float single = static_cast<float>(value);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&single);
        data.insert(data.end(), bytes, bytes + sizeof(float));
    }
    return data;
}

} // namespace

std::optional<sys::Data> shaderValue(const sys::Value& number) {
    switch (number.type()) {
    case sys::Value::Type::Bool:
        // True becomes the int32 1 and false 0.
        return bytesOf<int32_t>({*number.boolValue() ? 1 : 0});
    case sys::Value::Type::Point: {
        const auto point = *number.pointValue();
        return floatBytes({point.x, point.y});
    }
    case sys::Value::Type::Size: {
        const auto size = *number.sizeValue();
        return floatBytes({size.width, size.height});
    }
    case sys::Value::Type::Rect: {
        const auto rect = *number.rectValue();
        return floatBytes({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
    }
    case sys::Value::Type::Number:
        break;
    default:
        return std::nullopt;
    }
    // Reached only for Number; a kind not listed yields nullopt.
    switch (*number.numberKind()) {
    case sys::Value::NumberKind::Float:
    case sys::Value::NumberKind::Double:
        return floatBytes({*number.doubleValue()});
    case sys::Value::NumberKind::Int32:
        return bytesOf<int32_t>({*number.int32Value()});
    case sys::Value::NumberKind::Int64:
        // Out-of-range values wrap: 2^32 + 5 becomes 5.
        return bytesOf<int32_t>({static_cast<int32_t>(*number.int64Value())});
    default:
        return std::nullopt;
    }
}
