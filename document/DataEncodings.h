#pragma once

// Byte-data encodings under the document coder: Base64 in 64-character
// lines, gzip compression and decompression, and hexadecimal text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Value.h"

// A canvas-sized layer (4096 × 4096 RGBA): the most decompress() hands out
// unless its caller allows more.
inline constexpr size_t kDefaultDecompressLimit = size_t{4096} * 4096 * 4;

// Standard Base64, one line feed after every full 64-character line that
// more output follows.
[[nodiscard]] std::string base64EncodedString(const sys::Data& bytes);
// Skips every character outside the alphabet; a text that is not pure ASCII
// gives empty data.
[[nodiscard]] sys::Data dataFromBase64String(std::string_view text);

// gzip at deflate level 1. Empty input comes back unchanged; nothing when
// the compressor cannot start.
[[nodiscard]] std::optional<sys::Data> compress(const sys::Data& bytes);
// Inflates a zlib or gzip stream. Empty input comes back unchanged; nothing
// for damaged or truncated input, or when the output would exceed `limit`.
[[nodiscard]] std::optional<sys::Data> decompress(const sys::Data& bytes,
                                                  size_t limit = kDefaultDecompressLimit);

// The same result as decompress(), got faster for a gzip stream whose
// trailer states its length: the stream is inflated in one call into a
// buffer of exactly that length, never grown or copied. A stream that goes
// on past that length is refused at the first byte over (a trailer never
// understates its own stream: this is a bomb, not a painting). Anything else
// (another wrapper, bytes after the stream, a wrong trailer, damage) goes
// through decompress() itself.
[[nodiscard]] std::optional<sys::Data> decompressExactly(const sys::Data& bytes,
                                                         size_t limit = kDefaultDecompressLimit);
// decompressExactly() of a file's bytes, read in pieces so that the
// compressed bytes are never held whole; nothing when the file cannot be
// read, or when it is longer than largestCompressedSize(limit) (refused
// before a byte is read).
[[nodiscard]] std::optional<sys::Data> decompressFile(const std::filesystem::path& file,
                                                      size_t limit = kDefaultDecompressLimit);

// The most bytes a zlib or gzip stream of `inflated` bytes takes: stored
// blocks cost 5 bytes per 64 KiB and even fixed codes at most one byte in
// eight, plus room for the wrapper. A layer file longer than this for the
// layer's pixels is not a layer.
[[nodiscard]] size_t largestCompressedSize(size_t inflated);

// Two lower-case hexadecimal digits per byte.
[[nodiscard]] std::string hexadecimalString(const sys::Data& bytes);
