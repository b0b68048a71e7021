/*
 * Converts between paths and file URLs. Encoding makes the path absolute and percent-encodes each
 * byte outside letters, digits and "/-._~". Decoding checks the scheme without regard to case,
 * drops a "localhost" host, stops at "?" or "#" and undoes the escapes.
 */
#include "platform/ui/FileURL.h"

#include <cctype>

namespace ui {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string fileURLForPath(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Bytes are read unsigned, so non-ASCII bytes are escaped too; a space (0x20) becomes "%20".
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::optional<std::filesystem::path> pathForFileURL(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.size() < kScheme.size()) return std::nullopt;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
    url.remove_prefix(kScheme.size());
    // Keeps the slash, so the absolute-path check below passes.
    if (url.starts_with("localhost/")) url.remove_prefix(std::string_view("localhost").size());
    if (!url.starts_with('/')) return std::nullopt;
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '?' || url[i] == '#') break;
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        // Two hex digits must follow the '%'.
        if (i + 2 >= url.size()) return std::nullopt;
        const int high = hexValue(url[i + 1]), low = hexValue(url[i + 2]);
        // "%00" is refused as well as bad digits.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    return std::filesystem::path(path);
}

} // namespace ui
