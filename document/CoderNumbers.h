#pragma once

// How the typed reader turns a member into a number: numbers and booleans
// as they are, strings by their leading number (as text fields are read
// everywhere in stored files), anything else not at all.

#include "platform/sys/Value.h"

#include <cstdint>
#include <optional>

[[nodiscard]] std::optional<double> coderNumber(const sys::Value& value);
// Truncated toward zero and clamped to the 32-bit range; NaN reads 0.
[[nodiscard]] std::optional<int32_t> coderInteger(const sys::Value& value);
// A string is true when it starts (after blanks, a sign and zeros) with
// Y, y, T, t or a digit 1 to 9.
[[nodiscard]] std::optional<bool> coderBoolean(const sys::Value& value);
