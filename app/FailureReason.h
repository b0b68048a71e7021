#pragma once

// What a reader knew about a failure, said in the window: its reason as the
// end of the sentence an alert shows ("… could not import “A”: the packed
// painting holds more than 1000 files.").

#include "app/FilledFormat.h"
#include "platform/sys/Error.h"
#include "platform/sys/Localized.h"

#include <optional>
#include <string>

// The error's reason without the full stop or spaces it may end with: the
// alert's format puts its own.
inline std::string reasonInSentence(const sys::Error& error) {
    std::string reason = error.reason();
    while (!reason.empty() &&
           (reason.back() == '.' || reason.back() == ' ' || reason.back() == '\n'))
        reason.pop_back();
    return reason;
}

// The localised format that takes the name and the reason when there is a
// reason, else the one that takes the name only.
inline std::string nameAndReason(const char* withReason, const char* nameOnly,
                                 const std::string& name, const std::optional<sys::Error>& error) {
    const std::string reason = error ? reasonInSentence(*error) : std::string();
    if (reason.empty()) return filledFormat(sys::localized(nameOnly), {name});
    return filledFormat(sys::localized(withReason), {name, reason});
}

// "There was a problem opening “A”: …": why a painting did not open.
inline std::string openFailureMessage(const std::string& name,
                                      const std::optional<sys::Error>& error) {
    return nameAndReason("There was a problem opening \u201c%@\u201d: %@.",
                         "There was a problem opening \u201c%@\u201d.", name, error);
}
