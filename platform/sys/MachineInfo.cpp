/*
 * Gathers the operating system's name and the machine model from files below a given root, falling
 * back to uname() for each when its file is missing or empty. os-release is parsed into a
 * key/value map with quoting removed; the system text prefers NAME with VERSION or VERSION_ID,
 * then PRETTY_NAME. current() reads the real root once and keeps the result for the rest of the
 * process.
 */
#include "platform/sys/MachineInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <map>
#include <optional>
#include <string_view>

namespace sys {

namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // For "  Fedora \n", first is 2 and last is 7, giving "Fedora".
    return std::string(text.substr(first, last - first + 1));
}

// A value of an os-release line: bare, or in single or double quotes, with
// backslash escapes inside double quotes.
std::string unquoted(std::string_view value) {
    // Only a value that opens and closes with the same quote mark is unquoted; a lone or
    // mismatched quote is kept as written.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') ||
        value.back() != value.front())
        return std::string(value);
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '\'') return std::string(value);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash takes the next character literally, so a\"b gives a"b; a trailing backslash
        // with nothing after it is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

std::optional<std::map<std::string, std::string>> readOSRelease(const fs::path& root) {
    // The file in /etc wins; the one in /usr/lib is the distribution's default.
    for (const char* place : {"etc/os-release", "usr/lib/os-release"}) {
        std::ifstream in(root / place);
        if (!in) continue;
        std::map<std::string, std::string> fields;
        std::string line;
        while (std::getline(in, line)) {
            const std::string text = trimmed(line);
            // Blank lines, # comments and lines without '=' are skipped; a repeated key keeps its
            // last value.
            if (text.empty() || text.front() == '#') continue;
            const auto equals = text.find('=');
            if (equals == std::string::npos) continue;
            fields[trimmed(std::string_view(text).substr(0, equals))] =
                trimmed(unquoted(std::string_view(text).substr(equals + 1)));
        }
        return fields;
    }
    return std::nullopt;
}

std::string field(const std::map<std::string, std::string>& fields, const char* key) {
    auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::string systemFromOSRelease(const fs::path& root) {
    const auto fields = readOSRelease(root);
    if (!fields) return {};
    const std::string name = field(*fields, "NAME");
    // With no NAME the pretty name is the answer, possibly empty, and read() then falls back to
    // the kernel.
    if (name.empty()) return field(*fields, "PRETTY_NAME");
    std::string version = field(*fields, "VERSION");
    if (version.empty()) version = field(*fields, "VERSION_ID");
    return version.empty() ? name : name + " " + version;
}

std::string firmwareModel(const fs::path& root) {
    std::ifstream in(root / "sys/class/dmi/id/product_name");
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    return trimmed(line);
}

} // namespace

MachineInfo MachineInfo::read(const fs::path& root) {
    utsname kernel{};
    const bool known = ::uname(&kernel) == 0;
    MachineInfo info;
    info.system = systemFromOSRelease(root);
    if (info.system.empty() && known)
        info.system = std::string(kernel.sysname) + " " + kernel.release;
    info.model = firmwareModel(root);
    if (info.model.empty() && known) info.model = kernel.machine;
    return info;
}

const MachineInfo& MachineInfo::current() {
    static const MachineInfo info = read("/");
    return info;
}

} // namespace sys
