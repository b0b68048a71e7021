#pragma once

// The environment a test hands to a copy of its own executable that it
// starts to run one test: everything but GoogleTest's shard selection, which
// would otherwise make the child run nothing when the chosen test falls in
// another shard than the parent's.

#include <unistd.h> // environ

#include <cstring>
#include <string>
#include <vector>

namespace sys::testing {

inline std::vector<std::string> childEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        bool shard = false;
        for (const char* name :
             {"GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX=", "GTEST_SHARD_STATUS_FILE="})
            shard = shard || std::strncmp(*entry, name, std::strlen(name)) == 0;
        if (!shard) entries.emplace_back(*entry);
    }
    return entries;
}

} // namespace sys::testing
