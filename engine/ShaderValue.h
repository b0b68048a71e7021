#pragma once

// A boxed number as the bytes of a uniform value: floats and doubles as one
// 32-bit float, points and sizes as two, rectangles as four; 32-bit and
// 64-bit signed integers and booleans as one 32-bit integer (64-bit values
// truncated). Nothing for any other kind.

#include "platform/sys/Value.h"

#include <optional>

[[nodiscard]] std::optional<sys::Data> shaderValue(const sys::Value& number);
