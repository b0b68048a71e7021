// The main of every test executable. Each run gets its own empty
// PENTIMO_HOME, removed afterwards, so tests never see the user's data
// or each other's.
#include "platform/sys/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pentimo-test-XXXXXX").string();
    const char* home = ::mkdtemp(pattern.data());
    if (home == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    ::setenv("PENTIMO_HOME", home, 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Settings still waiting for their write go now, so that the exit
    // writes nothing into the folder removed below.
    sys::UserDefaults::resetStandardForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
