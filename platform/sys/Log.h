#pragma once

#include <string_view>

namespace sys {

// Writes one plain line to standard error. Callers add their own prefixes
// ("error:", "Warning:") where the message calls for one.
void log(std::string_view line);

// printf-style variant of log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace sys
