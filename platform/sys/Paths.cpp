#include "platform/sys/Paths.h"

#include "platform/sys/Log.h"
#include "platform/sys/TemporaryFolder.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace sys {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

fs::path userHome() {
    if (auto home = environment("HOME")) return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::current_path();
}

fs::path ensureFolder(fs::path folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) sys::logf("Warning: cannot create %s: %s", folder.c_str(), error.message().c_str());
    return folder;
}

// In the system's temporary folder; when that is missing or refuses (TMPDIR
// naming nothing), in Caches/ of our own home instead.
std::vector<fs::path> temporaryParents() {
    std::vector<fs::path> parents;
    std::error_code code;
    const fs::path system = fs::temp_directory_path(code);
    if (!code) parents.push_back(system);
    try {
        parents.push_back(Paths::caches());
    } catch (const std::exception&) {
        // No home to fall back on either; the caller says so.
    }
    return parents;
}

// The process's own folder, removed when static objects are destroyed at
// normal exit. Once it is made and held, the folders that ended runs left
// where it could have been made go.
struct PrivateFolder {
    std::vector<fs::path> parents = temporaryParents();
    TemporaryFolder folder{parents};
    PrivateFolder() {
        size_t removed = 0;
        for (const auto& parent : parents)
            removed += TemporaryFolder::removeLeftOver(parent);
        if (removed > 0)
            sys::logDebugf("removed %zu temporary folders of runs that ended", removed);
    }
};

std::mutex& resourcesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<fs::path>& resourcesOverride() {
    static std::optional<fs::path> folder;
    return folder;
}

} // namespace

fs::path Paths::home() {
    if (auto home = environment("PENTIMO_HOME")) return *home;
    // XDG base directories ignore relative values.
    if (auto data = environment("XDG_DATA_HOME"); data && fs::path(*data).is_absolute())
        return fs::path(*data) / "pentimo";
    return userHome() / ".local" / "share" / "pentimo";
}

fs::path Paths::documents() { return ensureFolder(home() / "Documents"); }

fs::path Paths::caches() { return ensureFolder(home() / "Caches"); }

fs::path Paths::temporary() {
    // Made again at the next call when it could not be made.
    static const PrivateFolder made;
    return made.folder.path();
}

fs::path Paths::resources() {
    {
        std::lock_guard lock(resourcesMutex());
        if (resourcesOverride()) return *resourcesOverride();
    }
    // The program's own file does not move while it runs: read its link
    // once rather than on every look-up of a resource or a localised text.
    static const std::optional<fs::path> beside = []() -> std::optional<fs::path> {
        std::error_code error;
        const fs::path executable = fs::read_symlink("/proc/self/exe", error);
        if (error) return std::nullopt;
        return executable.parent_path() / "resources";
    }();
    if (beside) return *beside;
#ifdef PENTIMO_RESOURCES_DIR
    return PENTIMO_RESOURCES_DIR;
#else
    return fs::current_path() / "resources";
#endif
}

void Paths::setResourcesOverride(std::optional<fs::path> folder) {
    std::lock_guard lock(resourcesMutex());
    resourcesOverride() = std::move(folder);
}

bool Paths::isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace sys
