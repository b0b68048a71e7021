#pragma once

// What a painting's files may hold, and the one checked way they are read.
// No painting this program writes comes near these limits; a file past them
// is damaged or made to hurt, and is refused before the work it would cost.

#include "platform/sys/Error.h"
#include "platform/sys/Value.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace PaintingFileLimits {

// painting.json, whole.
inline constexpr std::size_t kMostRootBytes = 16u << 20;
// One string or key inside it (a name, a line of inline data).
inline constexpr std::size_t kLongestString = 64u << 10;
// Distinct members of one counted set (the brushes and colours used).
inline constexpr std::size_t kMostCountedSetEntries = 10000;
// Entries of one JSON array or object: a counted set, stored as members and
// counts in turn, is the largest container a painting holds.
inline constexpr std::size_t kMostContainerEntries = 2 * kMostCountedSetEntries;
// The flattened image: far above a 4096 x 4096 PNG.
inline constexpr std::size_t kMostPictureBytes = 256u << 20;
// The thumbnail, a few hundred pixels a side: far above any PNG of it.
inline constexpr std::size_t kMostThumbnailBytes = 4u << 20;
// history.json, a journal that reaches a folder from elsewhere (a packed
// painting): read whole, or not at all.
inline constexpr std::size_t kMostHistoryBytes = 4u << 20;
// Records taken from the history: each becomes a replay step and an object
// in memory, however few bytes it holds.
inline constexpr std::size_t kMostHistoryRecords = 50000;

// A painting's file: a regular file that is not a link, at most mostBytes.
// A FIFO, socket or device is refused at once, without waiting on it.
[[nodiscard]] sys::Expected<std::string> readFile(const std::filesystem::path& file,
                                                  std::size_t mostBytes);

// painting.json's text parsed under the limits above.
[[nodiscard]] sys::Expected<sys::Value> parseRoot(std::string_view text);

// Whether folder is a folder itself, not a link to one: the only kind a
// listing may write a cached file into.
[[nodiscard]] bool isRealFolder(const std::filesystem::path& folder);

} // namespace PaintingFileLimits
