#pragma once

// The built-in tables (programs, effect programs, effect projects) are
// stored as JSON in which every "," is written ";" and a separator may stand
// right before a closing bracket or brace. Every reader of such a table
// turns it into plain JSON here.

#include <string>
#include <string_view>

// The text with every ";" byte turned into "," and the separators that stand
// right before a closing bracket or brace dropped.
[[nodiscard]] std::string normalisedTableText(std::string_view text);
