#pragma once

// Uniform values of the effect graph: lists of numbers that remember
// whether they were written as integers. A node hands out its lists as
// shared objects, so an adjustment that changes one in place changes what
// the node draws with.

#include "platform/sys/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using EffectNumberList = std::vector<sys::Value>;
using EffectNumbers = std::shared_ptr<EffectNumberList>;
// Per-stream value lists, keyed by the stream number in decimal ("%d").
using EffectStreamNumbers = std::map<std::string, EffectNumbers>;

// A 32-bit or 64-bit integer, or a boolean: the kinds a table writes
// without a fractional part or exponent.
[[nodiscard]] bool isIntegerValue(const sys::Value& number);

// A new shared list holding copies of the numbers of a table list; entries
// that are not numbers or booleans are left out.
[[nodiscard]] EffectNumbers effectNumbersFromArray(const sys::Array& array);

// The stream key of per-stream values.
[[nodiscard]] std::string effectStreamKey(int64_t stream);
