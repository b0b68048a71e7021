/*
 * Finds the pictures folder by the XDG user-directories rules. An absolute environment variable
 * wins; otherwise user-dirs.dirs under the configuration home is parsed line by line; otherwise
 * Pictures in the home folder is used. Parsing goes in small steps: trimming blanks, reading one
 * quoted value with backslash escapes, and turning that value into a path only when it starts with
 * $HOME or is absolute.
 */
#include "platform/ui/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace ui {

namespace {

constexpr std::string_view kKey = "XDG_PICTURES_DIR";
constexpr std::string_view kHome = "$HOME";

std::string_view trimmedLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// The quoted value at the start of `s`, its escapes undone; nothing when
// the closing quote is missing or something other than blanks or a comment
// follows it.
std::optional<std::string> quotedValue(std::string_view s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string value;
    size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        // A backslash takes the next character literally, so "a\"b" yields a"b. A backslash at the
        // very end is kept and then fails the closing-quote check.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        value.push_back(s[i]);
    }
    if (i >= s.size()) return std::nullopt;
    const std::string_view rest = trimmedLeft(s.substr(i + 1));
    if (!rest.empty() && rest.front() != '#') return std::nullopt;
    return value;
}

std::optional<std::filesystem::path> folderOf(const std::string& value,
                                              const std::filesystem::path& home) {
    const std::string_view v = value;
    if (v.starts_with(kHome)) {
        std::string_view rest = v.substr(kHome.size());
        if (!rest.empty() && rest.front() != '/') return std::nullopt; // "$HOMEX…"
        // Leading slashes are stripped because joining a path that begins with / would replace
        // home instead of extending it; "$HOME//Pictures" gives home/Pictures.
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        if (home.empty()) return std::nullopt;
        return rest.empty() ? home : home / std::string(rest);
    }
    if (v.starts_with('/')) return std::filesystem::path(value);
    return std::nullopt;
}

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    // An unset, empty or relative HOME falls back to /tmp.
    return home && *home == '/' ? std::filesystem::path(home) : std::filesystem::path("/tmp");
}

std::filesystem::path configHome(const std::filesystem::path& home) {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    return home / ".config";
}

} // namespace

std::optional<std::filesystem::path> picturesDirFromUserDirs(std::string_view text,
                                                             const std::filesystem::path& home) {
    std::optional<std::filesystem::path> found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trimmedLeft(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Other keys and comment lines are skipped. A key with more letters after it, such as
        // XDG_PICTURES_DIRS, fails the = check below.
        if (!line.starts_with(kKey)) continue;
        line = trimmedLeft(line.substr(kKey.size()));
        if (!line.starts_with('=')) continue;
        const auto value = quotedValue(trimmedLeft(line.substr(1)));
        if (!value) continue;
        // Later valid entries replace earlier ones, while malformed ones leave the previous find
        // standing.
        if (auto folder = folderOf(*value, home)) found = std::move(folder);
    }
    return found;
}

std::filesystem::path picturesFolder() {
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures == '/')
        return pictures;
    const std::filesystem::path home = homeFolder();
    std::ifstream file(configHome(home) / "user-dirs.dirs", std::ios::binary);
    if (file) {
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        if (auto folder = picturesDirFromUserDirs(text, home)) return *folder;
    }
    return home / "Pictures";
}

} // namespace ui
