#pragma once

// What the settings file may hold. No settings of ours come near these; a
// file past them is put aside and the defaults are used.

#include <cstddef>

namespace sys::SettingsLimits {

inline constexpr std::size_t kMostFileBytes = 16u << 20;
inline constexpr std::size_t kLongestString = 64u << 10;
inline constexpr std::size_t kMostEntries = 10000;

} // namespace sys::SettingsLimits
