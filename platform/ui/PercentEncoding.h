#pragma once

// Text for a URL: RFC 3986 unreserved characters (and those asked for)
// stay, every other byte is written as %XX, so that no text can add
// fields or arguments of its own.

#include <string>
#include <string_view>

namespace ui {

[[nodiscard]] std::string percentEncode(std::string_view text, std::string_view alsoKept = {});

} // namespace ui
