#pragma once

#include "platform/sys/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Standard base64 with padding. Decoding skips whitespace and answers
// nothing for any other character outside the alphabet or bad padding.
[[nodiscard]] std::string base64Encode(const Data& data);
[[nodiscard]] std::optional<Data> base64Decode(std::string_view text);

} // namespace sys
