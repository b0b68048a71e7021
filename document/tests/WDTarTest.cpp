/*
 * Tests for a tar writer and reader that use the version 7 layout of 512-byte records: one header
 * per entry, data padded to a whole record, then two zero records. The tests check header bytes
 * one by one. They check the entry order: order list first, then the map, with the base folder
 * filling in providers that hold no bytes. They check that crafted headers are refused with domain
 * WDTar, code 1 and the entry name, and that names which could not be read back are refused when
 * writing. The remaining tests cover links, short writes and whole-file replacement. The system
 * tar, started through posix_spawnp, checks that both sides work together. SetUp gives each test
 * an empty temp/tar/base folder.
 */
#include "document/WDTar.h"

#include "base/WDTypedData.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// posix_spawnp is handed the test's own environment, so PATH is used to find tar.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The text's bytes, with no media type.
std::shared_ptr<WDDataProvider> provider(const std::string& text) {
    return WDTypedData::dataMediaType(std::make_shared<sys::Data>(text.begin(), text.end()),
                                      std::nullopt);
}

// A provider whose side file is already saved: it has no bytes of its own.
std::shared_ptr<WDDataProvider> savedProvider() {
    return WDTypedData::dataMediaTypeCompressUuidIsSaved(nullptr, std::nullopt, false, std::nullopt,
                                                         2);
}

sys::Data bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A header field is NUL-padded, so the text is cut at the first NUL: the mode field
// "644\0\0\0\0\0" gives "644". With no NUL, find returns npos and the whole width is kept.
std::string field(const std::vector<uint8_t>& archive, size_t offset, size_t width) {
    std::string text(reinterpret_cast<const char*>(archive.data()) + offset, width);
    return text.substr(0, text.find('\0'));
}

// Runs a program without a shell; answers its exit status.
int run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; -1 means the program could not be started.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child killed by a signal also gives -1, so only a normal exit yields its own status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WDTarTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = sys::Paths::temporary() / "tar";
        // Clearing first means files left by an earlier test cannot feed the base-folder fallback.
        fs::remove_all(folder);
        fs::create_directories(folder / "base");
    }
    void put(const fs::path& file, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any archive reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<uint8_t> archiveOf(const WDTar::FileMap& files,
                                   const std::vector<std::string>& order = {}) {
        sys::MemoryOutputStream stream;
        // The writer answers an error only on failure, so an empty optional means success.
        EXPECT_FALSE(WDTar::writeTarToStream(stream, &files, folder / "base", order));
        return stream.data();
    }
    std::optional<WDTar::Entries> read(const std::vector<uint8_t>& archive,
                                       std::optional<sys::Error>* error) {
        sys::MemoryInputStream stream(archive);
        return WDTar::readTarFromStream(stream, error);
    }
    fs::path folder;
};

TEST_F(WDTarTest, HeaderFieldsAsTabled) {
    const std::string body(513, 'x');
    const auto before = std::time(nullptr);
    auto archive = archiveOf({{"layer.data", provider(body)}});
    // A 513-byte body takes two data records: 512 header + 1024 data + 1024 for the two closing
    // zero records = 2560.
    ASSERT_EQ(archive.size(), 512u + 1024 + 1024);
    EXPECT_EQ(field(archive, 0, 100), "layer.data");
    // The mode is 644 and uid and gid are 0. Size 513 is written in octal as 1001.
    EXPECT_EQ(field(archive, 100, 8), "644");
    EXPECT_EQ(field(archive, 108, 8), "0");
    EXPECT_EQ(field(archive, 116, 8), "0");
    EXPECT_EQ(field(archive, 124, 12), "1001");
    // The modification time is octal seconds, so it must fall between the clock readings before
    // and after the write.
    const long time = std::stol(field(archive, 136, 12), nullptr, 8);
    EXPECT_GE(time, before);
    EXPECT_LE(time, std::time(nullptr));
    // Checksum: six octal digits, NUL, space; the sum with the field as spaces.
    EXPECT_EQ(archive[154], 0);
    EXPECT_EQ(archive[155], ' ');
    // Eight spaces stand in for the checksum field in the sum, as the tar checksum rule requires.
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : archive[i];
    EXPECT_EQ(field(archive, 148, 6), [&] {
        char text[8];
        std::snprintf(text, sizeof text, "%06o", sum);
        return std::string(text);
    }());
    // A NUL type byte marks a regular file. All later bytes are zero, so the header has no ustar
    // magic and is plain version 7.
    EXPECT_EQ(archive[156], 0);
    for (size_t i = 157; i < 512; ++i)
        ASSERT_EQ(archive[i], 0) << i;
    for (size_t i = 512; i < 512 + 513; ++i)
        ASSERT_EQ(archive[i], 'x');
    // 511 pad bytes, then the two zero records.
    for (size_t i = 512 + 513; i < archive.size(); ++i)
        ASSERT_EQ(archive[i], 0) << i;
}

