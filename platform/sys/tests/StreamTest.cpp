/*
 * Tests file and memory input and output streams. A write, seek, skip or close gives back an error
 * that is empty on success, so `EXPECT_FALSE` means it worked. `open` gives a result with `ok()`
 * and `error()`. `scratch` returns a path under the temporary folder with any leftover at that
 * path removed, and `fileText` reads a file back byte for byte. The cases cover data that crosses
 * the stream buffer, errors that stick after a full disk, open modes, ENODATA past the end,
 * seeking and skipping, and sparse holes.
 */
#include "platform/sys/InputStream.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sys::FileInputStream;
using sys::FileOutputStream;
using sys::MemoryInputStream;
using sys::MemoryOutputStream;

fs::path scratch(const std::string& name) {
    fs::path folder = sys::Paths::temporary() / "streams";
    fs::create_directories(folder);
    // Only the named entry is removed; the shared "streams" folder is kept.
    fs::remove_all(folder / name);
    return folder / name;
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Read in binary mode, so zero bytes and every other byte value come back as written.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputStream, FileReceivesEveryByteAcrossTheBuffer) {
    const fs::path file = scratch("out.bin");
    std::vector<uint8_t> big(200 * 1024);
    // `iota` over `uint8_t` wraps around, giving 0 to 255 over and over.
    std::iota(big.begin(), big.end(), uint8_t(0));
    auto stream = FileOutputStream::open(file);
    ASSERT_TRUE(stream.ok());
    EXPECT_FALSE((*stream)->write("head"));
    EXPECT_FALSE((*stream)->write(big));
    EXPECT_FALSE((*stream)->writeZeros(3));
    EXPECT_FALSE((*stream)->sync());
    EXPECT_FALSE((*stream)->close());
    const std::string text = fileText(file);
    // 4 + 204800 + 3 = 204807 bytes.
    ASSERT_EQ(text.size(), 4 + big.size() + 3);
    EXPECT_EQ(text.substr(0, 4), "head");
    EXPECT_TRUE(std::equal(big.begin(), big.end(), text.begin() + 4,
                           [](uint8_t a, char b) { return a == uint8_t(b); }));
    EXPECT_EQ(text.substr(text.size() - 3), std::string(3, '\0'));
    // Writing after close is refused.
    EXPECT_TRUE((*stream)->write("late"));
}

TEST(OutputStream, FullDiskIsAnErrorThatSticks) {
    auto stream = FileOutputStream::open("/dev/full");
    ASSERT_TRUE(stream.ok());
    // 128 KiB is too big to stay in the buffer, so this write reaches /dev/full and fails at once
    // with ENOSPC.
    std::vector<uint8_t> block(128 * 1024, 7);
    auto failure = (*stream)->write(block);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, "FileIO");
    EXPECT_EQ(failure->code, ENOSPC);
    // The error sticks: a later write and `close` both report the same ENOSPC.
    EXPECT_EQ((*stream)->write("x")->code, ENOSPC);
    EXPECT_EQ((*stream)->close()->code, ENOSPC);

    // Small writes stay in the buffer; the failure shows at close.
    auto buffered = FileOutputStream::open("/dev/full");
    ASSERT_TRUE(buffered.ok());
    EXPECT_FALSE((*buffered)->write("small"));
    auto closed = (*buffered)->close();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, ENOSPC);
}

TEST(OutputStream, ExclusiveRefusesAnExistingFileAndTruncateEmptiesIt) {
    const fs::path file = scratch("exclusive.bin");
    std::ofstream(file) << "old contents";
    // Exclusive mode refuses with EEXIST and leaves the old contents alone.
    auto exclusive = FileOutputStream::open(file, FileOutputStream::Mode::Exclusive);
    ASSERT_FALSE(exclusive.ok());
    EXPECT_EQ(exclusive.error().code, EEXIST);
    EXPECT_EQ(fileText(file), "old contents");
    // The default mode empties the file, so "old contents" becomes "new".
    auto truncating = FileOutputStream::open(file);
    ASSERT_TRUE(truncating.ok());
    EXPECT_FALSE((*truncating)->write("new"));
    EXPECT_FALSE((*truncating)->close());
    EXPECT_EQ(fileText(file), "new");
    // `scratch` has just removed "none", so the parent is missing and the open fails with ENOENT.
    auto missingFolder = FileOutputStream::open(scratch("none") / "file");
    ASSERT_FALSE(missingFolder.ok());
    EXPECT_EQ(missingFolder.error().code, ENOENT);
}

TEST(OutputStream, MemoryCollectsBytes) {
    MemoryOutputStream stream;
    EXPECT_FALSE(stream.write("ab"));
    EXPECT_FALSE(stream.writeZeros(2));
    EXPECT_EQ(stream.data(), (std::vector<uint8_t>{'a', 'b', 0, 0}));
}

TEST(InputStream, ReadingPastTheEndIsAnError) {
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
    MemoryInputStream stream(bytes);
    std::array<uint8_t, 3> three{};
    EXPECT_FALSE(stream.readExactly(three));
    EXPECT_EQ(three, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(stream.remaining(), 2u);
    EXPECT_TRUE(stream.hasBytesAvailable());
    // Three bytes are asked for but two are left, so the read fails with ENODATA, and the stream
    // reports nothing available afterward.
    auto failure = stream.readExactly(three);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ENODATA);
    EXPECT_FALSE(stream.hasBytesAvailable());

    MemoryInputStream skipping(bytes);
    EXPECT_FALSE(skipping.skip(4));
    EXPECT_EQ(skipping.remaining(), 1u);
    // Skipping 2 with only 1 left fails the same way.
    EXPECT_EQ(skipping.skip(2)->code, ENODATA);
}

