#pragma once

#include <string>
#include <vector>

// The user's preferred interface languages, most wanted first, as language
// tags such as "en-GB" or "zh-Hans-CN": the list under the user-defaults
// key "AppleLanguages" when one is stored, else the process locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else "en".
[[nodiscard]] std::vector<std::string> preferredLanguages();

// The language code of the current locale ("en" for "en_GB.UTF-8"; "en"
// for the C and POSIX locales).
[[nodiscard]] std::string currentLocaleLanguageCode();

// Whether the language tag begins with the prefix, ignoring case; a tag
// shorter than the prefix never does.
[[nodiscard]] bool languageHasPrefix(const std::string& language, const std::string& prefix);
