/*
 * Gives test failure messages a value's JSON text, or its type name in angle brackets when
 * JSON::write yields nothing.
 */
#pragma once

#include "platform/sys/JSON.h"
#include "platform/sys/Value.h"

#include <ostream>

namespace sys {

// Readable values in test failure messages.
inline void PrintTo(const Value& value, std::ostream* out) {
    auto json = JSON::write(value);
    *out << (json ? *json : std::string("<") + typeName(value.type()) + ">");
}

inline void PrintTo(const Dictionary& dictionary, std::ostream* out) {
    PrintTo(Value(dictionary), out);
}

} // namespace sys