TEST_F(WDTarTest, EntrySizesAndPadding) {
    struct Case {
        size_t size;
        size_t entryBytes; // header, data and padding
    };
    for (auto [size, entryBytes] :
         {Case{0, 512}, Case{1, 1024}, Case{512, 1024}, Case{513, 1536}, Case{1024, 1536}}) {
        auto archive = archiveOf({{"a", provider(std::string(size, 'y'))}});
        EXPECT_EQ(archive.size(), entryBytes + 1024) << size;
        char octal[16];
        // The size field holds the byte count in octal: 512 is "1000".
        std::snprintf(octal, sizeof octal, "%lo", static_cast<unsigned long>(size));
        EXPECT_EQ(field(archive, 124, 12), octal);
    }
    // A 512-byte file is followed directly by the next header.
    auto two = archiveOf({{"a", provider(std::string(512, 'y'))}, {"b", provider("z")}});
    EXPECT_EQ(field(two, 1024, 100), "b");
}

TEST_F(WDTarTest, OrderFirstThenTheMapWithTheBaseFolderAsFallback) {
    put(folder / "base" / "saved.data", "from disk");
    put(folder / "base" / "extra.txt", "only on disk");
    WDTar::FileMap files{{"painting.json", provider("{}")},
                         {"a.data", provider("A")},
                         {"saved.data", savedProvider()},
                         {"lost.data", savedProvider()}};
    // thumbnail.jpg is in neither the map nor the folder, so it is skipped. extra.txt comes only
    // from disk. Map entries not named in the order list follow.
    auto archive = archiveOf(files, {"thumbnail.jpg", "painting.json", "extra.txt"});
    // No thumbnail in the map or the folder: the archive starts with the
    // painting file.
    EXPECT_EQ(field(archive, 0, 100), "painting.json");
    // painting.json holds 2 bytes, one data record, so the next header starts at 1024. extra.txt's
    // 12 bytes put a.data at 2048.
    EXPECT_EQ(field(archive, 1024, 100), "extra.txt");
    EXPECT_EQ(field(archive, 2048, 100), "a.data");
    std::optional<sys::Error> error;
    auto entries = read(archive, &error);
    ASSERT_TRUE(entries) << error->description();
    // saved.data's provider holds no bytes, so its contents come from the base folder. lost.data
    // has no file there, so it is left out.
    EXPECT_EQ(*entries, (WDTar::Entries{{"painting.json", bytesOf("{}")},
                                        {"extra.txt", bytesOf("only on disk")},
                                        {"a.data", bytesOf("A")},
                                        {"saved.data", bytesOf("from disk")}}));
}

TEST_F(WDTarTest, RoundTripAndAnyChangedHeaderByteFails) {
    std::string binary(700, '\0');
    // The byte values wrap modulo 256, so all byte values occur, NUL included.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    auto archive = archiveOf({{"layer.data", provider(binary)}, {"empty", provider("")}});
    std::optional<sys::Error> error;
    auto entries = read(archive, &error);
    ASSERT_TRUE(entries);
    EXPECT_FALSE(error);
    EXPECT_EQ(entries->at("layer.data"), bytesOf(binary));
    EXPECT_EQ(entries->at("empty"), sys::Data{});

    // Flipping one bit changes the byte sum by one, so every such header must be rejected. Offsets
    // 148 to 155 are the checksum field itself, which is skipped.
    for (size_t offset = 0; offset < 512; ++offset) {
        if (offset >= 148 && offset < 156) continue;
        auto damaged = archive;
        damaged[offset] ^= 0x01;
        std::optional<sys::Error> failure;
        ASSERT_FALSE(read(damaged, &failure)) << offset;
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->domain, "WDTar") << offset;
        EXPECT_EQ(failure->code, 1) << offset;
    }
    // The reader's own reason for a checksum mismatch is the empty message.
    auto damaged = archive;
    // The mode's leading '6' becomes '7', so the stored checksum is off by one.
    damaged[100] = '7';
    read(damaged, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->userInfo.at("message"), "");
    EXPECT_EQ(error->userInfo.at("name"), "empty"); // the map's first entry
}

// A header as the writer makes it, then patched; the checksum is made right
// again unless asked not to.
struct Hostile {
    const char* what;
    std::string name;
    std::function<void(WDTar::Header&)> patch;
    size_t dataBytes;
    bool fixChecksum = true;
};

