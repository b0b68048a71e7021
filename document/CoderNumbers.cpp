/*
 * Converts a sys::Value into a number, a clamped 32-bit integer or a boolean. Numbers and booleans
 * convert directly. Strings are read with a C-locale strtod for numbers and with a prefix scan for
 * booleans, and coderInteger reaches strings through coderNumber. A value that is neither a
 * number, a boolean nor a string gives nullopt from every function.
 */
#include "document/CoderNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include <locale.h>
#include <stdlib.h>

namespace {

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

double leadingNumber(const std::string& text) {
    // The C locale, so that a decimal point reads the same in every process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l stops at the first character that cannot continue a number, so "12abc" reads 12 and
    // text with no leading number reads 0.
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

std::optional<double> coderNumber(const sys::Value& value) {
    if (value.isNumber() || value.isBool()) return value.doubleValue();
    if (const auto* text = value.string()) return leadingNumber(*text);
    return std::nullopt;
}

std::optional<int32_t> coderInteger(const sys::Value& value) {
    if (value.isInteger()) {
        if (value.numberKind() == sys::Value::NumberKind::UInt64) {
            const uint64_t number = *value.uint64Value();
            // Unsigned values above INT32_MAX saturate instead of wrapping; 3000000000 reads
            // 2147483647.
            return number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
        }
        const int64_t number = *value.int64Value();
        return static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
    }
    const std::optional<double> number = coderNumber(value);
    if (!number) return std::nullopt;
    if (std::isnan(*number)) return 0;
    // Comparing in double before the cast keeps out-of-range values, infinities included, away
    // from the conversion; in range, 3.9 truncates to 3 and -3.9 to -3.
    if (*number >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (*number <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(*number);
}

std::optional<bool> coderBoolean(const sys::Value& value) {
    if (value.isNumber() || value.isBool()) return value.boolValue();
    const auto* text = value.string();
    if (!text) return std::nullopt;
    std::string_view rest = skipBlanks(*text);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == '0')
        rest.remove_prefix(1);
    // Blanks, a sign and zeros alone, as in " -000", read false.
    if (rest.empty()) return false;
    const char c = rest.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}
