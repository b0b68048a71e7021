#pragma once

// A test that needs something the build machine may lack (a library built
// in, a program it starts). Without it the test proves nothing: on a
// developer's machine it is skipped, and configure has warned; where the
// run must prove everything (PENTIMO_REQUIRE_TEST_TOOLS=1, as CI sets it) it
// fails instead, so that a passing suite never hides it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace sys::testing {

inline bool testToolsRequired() {
    const char* value = std::getenv("PENTIMO_REQUIRE_TEST_TOOLS");
    return value && std::strcmp(value, "") != 0 && std::strcmp(value, "0") != 0;
}

} // namespace sys::testing

// Ends the test unless `available` holds: a failure where every tool is
// required, a skip elsewhere. `what` names the missing tool.
#define PENTIMO_REQUIRE_TEST_TOOL(available, what)                                                 \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            if (::sys::testing::testToolsRequired())                                               \
                FAIL() << "missing: " << (what) << " (PENTIMO_REQUIRE_TEST_TOOLS is set)";         \
            else                                                                                   \
                GTEST_SKIP() << "missing: " << (what);                                             \
        }                                                                                          \
    } while (false)
