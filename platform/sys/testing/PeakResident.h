#pragma once

// The peak resident size of the test process, for a test that proves a
// large input is never held whole: the growth of the peak over a stretch of
// work, however short-lived the allocation that made it.

#include <fstream>
#include <string>

namespace sys::testing {

// The peak resident size in bytes (negative where the system keeps no such
// figure); `restart` counts it again from the resident size of the moment.
inline double peakResidentBytes(bool restart = false) {
    if (restart) {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        if (!clear) return -1;
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) * 1024;
    return -1;
}

} // namespace sys::testing
