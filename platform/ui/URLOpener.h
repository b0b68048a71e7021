#pragma once

// Handing URLs to other programs of the desktop.

#include "platform/sys/Error.h"

#include <functional>
#include <optional>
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

// Starts a program found on PATH with exactly these arguments (argv[0]
// first), no shell involved, its output going nowhere, and waits for it on
// a thread of its own: when it ends, `exited` runs on that thread with its
// exit status (nothing when it was killed). Answers an error, and never
// calls `exited`, when it could not be started.
sys::Expected<bool> launchWatched(const std::vector<std::string>& argv,
                                  std::function<void(std::optional<int> status)> exited);

// Hands the URL to the desktop's opener (xdg-open on PATH) as one argument
// and answers, later on the main queue, whether something opened it: the
// opener started and ended with success (it fails when no program takes
// the URL, a desktop without a browser say). What is not a URL is refused.
void openURLWatched(const std::string& url, std::function<void(bool opened)> completion);

// Whether an executable of that name is in one of PATH's folders.
[[nodiscard]] bool isProgramOnPath(std::string_view program);

} // namespace ui
