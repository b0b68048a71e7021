#pragma once

// The program's name as the person sees it and its build number, both
// taken from the build's project settings.

#include <string>

class BundleInfo {
public:
    BundleInfo() = delete;
    // The value the information key "CFBundleDisplayName" answers.
    [[nodiscard]] static std::string displayName();
    // The value the information key "CFBundleVersion" answers.
    [[nodiscard]] static std::string version();
    // The web address of the program's store page, set by the build; empty
    // when the build names none.
    [[nodiscard]] static std::string storePage();
};
