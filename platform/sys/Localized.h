#pragma once

#include <string>
#include <string_view>

namespace sys {

// The English text for key in the table Paths::resources()/<table>.strings,
// or key itself when the table or the key is missing. A table is a list of
//     "key" = "value";
// entries with \" \\ \n and \t escapes, and /* */ or // comments. Tables
// are read once and cached; safe to call from any thread.
[[nodiscard]] std::string localized(std::string_view key, std::string_view table = "Localizable");

} // namespace sys