TEST(InputStream, FileReadsAcrossTheBufferAndRefusesTruncation) {
    const fs::path file = scratch("in.bin");
    std::vector<uint8_t> big(150 * 1024);
    std::iota(big.begin(), big.end(), uint8_t(3));
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    }
    auto stream = FileInputStream::open(file);
    ASSERT_TRUE(stream.ok());
    EXPECT_EQ((*stream)->remaining(), big.size());
    // Reading 1000 bytes and then the rest makes the second read cross the file stream's buffer.
    std::vector<uint8_t> first(1000), rest(big.size() - 1000);
    EXPECT_FALSE((*stream)->readExactly(first));
    EXPECT_FALSE((*stream)->readExactly(rest));
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, big);
    EXPECT_FALSE((*stream)->hasBytesAvailable());
    std::array<uint8_t, 1> one{};
    EXPECT_EQ((*stream)->readExactly(one)->code, ENODATA);

    // A file cut short after it was opened ends early: an error, not zeros.
    auto cut = FileInputStream::open(file);
    ASSERT_TRUE(cut.ok());
    // The file shrinks to 10 bytes after it was opened, so reading its first size fails with
    // ENODATA.
    fs::resize_file(file, 10);
    std::vector<uint8_t> all(big.size());
    EXPECT_EQ((*cut)->readExactly(all)->code, ENODATA);

    EXPECT_EQ(FileInputStream::open(scratch("missing")).error().code, ENOENT);
    // A folder is refused with EINVAL.
    EXPECT_EQ(FileInputStream::open(sys::Paths::temporary()).error().code, EINVAL);
}

// Seeks within what a file stream has buffered, beyond it, back to the
// start and past the end; each read then gives the bytes at that place.
TEST(InputStream, BothStreamsSeekAnywhereAndSkipToTheSamePlaces) {
    std::vector<uint8_t> bytes(200 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + i / 256);
    const fs::path file = scratch("seek.bin");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    MemoryInputStream memory(bytes);
    auto opened = FileInputStream::open(file);
    ASSERT_TRUE(opened.ok());
    for (sys::InputStream* stream :
         {static_cast<sys::InputStream*>(&memory), static_cast<sys::InputStream*>(opened->get())}) {
        SCOPED_TRACE(stream == &memory ? "in memory" : "from a file");
        // Each call reads 5 bytes and so moves the position by 5; later expected positions count
        // that.
        const auto readsAt = [&](uint64_t at) {
            std::array<uint8_t, 5> five{};
            EXPECT_EQ(stream->position(), at);
            EXPECT_EQ(stream->remaining(), bytes.size() - at);
            EXPECT_FALSE(stream->readExactly(five));
            EXPECT_TRUE(std::equal(five.begin(), five.end(), bytes.begin() + long(at))) << at;
        };
        readsAt(0);
        EXPECT_FALSE(stream->seek(1000)) << "inside what was buffered";
        readsAt(1000);
        EXPECT_FALSE(stream->seek(150 * 1024)) << "past what was buffered";
        readsAt(150 * 1024);
        EXPECT_FALSE(stream->seek(3)) << "back";
        readsAt(3);
        EXPECT_FALSE(stream->skip(70 * 1024));
        // 3 + 5 from the read + 71680 skipped = 71688.
        readsAt(3 + 5 + 70 * 1024);
        // Seeking exactly to the end is allowed.
        EXPECT_FALSE(stream->seek(bytes.size()));
        EXPECT_FALSE(stream->hasBytesAvailable());
        // One byte past the end fails and leaves the position at the end.
        EXPECT_EQ(stream->seek(bytes.size() + 1)->code, ENODATA);
        EXPECT_EQ(stream->position(), bytes.size()) << "held at the end";
        EXPECT_FALSE(stream->seek(10));
        // From 10, skipping the full size would overshoot by 10. It fails, and the position ends
        // at the end instead of staying at 10.
        EXPECT_EQ(stream->skip(bytes.size())->code, ENODATA);
        EXPECT_EQ(stream->position(), bytes.size());
    }
}

// A file's hole of 8 GiB is passed over, not read through.
TEST(InputStream, AFileSkipsAHugeHoleAndReadsWhatFollows) {
    const fs::path file = scratch("hole.bin");
    // 8 << 30 bytes = 8 GiB.
    const uint64_t hole = uint64_t(8) << 30;
    {
        std::ofstream out(file, std::ios::binary);
        // Writing after seeking past the end leaves a hole, so the file is the hole's size plus 3.
        out.seekp(std::streamoff(hole));
        out << "end";
    }
    auto stream = FileInputStream::open(file);
    ASSERT_TRUE(stream.ok());
    // Skipping the whole hole succeeds and lands on "end".
    EXPECT_FALSE((*stream)->skip(hole));
    std::array<uint8_t, 3> end{};
    EXPECT_FALSE((*stream)->readExactly(end));
    EXPECT_EQ(std::string(end.begin(), end.end()), "end");
    EXPECT_FALSE((*stream)->hasBytesAvailable());
}

} // namespace
