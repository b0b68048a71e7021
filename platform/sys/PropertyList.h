#pragma once

#include "platform/sys/Error.h"
#include "platform/sys/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// XML property lists to and from Value.
//
// Element   Value
// dict      Dictionary (key order kept; a repeated key keeps its last value)
// array     Array
// string    string
// integer   Int64 (UInt64 above the signed range)
// real      Double ("nan", "+infinity", "-infinity" for the special values)
// true      bool
// false     bool
// data      Data, base64
// date      Date, ISO 8601 in UTC to the whole second ("2001-01-01T00:00:00Z")
//
// Null, geometry and objects have no element; writing them fails.
class PropertyList {
public:
    static constexpr int kMaxDepth = 512;

    // What a reader of a file from outside accepts beyond well-formed text:
    // longer strings or keys, or more entries in one array or dictionary,
    // are refused instead of being built.
    struct ParseLimits {
        std::size_t longestString = SIZE_MAX;
        std::size_t mostEntries = SIZE_MAX;
    };

    [[nodiscard]] static Expected<Value> parse(std::string_view xml);
    [[nodiscard]] static Expected<Value> parse(std::string_view xml, const ParseLimits& limits);
    [[nodiscard]] static Expected<std::string> write(const Value& value);
};

} // namespace sys
