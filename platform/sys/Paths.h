#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace sys {

// Where the application keeps things.
class Paths {
public:
    // $PENTIMO_HOME when set, else $XDG_DATA_HOME/pentimo, else
    // ~/.local/share/pentimo. Read afresh at each call.
    [[nodiscard]] static std::filesystem::path home();
    // home()/Documents and home()/Caches, created when missing.
    [[nodiscard]] static std::filesystem::path documents();
    [[nodiscard]] static std::filesystem::path caches();
    // A folder private to this process (mode 0700), made on first use and
    // removed with its contents when the process exits normally; the first
    // use also removes the folders that runs killed earlier left behind
    // (TemporaryFolder). Throws std::system_error when it cannot be made.
    [[nodiscard]] static std::filesystem::path temporary();
    // The folder "resources" beside the running executable, unless
    // overridden.
    [[nodiscard]] static std::filesystem::path resources();
    static void setResourcesOverride(std::optional<std::filesystem::path> folder);

    // Whether a name that came from outside (a file, the user) may be used
    // as one component of a path: not empty, not "." or "..", no "/" and
    // no NUL.
    [[nodiscard]] static bool isPlainFileName(std::string_view name);
};

} // namespace sys
