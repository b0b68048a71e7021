#include "platform/sys/RegularFile.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/InputStream.h"
#include "platform/sys/Paths.h"
#include "platform/sys/testing/FifoWatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

// Every way a file handed over is opened refuses a FIFO nobody writes to at
// once, and says what it is; none waits for a writer.
TEST(RegularFile, EveryOpenerRefusesAFifoWithoutAWriterAtOnceAndSaysWhy) {
    const fs::path fifo = freshFolder("openers") / "painting.daubery";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Opener {
        const char* label;
        std::function<std::optional<sys::Error>()> open;
    };
    const auto refusal = [](const auto& result) -> std::optional<sys::Error> {
        if (result.ok()) return std::nullopt;
        return result.error();
    };
    const Opener openers[] = {
        {"opening", [&] { return refusal(sys::openRegularFile(fifo)); }},
        {"reading whole", [&] { return refusal(sys::readRegularFile(fifo)); }},
        {"the plain read", [&] { return refusal(FileIO::read(fifo)); }},
        // Before, this stream opened first and looked after: it waited.
        {"a stream", [&] { return refusal(sys::FileInputStream::open(fifo)); }},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.label);
        sys::testing::FifoWatch watch(fifo);
        const auto refused = opener.open();
        EXPECT_FALSE(watch.finish()) << "waited for a writer";
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->domain, "FileIO");
        EXPECT_EQ(refused->code, EINVAL);
        EXPECT_EQ(refused->reason(), "it is a FIFO (a named pipe), not a regular file");
        EXPECT_EQ(refused->userInfo.at("path"), fifo.string());
    }
    // A missing file says so in the system's words.
    EXPECT_EQ(sys::FileInputStream::open(fifo.parent_path() / "none").error().reason(),
              std::strerror(ENOENT));
}

// A copy takes the file that was opened, a piece at a time, whole: also
// when its name is gone by then, and over a file already at the target.
TEST(RegularFile, ACopyTakesTheOpenedFileWholeAndReplacesTheTarget) {
    const fs::path folder = freshFolder("copy");
    std::string bytes(3 * 65536 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + i / 4096);
    ASSERT_FALSE(FileIO::writeAtomically(folder / "source", bytes));
    ASSERT_FALSE(FileIO::writeAtomically(folder / "target", "old"));
    auto source = sys::openRegularFile(folder / "source");
    ASSERT_TRUE(source.ok());
    fs::remove(folder / "source");
    EXPECT_FALSE(FileIO::copyAtomically(*source, folder / "target"));
    EXPECT_EQ(FileIO::read(folder / "target").value(), bytes);
    // Copied again from its start.
    EXPECT_FALSE(FileIO::copyAtomically(*source, folder / "again"));
    EXPECT_EQ(FileIO::read(folder / "again").value(), bytes);
    // Into a folder that is not there: an error, and nothing left behind.
    EXPECT_TRUE(FileIO::copyAtomically(*source, folder / "none" / "target"));
    EXPECT_FALSE(fs::exists(folder / "none"));
}

} // namespace
