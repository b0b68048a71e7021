#include "document/DataEncodings.h"

#include "platform/sys/Base64.h"
#include "platform/sys/InputStream.h"
#include "platform/sys/LargeData.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace {

constexpr size_t kBytesPerLine = 48;

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

constexpr size_t kCompressChunk = 16384;

// A gzip member: a 10-byte header, the deflate data and an 8-byte trailer
// whose last four bytes are the inflated length (modulo 2^32).
constexpr size_t kSmallestGzip = 18;
constexpr size_t kInflatePiece = size_t{1} << 20;
// A gzip header with every optional field (an extra field, a name, a
// comment) and its trailer: generous, no writer puts more around its data.
constexpr size_t kMostGzipFraming = size_t{64} << 10;

// The length the trailer states, for bytes that start as a gzip stream and
// a length that is neither empty nor beyond the limit.
std::optional<size_t> statedGzipLength(std::span<const uint8_t, 3> head,
                                       std::span<const uint8_t, 4> tail, size_t limit) {
    if (head[0] != 0x1f || head[1] != 0x8b || head[2] != Z_DEFLATED) return std::nullopt;
    const size_t length =
        size_t(tail[0]) | size_t(tail[1]) << 8 | size_t(tail[2]) << 16 | size_t(tail[3]) << 24;
    if (length == 0 || length > limit) return std::nullopt;
    return length;
}

enum class Inflated {
    Exactly,    // the stream filled `out` and ended there
    Overflowed, // the stream goes on past the end of `out`
    Otherwise,  // it ended early, or is damaged
};

// Inflates the pieces that `next` hands over (an empty piece at the end of
// the input) into `out`, which the stream must fill exactly; stops at the
// first byte that would not fit.
template <class NextPiece> Inflated inflateExactlyInto(sys::Data& out, NextPiece next) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return Inflated::Otherwise;
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0) {
            const std::span<const uint8_t> piece = next();
            if (piece.empty()) break;
            stream.next_in = const_cast<Bytef*>(piece.data());
            stream.avail_in = static_cast<uInt>(piece.size());
        }
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const bool exact = status == Z_STREAM_END && stream.total_out == out.size();
    const bool overflowed =
        !exact && (status == Z_OK || status == Z_BUF_ERROR) && stream.avail_out == 0;
    inflateEnd(&stream);
    return exact ? Inflated::Exactly : overflowed ? Inflated::Overflowed : Inflated::Otherwise;
}

// Inflates a zlib or gzip stream from the pieces that `next` hands over
// (an empty piece at the end of the input, whose whole size is
// `inputSize`), into a buffer grown as needed up to one byte past `limit`;
// nothing for damaged or truncated input or output past the limit. Bytes
// after the stream's end are not asked for.
template <class NextPiece>
std::optional<sys::Data> inflateWithin(size_t limit, size_t inputSize, NextPiece next) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    // One byte of room beyond the limit tells a stream that ends exactly at
    // the limit from one that would go on.
    const size_t capacity = limit + 1;
    const size_t half = inputSize / 2 + 1;
    sys::Data out(std::min(capacity, inputSize + half));
    bool finished = false;
    while (stream.total_out <= limit) {
        if (stream.avail_in == 0) {
            const std::span<const uint8_t> piece = next();
            if (piece.empty()) break; // the input ended before the stream did
            stream.next_in = const_cast<Bytef*>(piece.data());
            stream.avail_in = static_cast<uInt>(piece.size());
        }
        if (stream.total_out >= out.size()) out.resize(std::min(capacity, out.size() + half));
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(
            std::min<size_t>(out.size() - stream.total_out, std::numeric_limits<uInt>::max()));
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            finished = true;
            break;
        }
        // Without progress for want of input: the next piece is asked for.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) continue;
        if (status != Z_OK) break; // damaged data
    }
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (!finished || produced > limit) return std::nullopt;
    out.resize(produced);
    return out;
}

} // namespace

std::string base64EncodedString(const sys::Data& bytes) {
    // Plain base64, broken after every full line of 64 characters that more
    // output follows.
    constexpr size_t kCharactersPerLine = kBytesPerLine / 3 * 4;
    const std::string plain = sys::base64Encode(bytes);
    std::string text;
    text.reserve(plain.size() + plain.size() / kCharactersPerLine);
    for (size_t i = 0; i < plain.size(); i += kCharactersPerLine) {
        if (i > 0) text.push_back('\n');
        text.append(plain, i, kCharactersPerLine);
    }
    return text;
}

