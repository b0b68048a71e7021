/*
 * Converts bytes to and from standard padded base64. Encoding packs each three bytes into a 24-bit
 * chunk and writes four 6-bit digits from the alphabet, padding a short tail with '='. Decoding
 * looks each character up in a table built at compile time from the same alphabet, shifts digits
 * into a chunk and flushes three bytes per four digits, then checks the leftover digits against
 * the padding.
 */
#include "platform/sys/Base64.h"

#include <array>

namespace sys {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte starts at -1, meaning not a digit, so any character outside the alphabet, '='
// included, reads as invalid; alphabet characters map to their positions 0 to 63.
constexpr std::array<int8_t, 256> decodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::string base64Encode(const Data& data) {
    std::string result;
    result.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The test i + 2 < size keeps only whole groups of three: 5 bytes run the loop once (i = 0)
    // and leave rest = 2.
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t chunk = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        result += kAlphabet[(chunk >> 18) & 63];
        result += kAlphabet[(chunk >> 12) & 63];
        result += kAlphabet[(chunk >> 6) & 63];
        result += kAlphabet[chunk & 63];
    }
    const std::size_t rest = data.size() - i;
    // One leftover byte gives 8 significant bits, so two digits and "=="; two bytes give 16 bits,
    // so three digits and "=".
    if (rest == 1) {
        const uint32_t chunk = data[i] << 16;
        result += kAlphabet[(chunk >> 18) & 63];
        result += kAlphabet[(chunk >> 12) & 63];
        result += "==";
    } else if (rest == 2) {
        const uint32_t chunk = (data[i] << 16) | (data[i + 1] << 8);
        result += kAlphabet[(chunk >> 18) & 63];
        result += kAlphabet[(chunk >> 12) & 63];
        result += kAlphabet[(chunk >> 6) & 63];
        result += '=';
    }
    return result;
}

std::optional<Data> base64Decode(std::string_view text) {
    static constexpr auto table = decodeTable();
    Data result;
    result.reserve(text.size() / 4 * 3);
    uint32_t chunk = 0;
    int filled = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        // Padding is counted, not decoded; a digit after any '=' fails below, so padding can only
        // end the text.
        if (c == '=') {
            ++padding;
            continue;
        }
        const int8_t digit = table[static_cast<uint8_t>(c)];
        if (digit < 0 || padding > 0) return std::nullopt;
        chunk = (chunk << 6) | static_cast<uint32_t>(digit);
        if (++filled == 4) {
            result.push_back(static_cast<uint8_t>(chunk >> 16));
            result.push_back(static_cast<uint8_t>(chunk >> 8));
            result.push_back(static_cast<uint8_t>(chunk));
            chunk = 0;
            filled = 0;
        }
    }
    // A group of 2 or 3 digits carries 1 or 2 bytes; padding, when present,
    // must complete the group to 4.
    if (filled == 1 || padding > 2) return std::nullopt;
    // Without padding the leftover digits are taken as they are; with it, "QQ=" (2 digits, 1 '=')
    // fails here.
    if (padding > 0 && filled + padding != 4) return std::nullopt;
    // Two leftover digits are 12 bits and the top 8 form one byte: "QQ" gives chunk = 16 << 6 | 16
    // = 1040, and 1040 >> 4 = 65. Three digits are 18 bits, giving two bytes from bits 17–10 and
    // 9–2.
    if (filled == 2) result.push_back(static_cast<uint8_t>(chunk >> 4));
    if (filled == 3) {
        result.push_back(static_cast<uint8_t>(chunk >> 10));
        result.push_back(static_cast<uint8_t>(chunk >> 2));
    }
    return result;
}

} // namespace sys
