#pragma once

// Handing URLs to other programs of the desktop.

#include "platform/sys/Error.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Whether the text is a URL with a scheme ("https:", "mailto:") and no
// control characters. Text that starts otherwise (with "-", say) could be
// read by the opener as an option, so it is never passed on.
[[nodiscard]] bool isURLWithScheme(std::string_view url);

// Starts a program found on PATH with exactly these arguments (argv[0]
// first), detached: no shell is involved and the program is not waited
// for. Answers an error when it could not be started.
sys::Expected<bool> launchDetached(const std::vector<std::string>& argv);

// Whether an executable of that name is in one of PATH's folders.
[[nodiscard]] bool isProgramOnPath(std::string_view program);

} // namespace ui
