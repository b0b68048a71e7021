// Packed paintings read for what their painting uses: every other entry,
// and a known one past its limit, passed over unread; the whole held to the
// largest a painting can be. The archives are assembled from pieces, real
// bytes or runs of zeros that are never held, so an entry of gigabytes
// costs nothing to make and the bytes a read takes are counted.

#include "document/PackedPainting.h"

#include "document/DataEncodings.h"
#include "document/PaintingFileLimits.h"
#include "document/WDTar.h"
#include "document/tests/DocumentTestSupport.h"
#include "platform/sys/JSON.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace doctest;

namespace {

// A tar archive made of pieces that counts the bytes read from it.
class PiecedArchive final : public sys::InputStream {
public:
    void add(const std::string& name, const sys::Data& bytes) {
        header(name, bytes.size());
        pieces_.push_back({size_, std::string(bytes.begin(), bytes.end()), 0});
        size_ += bytes.size();
        pad(bytes.size());
    }
    // An entry of `size` zero bytes, never held.
    void addZeros(const std::string& name, uint64_t size) {
        header(name, size);
        zeros(size);
        pad(size);
    }
    void end() { zeros(2 * WDTar::kBlockSize); }
    // Zero bytes anywhere: an empty block between entries, or what a file
    // grown past its end holds there.
    void addZeroBytes(uint64_t count) { zeros(count); }

    [[nodiscard]] uint64_t bytesRead() const { return read_; }
    [[nodiscard]] uint64_t remaining() const override { return size_ - position_; }
    [[nodiscard]] uint64_t position() const override { return position_; }
    std::optional<sys::Error> seek(uint64_t offset) override {
        if (offset > size_) {
            position_ = size_;
            return truncated();
        }
        position_ = offset;
        return std::nullopt;
    }

protected:
    sys::Expected<size_t> readSome(uint8_t* into, size_t count) override {
        count = size_t(std::min<uint64_t>(count, remaining()));
        if (count == 0) return size_t(0);
        const auto piece =
            std::prev(std::upper_bound(pieces_.begin(), pieces_.end(), position_,
                                       [](uint64_t at, const Piece& p) { return at < p.at; }));
        const uint64_t offset = position_ - piece->at;
        const uint64_t length = piece->bytes.empty() ? piece->zeros : piece->bytes.size();
        count = size_t(std::min<uint64_t>(count, length - offset));
        if (piece->bytes.empty())
            std::memset(into, 0, count);
        else
            std::memcpy(into, piece->bytes.data() + offset, count);
        position_ += count;
        read_ += count;
        return count;
    }

private:
    struct Piece {
        uint64_t at;
        std::string bytes;
        uint64_t zeros;
    };
    void header(const std::string& name, uint64_t size) {
        WDTar::Header block;
        EXPECT_FALSE(WDTar::prepareHeader(block, name, size, 0)) << name;
        pieces_.push_back({size_, std::string(block.begin(), block.end()), 0});
        size_ += block.size();
    }
    void zeros(uint64_t count) {
        if (count == 0) return;
        pieces_.push_back({size_, {}, count});
        size_ += count;
    }
    void pad(uint64_t size) {
        zeros((WDTar::kBlockSize - size % WDTar::kBlockSize) % WDTar::kBlockSize);
    }

