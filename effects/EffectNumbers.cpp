/*
 * Helpers for effect number lists: an integer test, filtered copying of table arrays into a new
 * shared list, and decimal stream keys.
 */
#include "effects/EffectNumbers.h"

bool isIntegerValue(const sys::Value& number) { return number.isInteger() || number.isBool(); }

EffectNumbers effectNumbersFromArray(const sys::Array& array) {
    auto numbers = std::make_shared<EffectNumberList>();
    for (const auto& item : array)
        if (item.isNumber() || item.isBool()) numbers->push_back(item);
    return numbers;
}

std::string effectStreamKey(int64_t stream) { return std::to_string(stream); }
