#pragma once

// A packed painting (a tar archive of a painting folder) read for what a
// painting uses: painting.json, the side files it names (its layers and
// areas, its thumbnail, its flattened picture) and the files a painting
// folder keeps beside them (the listing's thumbnail.jpg, history.json), each
// within its own limit. Every other entry, and a known one past its limit,
// is passed over unread and left out: an archive carries nothing into the
// library that a painting does not use, and costs no more than the largest
// painting does.

#include "document/WDJSONCoder.h"
#include "platform/sys/Error.h"
#include "platform/sys/InputStream.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace PackedPainting {

// The most entries an archive may hold (a painting holds a few dozen
// files at most); past it the archive is refused at that entry.
inline constexpr std::size_t kMostEntries = 1000;

// The bytes a painting of w x h pixels keeps in its files at most: its
// painting.json, a thumbnail of each kind, its picture, its history and
// every layer and area it can hold, each at the most its limit allows.
[[nodiscard]] std::uint64_t largestPainting(std::uint32_t width, std::uint32_t height);

// The files a painting uses, or nothing with the reason in `error`: the
// stream's or the archive's own error, or one of the library's (domain
// "WDPaintingManager", code 1) whose "reason" says what is wrong in words.
[[nodiscard]] std::optional<WDJSONCoder::FileMap> read(sys::InputStream& archive,
                                                       std::optional<sys::Error>* error);
// The same from a file, which only opens when it is a regular one: a FIFO
// or device is refused at once.
[[nodiscard]] std::optional<WDJSONCoder::FileMap> read(const std::filesystem::path& file,
                                                       std::optional<sys::Error>* error);

} // namespace PackedPainting
