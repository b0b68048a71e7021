#pragma once

// How every developer tool answers its command line: "--help" prints the
// usage on standard output and ends with status 0; an option the tool does
// not know, or arguments that do not fit, print it on standard error and end
// with status 2. No word starting with "-" is ever taken for a path.

#include <cstdio>
#include <string_view>

namespace tools {

inline constexpr int kBadArguments = 2;

[[nodiscard]] inline bool isHelpOption(std::string_view word) {
    return word == "--help" || word == "-h";
}

// A word starting with "-"; "-" alone is not one.
[[nodiscard]] inline bool isOption(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

[[nodiscard]] inline bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isHelpOption(argv[i])) return true;
    return false;
}

// Prints "usage: <usage>"; answers the status to end with.
inline int showUsage(const char* usage, bool asked) {
    std::fprintf(asked ? stdout : stderr, "usage: %s\n", usage);
    return asked ? 0 : kBadArguments;
}

} // namespace tools
