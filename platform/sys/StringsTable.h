#pragma once

#include "platform/sys/Error.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace sys {

using StringsTable = std::unordered_map<std::string, std::string>;

// Parses the text of a .strings table ("key" = "value"; entries). A
// malformed table answers an error naming the line.
[[nodiscard]] Expected<StringsTable> parseStringsTable(std::string_view text);

} // namespace sys
