#include "platform/sys/Paths.h"

#include "platform/sys/Log.h"

#include <cerrno>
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

// The private temporary folder, removed by the process that made it when
// static objects are destroyed at normal exit.
class TemporaryFolder {
public:
    // In the system's temporary folder; when that is missing or refuses
    // (TMPDIR naming nothing), in Caches/ of our own home instead. Throws
    // std::system_error when it can be made in neither: the start says so.
    TemporaryFolder() {
        int code = 0;
        for (const auto& parent : candidateParents()) {
            std::string pattern = (parent / "pentimo-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                path_ = pattern;
                owner_ = ::getpid();
                return;
            }
            code = errno;
        }
        throw std::system_error(code ? code : ENOENT, std::generic_category(),
                                "cannot make a private temporary folder");
    }
    ~TemporaryFolder() {
        // A forked child that exits must not remove its parent's folder.
        if (::getpid() != owner_) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    static std::vector<fs::path> candidateParents() {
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

    fs::path path_;
    pid_t owner_ = 0;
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
    static TemporaryFolder folder;
    return folder.path();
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
