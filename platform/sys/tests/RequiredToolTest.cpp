/*
 * Tests PENTIMO_REQUIRE_TEST_TOOL and `testToolsRequired`, which read the
 * PENTIMO_REQUIRE_TEST_TOOLS environment variable. ScopedEnvironment sets that variable for one
 * scope. The macro is called from helper functions, so `EXPECT_FATAL_FAILURE` can check the fatal
 * failure of a single call.
 */
#include "platform/sys/testing/RequiredTool.h"
#include "platform/sys/testing/ScopedEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using sys::testing::ScopedEnvironment;

void needsAToolNoMachineHas() { PENTIMO_REQUIRE_TEST_TOOL(false, "a tool no machine has"); }

// A global, so the helper can report that it got past the macro; each test that reads it resets it
// first.
bool reachedPastTheCheck = false;
void needsAToolThatIsThere() {
    PENTIMO_REQUIRE_TEST_TOOL(true, "a tool every machine has");
    reachedPastTheCheck = true;
}

// Where the run must prove everything, a missing tool fails the test that
// needs it instead of skipping it.
TEST(RequiredTool, AMissingToolFailsWhereEveryToolIsRequired) {
    ScopedEnvironment required("PENTIMO_REQUIRE_TEST_TOOLS", "1");
    EXPECT_TRUE(sys::testing::testToolsRequired());
    EXPECT_FATAL_FAILURE(needsAToolNoMachineHas(), "a tool no machine has");
}

TEST(RequiredTool, AToolThatIsThereLetsTheTestGoOn) {
    ScopedEnvironment required("PENTIMO_REQUIRE_TEST_TOOLS", "1");
    reachedPastTheCheck = false;
    needsAToolThatIsThere();
    EXPECT_TRUE(reachedPastTheCheck);
}

TEST(RequiredTool, OnlyASetNonZeroValueRequiresTheTools) {
    const struct {
        const char* value;
        bool required;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnvironment value("PENTIMO_REQUIRE_TEST_TOOLS", c.value);
        EXPECT_EQ(sys::testing::testToolsRequired(), c.required);
    }
}

} // namespace