sys::Data dataFromBase64String(std::string_view text) {
    // Lenient: every character outside the alphabet (line feeds, padding, …)
    // is skipped and a lone digit left at the end carries no byte; anything
    // beyond ASCII gives nothing.
    std::string digits;
    digits.reserve(text.size());
    for (const char c : text) {
        if (static_cast<uint8_t>(c) > 127) return {};
        if (isBase64Digit(c)) digits.push_back(c);
    }
    if (digits.size() % 4 == 1) digits.pop_back();
    return sys::base64Decode(digits).value_or(sys::Data{});
}

std::optional<sys::Data> compress(const sys::Data& bytes) {
    if (bytes.empty()) return bytes;
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    sys::Data out(kCompressChunk);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK || status == Z_BUF_ERROR) {
        if (stream.total_out >= out.size()) out.resize(out.size() + kCompressChunk);
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = deflate(&stream, Z_FINISH);
    }
    const bool finished = status == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (!finished) return std::nullopt;
    return out;
}

std::optional<sys::Data> decompress(const sys::Data& bytes, size_t limit) {
    if (bytes.empty()) return bytes;
    size_t handed = 0;
    return inflateWithin(limit, bytes.size(), [&] {
        const size_t size =
            std::min<size_t>(bytes.size() - handed, std::numeric_limits<uInt>::max());
        const std::span<const uint8_t> piece(bytes.data() + handed, size);
        handed += size;
        return piece;
    });
}

std::optional<sys::Data> decompressExactly(const sys::Data& bytes, size_t limit) {
    if (bytes.size() >= kSmallestGzip && bytes.size() <= std::numeric_limits<uInt>::max()) {
        const auto length =
            statedGzipLength(std::span<const uint8_t, 3>(bytes.data(), 3),
                             std::span<const uint8_t, 4>(bytes.end() - 4, 4), limit);
        if (length) {
            sys::Data out = sys::largeData(*length);
            bool handed = false;
            const Inflated outcome = inflateExactlyInto(out, [&] {
                if (handed) return std::span<const uint8_t>();
                handed = true;
                return std::span<const uint8_t>(bytes);
            });
            if (outcome == Inflated::Exactly) return out;
            // Past the length its own trailer states: a lie (a bomb that
            // would inflate to gigabytes), refused at the first byte over.
            if (outcome == Inflated::Overflowed) return std::nullopt;
        }
    }
    return decompress(bytes, limit);
}

std::optional<sys::Data> decompressFile(const std::filesystem::path& file, size_t limit) {
    // Only a regular file opens: a FIFO would wait for a writer, a device
    // may never end.
    auto opened = sys::FileInputStream::open(file);
    if (!opened) return std::nullopt;
    sys::InputStream& in = **opened;
    const uint64_t size = in.remaining();
    // Checked before a byte is read: a file longer than its inflated bytes
    // could ever take compressed is not what it claims to be.
    if (size > largestCompressedSize(limit)) return std::nullopt;
    if (size == 0) return sys::Data{};
    sys::Data piece(std::min(kInflatePiece, size_t(size)));
    // The next piece of the file; empty at its end or where it cannot be read.
    const auto next = [&] {
        const size_t part = size_t(std::min<uint64_t>(piece.size(), in.remaining()));
        if (part == 0 || in.readExactly(std::span(piece.data(), part)))
            return std::span<const uint8_t>();
        return std::span<const uint8_t>(piece.data(), part);
    };
    std::array<uint8_t, 3> head{};
    std::array<uint8_t, 4> tail{};
    std::optional<size_t> length;
    if (size >= kSmallestGzip && !in.readExactly(head) && !in.seek(size - tail.size()) &&
        !in.readExactly(tail))
        length = statedGzipLength(head, tail, limit);
    if (length && !in.seek(0)) {
        sys::Data out = sys::largeData(*length);
        const Inflated outcome = inflateExactlyInto(out, next);
        if (outcome == Inflated::Exactly) return out;
        if (outcome == Inflated::Overflowed) return std::nullopt;
    }
    // Inflated as it is read, a piece at a time: the compressed bytes are
    // never held whole, and reading stops where the stream fails or ends.
    if (in.seek(0)) return std::nullopt;
    return inflateWithin(limit, size_t(size), next);
}

size_t largestCompressedSize(size_t inflated) { return inflated + inflated / 8 + kMostGzipFraming; }

std::string hexadecimalString(const sys::Data& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}
