#include "document/DataEncodings.h"

#include "platform/sys/Base64.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kBytesPerLine = 48;

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

constexpr size_t kCompressChunk = 16384;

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
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    // One byte of room beyond the limit tells a stream that ends exactly at
    // the limit from one that would go on.
    const size_t capacity = limit + 1;
    const size_t half = bytes.size() / 2 + 1;
    sys::Data out(std::min(capacity, bytes.size() + half));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    bool finished = false;
    while (stream.total_out <= limit) {
        if (stream.total_out >= out.size()) out.resize(std::min(capacity, out.size() + half));
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(
            std::min<size_t>(out.size() - stream.total_out, std::numeric_limits<uInt>::max()));
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            finished = true;
            break;
        }
        if (status != Z_OK) break; // damaged data, or input ended before the stream did
    }
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (!finished || produced > limit) return std::nullopt;
    out.resize(produced);
    return out;
}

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
