/*
 * Parses the integer a key starts with. Leading spaces, tabs and newlines are skipped, one sign is
 * allowed, and digits are read until the first non-digit. So " -42abc" gives -42, while "abc" or
 * "+" gives 0.
 */
#include "base/PXItem.h"

#include <climits>

int64_t PXItem::intKey() const {
    if (!key_) return 0;
    const std::string& text = *key_;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Clamped rather than overflowing on a key of many digits.
        if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
