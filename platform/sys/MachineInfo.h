#pragma once

// What the running machine says about itself: the operating system's name
// and version and, where the firmware tells it, the computer's model. Read
// from files below a root folder, so that tests can hand in their own.

#include <filesystem>
#include <string>

namespace sys {

struct MachineInfo {
    // The distribution's name and version ("Debian GNU/Linux 12 (bookworm)")
    // from its os-release file, else the kernel's name and release.
    std::string system;
    // The firmware's product name ("ThinkPad X1 Carbon Gen 9"), else the
    // processor architecture the kernel reports ("x86_64"): never a guess.
    std::string model;

    // Reads the facts below root ("/" for this machine).
    [[nodiscard]] static MachineInfo read(const std::filesystem::path& root);
    // This machine's facts, read once.
    [[nodiscard]] static const MachineInfo& current();
};

} // namespace sys
