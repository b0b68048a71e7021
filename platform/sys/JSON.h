#pragma once

#include "platform/sys/Error.h"
#include "platform/sys/Value.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// JSON text to and from Value. Objects keep their key order; integers stay
// integers (Int64, or UInt64 above the signed range) and reals become
// Double; any value may stand at the top level. Numbers are read and
// written the same way whatever the process locale.
class JSON {
public:
    // Deeper nesting than this is refused rather than risking the stack.
    static constexpr int kMaxDepth = 512;

    // What a reader of a file from outside accepts beyond well-formed text:
    // a longer string or key, or a container with more entries, is refused
    // as soon as the parser meets it.
    struct ParseLimits {
        std::size_t longestString = SIZE_MAX;
        // Elements of one array, or members of one object.
        std::size_t mostEntries = SIZE_MAX;
    };

    [[nodiscard]] static Expected<Value> parse(std::string_view text);
    [[nodiscard]] static Expected<Value> parse(std::string_view text, const ParseLimits& limits);

    // Fails for values JSON cannot hold: data, geometry, dates, objects,
    // infinite or NaN reals, strings that are not UTF-8, nesting too deep.
    [[nodiscard]] static Expected<std::string> write(const Value& value, bool pretty = false);

    // The bridge to nlohmann's ordered JSON, under the same rules.
    [[nodiscard]] static Expected<nlohmann::ordered_json> toJSON(const Value& value);
    [[nodiscard]] static Expected<Value> fromJSON(const nlohmann::ordered_json& json);
};

} // namespace sys