std::vector<uint8_t> hostileArchive(const Hostile& hostile) {
    WDTar::Header header;
    // A real header is built under a harmless name, then its 100-byte name field is cleared and
    // overwritten with the test name.
    EXPECT_FALSE(WDTar::prepareHeader(header, "placeholder", hostile.dataBytes, 0));
    std::memset(header.data(), 0, 100);
    std::memcpy(header.data(), hostile.name.data(), std::min<size_t>(hostile.name.size(), 100));
    if (hostile.patch) hostile.patch(header);
    if (hostile.fixChecksum) {
        // 256 is the eight checksum bytes counted as spaces (8 × 32). The loop adds every other
        // byte.
        unsigned sum = 256;
        for (size_t i = 0; i < 512; ++i)
            if (i < 148 || i >= 156) sum += header[i];
        // A size of 7 leaves room for six octal digits and their NUL. Byte 155 keeps the space the
        // writer put there.
        std::snprintf(reinterpret_cast<char*>(header.data()) + 148, 7, "%06o", sum);
    }
    std::vector<uint8_t> archive(header.begin(), header.end());
    archive.resize(archive.size() + hostile.dataBytes, 'd');
    return archive;
}

TEST_F(WDTarTest, HostileArchivesAreRefusedNamingTheEntry) {
    // The 12-byte size field is cleared, then the given octal text is written into it.
    auto setSize = [](const char* octal) {
        return [octal](WDTar::Header& h) {
            std::memset(h.data() + 124, 0, 12);
            std::memcpy(h.data() + 124, octal, std::strlen(octal));
        };
    };
    // Byte 156 is the tar type flag: '1' is a hard link, '2' a symbolic link, '5' a directory.
    auto setType = [](char type) { return [type](WDTar::Header& h) { h[156] = uint8_t(type); }; };
    // Octal 77777777 is 16777215 bytes, far past the 10 data bytes that follow. The "pad" row
    // claims exactly 10 bytes but stops before its padding record.
    const std::vector<Hostile> table{
        {"parent folder", "../x", nullptr, 0},
        {"absolute", "/x", nullptr, 0},
        {"path", "a/b", nullptr, 0},
        {"dot dot", "..", nullptr, 0},
        {"size past the end", "big", setSize("77777777"), 10},
        {"size past the end by the padding", "pad", nullptr, 10},
        {"bad checksum", "file", nullptr, 0, false},
        {"hard link", "link", setType('1'), 0},
        {"symbolic link", "symlink", setType('2'), 0},
        {"folder", "folder", setType('5'), 0},
        {"size not octal", "odd", setSize("12a"), 0},
        {"base-256 size", "b256", [](WDTar::Header& h) { h[124] = 0x80; }, 0},
        {"empty size", "nosize", setSize(""), 0},
    };
    for (const auto& hostile : table) {
        SCOPED_TRACE(hostile.what);
        auto archive = hostileArchive(hostile);
        // The checksum is still the one computed for the placeholder name, and its first digit is
        // overwritten as well.
        if (std::string(hostile.what) == "bad checksum") archive[148] = '7';
        // The other rows get the two closing zero records, so only the header can cause the
        // failure. The two size rows must end right after their data.
        if (std::string(hostile.what) != "size past the end by the padding" &&
            std::string(hostile.what) != "size past the end")
            archive.resize(archive.size() + 1024, 0);
        std::optional<sys::Error> error;
        EXPECT_FALSE(read(archive, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "WDTar");
        EXPECT_EQ(error->code, 1);
        EXPECT_EQ(error->userInfo["name"], hostile.name.substr(0, hostile.name.find('\0')));
    }
    // An archive that ends inside a header.
    std::vector<uint8_t> shortHeader(300, 'n');
    std::optional<sys::Error> error;
    EXPECT_FALSE(read(shortHeader, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "WDTar");
}

TEST_F(WDTarTest, WriterRefusesWhatTheReaderCouldNotGiveBack) {
    WDTar::Header header;
    // 99 characters are accepted and 100 are refused. A slash, "..", a space and the empty name
    // are refused too, each error naming the entry.
    EXPECT_FALSE(WDTar::prepareHeader(header, std::string(99, 'n'), 0, 0));
    for (const std::string& name : {std::string(100, 'n'), std::string("a/b"), std::string(".."),
                                    std::string("two words"), std::string()}) {
        auto refused = WDTar::prepareHeader(header, name, 0, 0);
        ASSERT_TRUE(refused) << name;
        EXPECT_EQ(refused->domain, "WDTar");
        EXPECT_EQ(refused->userInfo["name"], name);
    }
    sys::MemoryOutputStream stream;
    WDTar::FileMap files{{std::string(100, 'n'), provider("x")}};
    // One refused name in the map makes the whole stream write report an error.
    EXPECT_TRUE(WDTar::writeTarToStream(stream, &files, folder / "base", {}));
    // A name from the order list never reaches outside the base folder.
    put(folder / "secret", "s");
    // ../secret exists, but outside the base folder, so listing it in the order reports an error.
    EXPECT_TRUE(WDTar::writeTarToStream(stream, nullptr, folder / "base", {"../secret"}));
}

TEST_F(WDTarTest, LinksInTheBaseFolderAreNotFollowed) {
    put(folder / "outside", "private");
    fs::create_symlink(folder / "outside", folder / "base" / "linked.data");
    sys::MemoryOutputStream stream;
    // The link is not followed: the write succeeds but holds only the 1024 bytes of closing
    // records.
    EXPECT_FALSE(WDTar::writeTarToStream(stream, nullptr, folder / "base", {"linked.data"}));
    EXPECT_EQ(stream.data().size(), 1024u);
}

TEST_F(WDTarTest, ShortWritesAreReported) {
    // Every write to /dev/full fails with ENOSPC, and the writer must pass that code on.
    auto full = sys::FileOutputStream::open("/dev/full");
    ASSERT_TRUE(full.ok());
    WDTar::FileMap files{{"big", provider(std::string(200000, 'b'))}};
    auto failure = WDTar::writeTarToStream(**full, &files, folder / "base", {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ENOSPC);
}

TEST_F(WDTarTest, FileIsReplacedOnlyWhenComplete) {
    const fs::path file = folder / "Garden.tar";
    put(file, "previous archive");
    WDTar::FileMap bad{{"ok", provider("x")}, {std::string(120, 'n'), provider("y")}};
    // A 120-character name fails the write. The old archive stays as it was, and the folder holds
    // only base and Garden.tar, with no leftover file.
    EXPECT_TRUE(WDTar::writeTarToFile(file, &bad, folder / "base", {}));
    EXPECT_EQ(*sys::FileIO::read(file), "previous archive");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    WDTar::FileMap good{{"painting.json", provider("{}")}};
    EXPECT_FALSE(WDTar::writeTarToFile(file, &good, folder / "base", {}));
    EXPECT_EQ(WDTar::readEntry("painting.json", file), bytesOf("{}"));
    EXPECT_EQ(WDTar::readEntry("missing", file), std::nullopt);
    std::optional<sys::Error> error;
    // A missing archive passes on the file system's ENOENT.
    EXPECT_FALSE(WDTar::readTar(folder / "none.tar", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ENOENT);
}

TEST_F(WDTarTest, GnuTarExtractsWhatWeWriteAndWeReadItsVersion7Archives) {
    std::string binary(1500, '\0');
    // The byte values wrap modulo 256, and the 512-byte block.bin tests an entry with no padding.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 13 + 1);
    const std::map<std::string, std::string> contents{{"painting.json", "{\"a\":1}"},
                                                      {"layer.data", binary},
                                                      {"empty.txt", ""},
                                                      {"block.bin", std::string(512, 'k')}};
    WDTar::FileMap files;
    for (const auto& [name, text] : contents)
        files[name] = provider(text);
    const fs::path archive = folder / "ours.tar";
    ASSERT_FALSE(WDTar::writeTarToFile(archive, &files, folder / "base", {"painting.json"}));
    fs::create_directories(folder / "out");
    ASSERT_EQ(run({"tar", "-xf", archive.string(), "-C", (folder / "out").string()}), 0);
    for (const auto& [name, text] : contents) {
        EXPECT_EQ(*sys::FileIO::read(folder / "out" / name), text) << name;
        // Only the owner bits are compared: mode 644 must extract as owner read and write.
        EXPECT_EQ(fs::status(folder / "out" / name).permissions() & fs::perms::owner_all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }

    // GNU tar's version 7 archive of plain file names.
    fs::create_directories(folder / "in");
    // -C stores the names relative to in, so the version 7 archive holds plain file names.
    std::vector<std::string> command{"tar", "--format=v7",
                                     "-cf", (folder / "theirs.tar").string(),
                                     "-C",  (folder / "in").string()};
    for (const auto& [name, text] : contents) {
        put(folder / "in" / name, text);
        command.push_back(name);
    }
    ASSERT_EQ(run(command), 0);
    std::optional<sys::Error> error;
    auto entries = WDTar::readTar(folder / "theirs.tar", &error);
    ASSERT_TRUE(entries) << error->description();
    ASSERT_EQ(entries->size(), contents.size());
    for (const auto& [name, text] : contents)
        EXPECT_EQ(entries->at(name), bytesOf(text)) << name;
}

} // namespace
