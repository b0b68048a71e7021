/*
 * Writes a byte buffer as a new file without ever replacing an existing one. The bytes go into a
 * uniquely named temporary file in the target folder and are flushed to disk. That file is then
 * hard-linked under the first free numbered name. The AsideFile guard closes and removes the
 * temporary name on every exit, so a successful link leaves only the final name and a failure
 * leaves nothing.
 */
#include "platform/ui/NewFileWriter.h"

#include "platform/sys/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

constexpr const char* kDomain = "NewFileWriter";
// How many numbered names are tried before giving up.
constexpr int kMaximumNumber = 10000;

// Reads errno, so it must be called straight after the failing system call, before anything else
// can change errno.
sys::Error failure(const std::string& what) {
    return sys::Error::make(kDomain, errno, what + ": " + std::strerror(errno));
}

// Closes and removes the aside file however the write ends.
struct AsideFile {
    std::string path;
    int fd = -1;
    ~AsideFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

} // namespace

sys::Expected<std::filesystem::path> writeNewFile(const std::filesystem::path& folder,
                                                  std::string_view name, std::string_view extension,
                                                  std::span<const uint8_t> bytes,
                                                  FileNumbering numbering) {
    const std::string base =
        extension.empty() ? std::string(name) : std::string(name) + "." + std::string(extension);
    // Both the bare name and the name with its extension are checked, so the extension is held to
    // the same rule as the name.
    if (!sys::Paths::isPlainFileName(name) || !sys::Paths::isPlainFileName(base))
        return sys::Error::make(kDomain, EINVAL, "Not a plain file name: " + std::string(name));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return sys::Error::make(kDomain, ec.value(), "Cannot make the folder: " + ec.message());

    AsideFile aside;
    // The temporary file is made in the target folder itself so that the later link stays on the
    // same file system.
    std::string pattern = (folder / ".pentimo-new-XXXXXX").string();
    aside.fd = ::mkstemp(pattern.data());
    if (aside.fd < 0) return failure("Cannot write into the folder");
    aside.path = pattern;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(aside.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure too, so the loop cannot spin without making
        // progress.
        if (n <= 0) return failure("Cannot write the file");
        written += size_t(n);
    }
    if (::fsync(aside.fd) != 0) return failure("Cannot write the file");
    // Readable like any picture the user saves (mkstemp makes it private).
    ::fchmod(aside.fd, 0644);

    for (int number = 1; number <= kMaximumNumber; ++number) {
        std::string candidate = std::string(name);
        // With WhenTaken, number 1 gives "Name.ext" and 2 gives "Name 2.ext"; with Always, number
        // 1 already gives "Name 1.ext".
        if (number > 1 || numbering == FileNumbering::Always)
            candidate += " " + std::to_string(number);
        if (!extension.empty()) candidate += "." + std::string(extension);
        const std::filesystem::path target = folder / candidate;
        // link() never replaces an existing file, even one made meanwhile.
        if (::link(aside.path.c_str(), target.c_str()) == 0) return target;
        if (errno != EEXIST) return failure("Cannot name the file");
    }
    return sys::Error::make(kDomain, EEXIST, "Every numbered name is taken");
}

} // namespace ui
