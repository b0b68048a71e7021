#pragma once

// The table of built-in GL programs: one JSON text in which every "," is
// written ";", with a separator allowed before a closing bracket or brace.
// The root maps a program name to its "vertex" and "fragment" source names
// and the "attributes" and "uniforms" its sources declare (which the
// program class reads from the sources instead).

#include "platform/sys/Error.h"

#include <string>
#include <string_view>
#include <vector>

struct ProgramTableEntry {
    std::string name;
    std::string vertex;
    std::string fragment;
    std::vector<std::string> attributes;
    std::vector<std::string> uniforms;
};

// The stored table text.
[[nodiscard]] std::string_view builtInProgramTableText();

// Reads a table text: ";" becomes ",", trailing separators are accepted.
// A text that does not parse, or an entry without string "vertex" and
// "fragment" members, answers an error naming what was wrong.
[[nodiscard]] sys::Expected<std::vector<ProgramTableEntry>>
parseProgramTable(std::string_view text);
