#pragma once

// Localised formats hold "%@" where a text goes, as the strings tables
// write them; this fills them in order.

#include <initializer_list>
#include <string>

// The format with each "%@" replaced by the next value; places beyond the
// values stay as they are, values beyond the places are dropped.
inline std::string filledFormat(std::string format, std::initializer_list<std::string> values) {
    size_t from = 0;
    for (const auto& value : values) {
        const auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}
