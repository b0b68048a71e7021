/*
 * Turns the stored language list and POSIX locale settings into language tags. tagFromLocaleName
 * normalises one locale name and localeLanguages applies it to the environment by precedence.
 * preferredLanguages prefers the stored list, while currentLocaleLanguageCode ignores LANGUAGE.
 */
#include "base/PreferredLanguages.h"

#include "platform/sys/UserDefaults.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

// "zh_TW.UTF-8@variant" → "zh-Hant-TW"; "C" and "POSIX" give nothing.
std::string tagFromLocaleName(std::string_view name) {
    // Codeset and modifier go first: "en_GB.UTF-8" yields "en-GB", "zh_CN" yields "zh-Hans-CN" and
    // a bare "zh" yields "zh-Hans".
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    const size_t separator = name.find('_');
    const std::string language(name.substr(0, separator));
    const std::string region = separator == std::string_view::npos
                                   ? std::string()
                                   : std::string(name.substr(separator + 1));
    std::string tag = language;
    if (language == "zh")
        tag += (region == "TW" || region == "HK" || region == "MO") ? "-Hant" : "-Hans";
    if (!region.empty()) tag += "-" + region;
    return tag;
}

std::vector<std::string> localeLanguages() {
    std::vector<std::string> tags;
    // LANGUAGE is a colon-separated list: "fr_FR:en" gives ["fr-FR", "en"]. Empty or C entries are
    // skipped, and a list with none usable falls through to the single-locale variables.
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr && *list != '\0') {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            if (std::string tag = tagFromLocaleName(rest.substr(0, colon)); !tag.empty())
                tags.push_back(std::move(tag));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        if (!tags.empty()) return tags;
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        // Only the first set variable counts: when it names C or POSIX, later variables are not
        // consulted.
        if (std::string tag = tagFromLocaleName(value); !tag.empty()) return {tag};
        return {};
    }
    return {};
}

} // namespace

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> languages;
    // Stored entries that are not text are skipped, and an array with none falls through to the
    // locale.
    if (auto stored = sys::UserDefaults::standard().arrayForKey("AppleLanguages"))
        for (const sys::Value& entry : *stored)
            if (const std::string* text = entry.string()) languages.push_back(*text);
    if (languages.empty()) languages = localeLanguages();
    if (languages.empty()) languages.push_back("en");
    return languages;
}

std::string currentLocaleLanguageCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const std::string tag = tagFromLocaleName(value);
        // The first set variable decides here too: "C" ends at "en" without trying LANG.
        if (tag.empty()) break;
        // Keeps the text before the first hyphen: "zh-Hant-TW" gives "zh".
        return tag.substr(0, tag.find('-'));
    }
    return "en";
}

bool languageHasPrefix(const std::string& language, const std::string& prefix) {
    if (language.size() < prefix.size()) return false;
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(language[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
