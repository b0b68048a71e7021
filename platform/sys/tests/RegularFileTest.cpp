#include "platform/sys/RegularFile.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sys::FileIO;

fs::path freshFolder(const std::string& name) {
    const fs::path folder = sys::Paths::home() / "fileio" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A listening socket bound at path; closed with the test.
struct BoundSocket {
    int fd = -1;
    explicit BoundSocket(const fs::path& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        if (fd >= 0 && text.size() < sizeof address.sun_path) {
            text.copy(address.sun_path, text.size());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    ~BoundSocket() {
        if (fd >= 0) ::close(fd);
    }
};

TEST(RegularFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
    const fs::path folder = freshFolder("kinds");
    ASSERT_FALSE(FileIO::writeAtomically(folder / "plain", "twelve bytes"));
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_symlink(folder / "fifo", folder / "to-fifo");
    fs::create_symlink(folder / "plain", folder / "to-plain");
    fs::create_directories(folder / "folder");
    // A socket's path must stay short.
    const fs::path socketPath = fs::path("/tmp") / ("pentimo-fileio-" + std::to_string(::getpid()));
    fs::remove(socketPath);
    BoundSocket socket(socketPath);
    ASSERT_GE(socket.fd, 0);

    struct Case {
        const char* label;
        fs::path file;
        sys::FileReadLimits limits;
        int code; // 0: read
    };
    const Case cases[] = {
        {"a regular file", folder / "plain", {}, 0},
        {"within its limit", folder / "plain", {.mostBytes = 12}, 0},
        {"a link followed", folder / "to-plain", {}, 0},
        // Before, opening a FIFO without a writer waited for good.
        {"a FIFO", folder / "fifo", {}, EINVAL},
        {"a link to a FIFO", folder / "to-fifo", {}, EINVAL},
        // Before, /dev/zero was read until memory ran out.
        {"a link to a device", folder / "zero", {}, EINVAL},
        {"a socket", socketPath, {}, ENXIO},
        {"a folder", folder / "folder", {}, EINVAL},
        {"past its limit", folder / "plain", {.mostBytes = 11}, EFBIG},
        {"a link not followed",
         folder / "to-plain",
         {.mostBytes = std::nullopt, .followLinks = false},
         ELOOP},
        {"missing", folder / "none", {}, ENOENT},
    };
    // The plain whole-file read refuses the same.
    EXPECT_EQ(FileIO::read(folder / "fifo").error().code, EINVAL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = sys::readRegularFile(c.file, c.limits);
        if (c.code == 0) {
            ASSERT_TRUE(read.ok()) << read.error().description();
            EXPECT_EQ(*read, "twelve bytes");
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().code, c.code) << read.error().description();
            EXPECT_EQ(read.error().domain, "FileIO");
        }
    }
    fs::remove(socketPath);
}

} // namespace