    std::vector<Piece> pieces_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    uint64_t read_ = 0;
};

class PackedPaintingTest : public DocumentTest {
protected:
    // The files of a sound 16 x 12 painting, as its packed form holds them.
    static WDTar::Entries soundFiles() {
        auto document = createSaved(freshFolder("packed-source") / "Source.pentimo_unpacked");
        auto contents = document->contentsForType("com.varnel.pentimo");
        EXPECT_TRUE(contents && contents->bytes);
        sys::MemoryInputStream stream(*contents->bytes);
        auto entries = WDTar::readTarFromStream(stream, nullptr);
        EXPECT_TRUE(entries);
        return entries ? *entries : WDTar::Entries{};
    }
    static uint64_t bytesOf(const WDTar::Entries& files) {
        uint64_t total = 0;
        for (const auto& [name, bytes] : files)
            total += bytes.size();
        return total;
    }
    static std::vector<std::string> namesOf(const WDJSONCoder::FileMap& files) {
        std::vector<std::string> names;
        for (const auto& [name, provider] : files)
            names.push_back(name);
        return names;
    }
    static sys::Data text(std::string_view words) { return {words.begin(), words.end()}; }
};

// Headers, padding and end blocks of a few entries: far below any entry
// worth skipping.
constexpr uint64_t kArchiveFraming = 64 * 1024;

TEST_F(PackedPaintingTest, OnlyTheFilesThePaintingUsesAreReadAndKept) {
    const WDTar::Entries sound = soundFiles();
    ASSERT_TRUE(sound.contains("painting.json"));
    PiecedArchive archive;
    // painting.json last, after an entry of 1.5 GB it does not name: the
    // files it names are found behind it.
    for (const auto& [name, bytes] : sound)
        if (name != "painting.json") archive.add(name, bytes);
    archive.addZeros("notes.bin", uint64_t(1536) << 20);
    archive.add("history.json", text(std::string("{}\0", 3)));
    archive.add("readme.txt", text("not a painting's"));
    archive.add("painting.json", sound.at("painting.json"));
    archive.end();

    std::optional<sys::Error> error;
    auto files = PackedPainting::read(archive, &error);
    ASSERT_TRUE(files) << error->description();
    std::vector<std::string> expected;
    for (const auto& [name, bytes] : sound)
        expected.push_back(name);
    expected.push_back("history.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesOf(*files), expected);
    for (const auto& [name, bytes] : sound)
        EXPECT_EQ(*files->at(name)->data(), bytes) << name;
    EXPECT_LT(archive.bytesRead(), bytesOf(sound) + kArchiveFraming) << "an entry was read whole";
}

TEST_F(PackedPaintingTest, FilesPastTheirOwnLimitsAreLeftUnread) {
    const WDTar::Entries sound = soundFiles();
    // The layers' limit follows from the painting's size (16 x 12).
    const uint64_t layerLimit = largestCompressedSize(16 * 12 * 4);
    std::string layer;
    for (const auto& [name, bytes] : sound)
        if (name.find('.') == std::string::npos) layer = name;
    ASSERT_FALSE(layer.empty());
    struct Case {
        const char* label;
        std::string name;
        uint64_t size;
    };
    const Case cases[] = {
        {"a thumbnail of 200 MB", "thumbnail.png", uint64_t(200) << 20},
        {"a thumbnail just past its limit", "thumbnail.png",
         PaintingFileLimits::kMostThumbnailBytes + 1},
        {"the listing's thumbnail past its limit", "thumbnail.jpg",
         PaintingFileLimits::kMostThumbnailBytes + 1},
        {"a history past its limit", "history.json", PaintingFileLimits::kMostHistoryBytes + 1},
        {"a picture past its limit", "image.png", PaintingFileLimits::kMostPictureBytes + 1},
        {"a layer larger than its painting's pixels could take", layer, layerLimit + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PiecedArchive archive;
        for (const auto& [name, bytes] : sound)
            if (name != c.name) archive.add(name, bytes);
        archive.addZeros(c.name, c.size);
        archive.end();
        std::optional<sys::Error> error;
        auto files = PackedPainting::read(archive, &error);
        ASSERT_TRUE(files) << error->description();
        EXPECT_FALSE(files->contains(c.name));
        EXPECT_EQ(files->size(), sound.size() - (sound.contains(c.name) ? 1 : 0));
        EXPECT_LT(archive.bytesRead(), bytesOf(sound) + kArchiveFraming);
    }
    // At their limits they are kept.
    PiecedArchive atLimits;
    for (const auto& [name, bytes] : sound)
        if (name != "thumbnail.png" && name != layer) atLimits.add(name, bytes);
    atLimits.addZeros("thumbnail.png", PaintingFileLimits::kMostThumbnailBytes);
    atLimits.addZeros("history.json", PaintingFileLimits::kMostHistoryBytes);
    atLimits.addZeros(layer, layerLimit);
    atLimits.end();
    std::optional<sys::Error> error;
    auto files = PackedPainting::read(atLimits, &error);
    ASSERT_TRUE(files) << error->description();
    EXPECT_EQ(files->at("thumbnail.png")->data()->size(), PaintingFileLimits::kMostThumbnailBytes);
    EXPECT_EQ(files->at("history.json")->data()->size(), PaintingFileLimits::kMostHistoryBytes);
    EXPECT_EQ(files->at(layer)->data()->size(), layerLimit);
}

// A painting.json that names more layer files than the largest painting
// holds bytes in is refused before one of them is read.
TEST_F(PackedPaintingTest, NamedFilesLargerTogetherThanAPaintingAreRefusedUnread) {
    const uint64_t layerLimit = largestCompressedSize(size_t(4096) * 4096 * 4);
    sys::Array layers;
    for (int i = 0; i < 30; ++i)
        layers.emplace_back(sys::Dictionary{{"type", sys::Value("data")},
                                            {"src", sys::Value("layer" + std::to_string(i))}});
    const sys::Value root = sys::Dictionary{
        {"painting", sys::Dictionary{{"type", sys::Value("WDPainting")},
                                     {"dimensions", sys::Dictionary{{"type", sys::Value("size")},
                                                                    {"w", sys::Value(4096.0)},
                                                                    {"h", sys::Value(4096.0)}}},
                                     {"layers", sys::Value(std::move(layers))}}}};
    const std::string json = sys::JSON::write(root).value();
    PiecedArchive archive;
    archive.add("painting.json", text(json));
    for (int i = 0; i < 30; ++i)
        archive.addZeros("layer" + std::to_string(i), layerLimit);
    archive.end();
    ASSERT_GT(30 * layerLimit, PackedPainting::largestPainting(4096, 4096));

    std::optional<sys::Error> error;
    EXPECT_FALSE(PackedPainting::read(archive, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "WDPaintingManager");
    EXPECT_NE(error->reason().find("more than a painting of its size can"), std::string::npos)
        << error->reason();
    EXPECT_LT(archive.bytesRead(), json.size() + kArchiveFraming);
}

TEST_F(PackedPaintingTest, ArchivesThatHoldNoPaintingSayWhyWithoutReadingOn) {
    const WDTar::Entries sound = soundFiles();
    struct Case {
        const char* label;
        std::function<void(PiecedArchive&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"no bytes at all", [](PiecedArchive&) {}, "the packed painting holds no files"},
        {"only the end blocks", [](PiecedArchive& a) { a.end(); },
         "the packed painting holds no files"},
        {"no painting.json",
         [&](PiecedArchive& a) {
             for (const auto& [name, bytes] : sound)
                 if (name != "painting.json") a.add(name, bytes);
             a.end();
         },
         "the packed painting holds no painting.json"},
        {"a painting.json past its limit",
         [](PiecedArchive& a) {
             a.addZeros("painting.json", PaintingFileLimits::kMostRootBytes + 1);
             a.end();
         },
         "its painting.json is larger than 16777216 bytes"},
        // Counted up to the first entry past the most: what follows (here
        // an entry of 1.5 GB) is never reached.
        {"more entries than the most",
         [](PiecedArchive& a) {
             for (size_t i = 0; i <= PackedPainting::kMostEntries; ++i)
                 a.add("extra" + std::to_string(i), sys::Data(1, 'x'));
             a.addZeros("later.bin", uint64_t(1536) << 20);
             a.end();
         },
         "the packed painting holds more than 1000 files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PiecedArchive archive;
        c.make(archive);
        std::optional<sys::Error> error;
        EXPECT_FALSE(PackedPainting::read(archive, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "WDPaintingManager");
        EXPECT_EQ(error->reason(), c.reason);
        EXPECT_LE(archive.bytesRead(), (PackedPainting::kMostEntries + 1) * 2 * WDTar::kBlockSize);
    }
}

// The archive ends at its two end blocks, as tar's own reader ends there:
// a file grown past them (`truncate -s +256M`, and not by whole blocks) is
// read no further. One empty block alone ends nothing.
TEST_F(PackedPaintingTest, TheArchiveEndsAtItsEndBlocks) {
    const WDTar::Entries sound = soundFiles();
    PiecedArchive grown;
    for (const auto& [name, bytes] : sound)
        grown.add(name, bytes);
    grown.end();
    grown.addZeroBytes((uint64_t(256) << 20) + 100);
    std::optional<sys::Error> error;
    auto files = PackedPainting::read(grown, &error);
    ASSERT_TRUE(files) << error->description();
    EXPECT_EQ(files->size(), sound.size());
    EXPECT_LT(grown.bytesRead(), bytesOf(sound) + kArchiveFraming) << "read on past the end";

    PiecedArchive lone;
    for (const auto& [name, bytes] : sound)
        if (name != "painting.json") lone.add(name, bytes);
    lone.addZeroBytes(WDTar::kBlockSize);
    lone.add("painting.json", sound.at("painting.json"));
    lone.end();
    files = PackedPainting::read(lone, &error);
    ASSERT_TRUE(files) << error->description();
    EXPECT_EQ(*files->at("painting.json")->data(), sound.at("painting.json"));
}

// The last entry of a name stands, as unpacking the archive would leave it.
TEST_F(PackedPaintingTest, TheLastEntryOfANameStands) {
    const WDTar::Entries sound = soundFiles();
    PiecedArchive archive;
    archive.add("thumbnail.jpg", text("first"));
    for (const auto& [name, bytes] : sound)
        archive.add(name, bytes);
    archive.add("thumbnail.jpg", text("second"));
    archive.end();
    std::optional<sys::Error> error;
    auto files = PackedPainting::read(archive, &error);
    ASSERT_TRUE(files) << error->description();
    EXPECT_EQ(*files->at("thumbnail.jpg")->data(), text("second"));
}

} // namespace
