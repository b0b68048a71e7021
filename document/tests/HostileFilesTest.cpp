// Painting folders and packed paintings made to hurt, through the library's
// real entry points: each is refused (or its part ignored) without waiting
// on a FIFO, reading a device, building what its limits forbid or writing
// outside the library. What each case costs against a sound painting is
// measured by bench_HostileInput.

#include "base/WDTypedData.h"
#include "document/DataEncodings.h"
#include "document/PaintingFileLimits.h"
#include "document/PaintingLibraryFolder.h"
#include "document/WDPaintingManager.h"
#include "document/WDTar.h"
#include "document/tests/DocumentTestSupport.h"
#include "platform/gfx/PngCodec.h"
#include "platform/sys/JSON.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/testing/FifoWatch.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

using namespace doctest;

namespace {

// Builds a throwaway painting library per test, with its own resources folder.
class HostileFilesTest : public DocumentTest {
protected:
    void TearDown() override {
        // Clears the resources override so later tests use the default location.
        sys::Paths::setResourcesOverride(std::nullopt);
        DocumentTest::TearDown();
    }
    std::unique_ptr<WDPaintingManager> library(const std::string& name) {
        // freshFolder empties any folder left by an earlier run, so each library starts with no
        // paintings.
        const fs::path documents = freshFolder(name);
        sys::Paths::setResourcesOverride(freshFolder(name + "-resources"));
        fs::create_directories(documents / "paintings");
        return std::make_unique<WDPaintingManager>(documents);
    }
};

// The entries without an extension, which this file treats as the layer files; painting.json and
// the thumbnails all have one.
std::vector<fs::path> layerFiles(const fs::path& folder) {
    std::vector<fs::path> layers;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!entry.path().filename().has_extension()) layers.push_back(entry.path());
    return layers;
}

// painting.json with one member of "painting" set to the given value.
void setPaintingMember(const fs::path& folder, const std::string& key, sys::Value value) {
    // Reads and parses painting.json, replaces one member of its "painting" dictionary, and writes
    // the result back atomically.
    auto root = sys::JSON::parse(sys::FileIO::read(folder / "painting.json").value()).value();
    root.dictionary()->find("painting")->dictionary()->set(key, std::move(value));
    writeFile(folder / "painting.json", sys::JSON::write(root).value());
}

// A counted set of `count` distinct colours, as a painting stores one.
sys::Value countedSetOf(size_t count) {
    // Entries alternate an object and its count, 1 here; the r value i / count keeps every colour
    // distinct within [0, 1).
    sys::Array objects;
    for (size_t i = 0; i < count; ++i) {
        objects.emplace_back(sys::Dictionary{{"type", sys::Value("color")},
                                             {"r", sys::Value(double(i) / double(count))}});
        objects.emplace_back(int64_t(1));
    }
    return sys::Dictionary{{"type", sys::Value("NSCountedSet")},
                           {"objects", sys::Value(std::move(objects))}};
}

// Gzip of `size` zeros whose trailer states `stated` bytes.
sys::Data inflatingTo(size_t size, uint32_t stated) {
    // Overwrites the last four bytes, the little-endian length field of the gzip trailer, with the
    // stated size; for example 49152 zeros stated as 768 bytes.
    sys::Data data = compress(sys::Data(size, 0)).value();
    for (int i = 0; i < 4; ++i)
        data[data.size() - 4 + i] = uint8_t(stated >> (8 * i));
    return data;
}

TEST_F(HostileFilesTest, CraftedPaintingFoldersAreRefusedWithoutHarm) {
    auto manager = library("hostile-folders");
    const fs::path good = manager->pathForName("Good");
    createSaved(good);
    // 16 × 12 pixels at 4 bytes each: 768 bytes per layer.
    const size_t layerBytes = 16 * 12 * 4;

    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
        bool listed; // the listing still reads the painting's size
    };
    const Case cases[] = {
        {"painting.json a FIFO",
         [](const fs::path& f) {
             fs::remove(f / "painting.json");
             // Opening a FIFO for reading waits until a writer comes, so the file must be refused
             // before it is opened.
             ASSERT_EQ(::mkfifo((f / "painting.json").c_str(), 0600), 0);
         },
         false},
        {"painting.json a link to a device",
         [](const fs::path& f) {
             fs::remove(f / "painting.json");
             // /dev/zero never runs out of bytes, so reading through this link would not end on
             // its own.
             fs::create_symlink("/dev/zero", f / "painting.json");
         },
         false},
        {"painting.json a link to a sound one",
         [&](const fs::path& f) {
             fs::remove(f / "painting.json");
             // Even a link to a sound file outside the folder is refused and the painting is not
             // listed.
             fs::create_symlink(good / "painting.json", f / "painting.json");
         },
         false},
        {"painting.json past its size limit",
         [](const fs::path& f) {
             std::string text = sys::FileIO::read(f / "painting.json").value();
             // Spaces pad the file to one byte over the limit while keeping the JSON valid, so
             // only the size can refuse it.
             text.append(PaintingFileLimits::kMostRootBytes + 1 - text.size(), ' ');
             writeFile(f / "painting.json", text);
         },
         false},
        {"a name past the string limit",
         [](const fs::path& f) {
             setPaintingMember(
                 f, "name", sys::Value(std::string(PaintingFileLimits::kLongestString + 1, 'n')));
         },
         false},
        {"a counted set past its entries limit",
         [](const fs::path& f) {
             // One entry more than the limit; the case at the limit below must still open.
             setPaintingMember(f, "colors",
                               countedSetOf(PaintingFileLimits::kMostCountedSetEntries + 1));
         },
         false},
        {"a layer file a FIFO",
         [](const fs::path& f) {
             // Whichever layer the listing gives first; any of them must be refused the same way.
             const fs::path layer = layerFiles(f).front();
             fs::remove(layer);
             ASSERT_EQ(::mkfifo(layer.c_str(), 0600), 0);
         },
         true},
        {"a layer file a link to a device",
         [](const fs::path& f) {
             const fs::path layer = layerFiles(f).front();
             fs::remove(layer);
             fs::create_symlink("/dev/zero", layer);
         },
         true},
        {"a layer file longer than any layer could take compressed",
         [&](const fs::path& f) {
             // A sound stream followed by zeros: inflated, the stream alone
             // would be taken.
             fs::resize_file(layerFiles(f).front(),
                             largestCompressedSize(kDefaultDecompressLimit) + 1);
         },
         true},
        {"a layer that inflates past its stated size",
         [&](const fs::path& f) {
             // 64 × 768 = 49152 zeros in the stream while the trailer states 768 bytes.
             const sys::Data bomb = inflatingTo(64 * layerBytes, uint32_t(layerBytes));
             writeFile(layerFiles(f).front(),
                       std::string_view(reinterpret_cast<const char*>(bomb.data()), bomb.size()));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path bad = manager->pathForName("Bad");
        // Each case starts from a new copy of the good painting, so damage from one case never
        // carries into the next.
        fs::remove_all(bad);
        fs::copy(good, bad, fs::copy_options::recursive);
        c.make(bad);
        // The listing: the painting's size, without opening it.
        EXPECT_EQ(manager->dimensionOfPaintingWithName("Bad").width, c.listed ? 16 : 0);
        // Opening: refused as damaged, and the folder left as it was.
        const Snapshot before = snapshot(bad);
        auto document = WDDocument::create(bad);
        EXPECT_EQ(open(*document), false);
        EXPECT_EQ(snapshot(bad), before);
    }
    // The sound painting was never disturbed.
    auto document = WDDocument::create(good);
    // The good painting, copied from but never changed, still opens.
    EXPECT_EQ(open(*document), true);
    // At the limits, a painting is as sound as ever.
    const fs::path full = manager->pathForName("Full");
    fs::copy(good, full, fs::copy_options::recursive);
    // Exactly at each limit, not over it.
    setPaintingMember(full, "colors", countedSetOf(PaintingFileLimits::kMostCountedSetEntries));
    setPaintingMember(full, "name",
                      sys::Value(std::string(PaintingFileLimits::kLongestString, 'n')));
    EXPECT_EQ(manager->dimensionOfPaintingWithName("Full").width, 16);
    auto atLimits = WDDocument::create(full);
    EXPECT_EQ(open(*atLimits), true);
    // Every colour of the counted set survives the open.
    EXPECT_EQ(atLimits->painting()->colors()->size(), PaintingFileLimits::kMostCountedSetEntries);
}

TEST_F(HostileFilesTest, ThumbnailsAreReadCheckedAndNeverWrittenThroughALink) {
    auto manager = library("hostile-thumbnails");
    const fs::path good = manager->pathForName("Good");
    createSaved(good);
    // Outside the library, reached through a painting folder that is a link.
    const fs::path outside = freshFolder("outside") / "Elsewhere";
    fs::copy(good, outside, fs::copy_options::recursive);
    // With no thumbnail.jpg outside, any thumbnail written through the link would show up in the
    // snapshot.
    fs::remove(outside / "thumbnail.jpg");
    fs::create_directory_symlink(outside, manager->pathForName("Linked"));
    const Snapshot outsideBefore = snapshot(outside);

    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"thumbnail.jpg a FIFO",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "thumbnail.jpg").c_str(), 0600), 0); }},
        {"thumbnail.jpg a link to a device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "thumbnail.jpg"); }},
        {"thumbnail.jpg past its size limit",
         [](const fs::path& f) {
             // An empty file extended to one byte over the limit; its content is all zeros.
             std::ofstream(f / "thumbnail.jpg").close();
             fs::resize_file(f / "thumbnail.jpg", PaintingFileLimits::kMostPictureBytes + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path bad = manager->pathForName("Bad");
        fs::remove_all(bad);
        fs::copy(good, bad, fs::copy_options::recursive);
        // Each case makes its own thumbnail.jpg in place of the good one.
        fs::remove(bad / "thumbnail.jpg");
        c.make(bad);
        // The thumbnail a save keeps beside it stands in.
        gfx::ImagePtr thumbnail;
        // The thumbnail is checked right after the call, so this relies on the handler running
        // before getThumbnail returns.
        manager->getThumbnail("Bad", [&](gfx::ImagePtr image) { thumbnail = image; });
        EXPECT_TRUE(thumbnail);
    }
    gfx::ImagePtr linked;
    manager->getThumbnail("Linked", [&](gfx::ImagePtr image) { linked = image; });
    EXPECT_TRUE(linked);
    auto document = manager->paintingWithName("Linked");
    // A thumbnail-only open through the link, which must not write into the outside folder either.
    document->setLoadOnlyThumbnail(true);
    EXPECT_EQ(open(*document), true);
    EXPECT_EQ(snapshot(outside), outsideBefore) << "nothing written outside the library";
    // A real painting folder keeps the JPEG for the next listing.
    fs::remove(good / "thumbnail.jpg");
    // A missing thumbnail.jpg in a real folder is written again by the listing.
    manager->getThumbnail("Good", [](gfx::ImagePtr) {});
    EXPECT_TRUE(fs::is_regular_file(good / "thumbnail.jpg"));
}

// The thumbnail has a limit of its own, far below the flattened image's: a
// thumbnail past it is refused in the listing, the open and the
// thumbnail-only read, before it is read.
TEST_F(HostileFilesTest, AThumbnailPastItsOwnLimitIsRefusedUnread) {
    auto manager = library("hostile-thumbnail-size");
    const fs::path folder = manager->pathForName("Padded");
    createSaved(folder);
    fs::remove(folder / "thumbnail.jpg");
    // A sound 3 x 2 PNG, told apart from the painting's own rendering by
    // its size, with bytes after its end.
    gfx::Bitmap red(3, 2, gfx::PixelFormat::RGBA8);
    red.fill(255);
    const auto png = gfx::encodePNG(red).value();
    // Writes the PNG, then extends it with zero bytes to the given size.
    const auto write = [&](size_t size) {
        writeFile(folder / "thumbnail.png",
                  std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        fs::resize_file(folder / "thumbnail.png", size);
    };
    for (const size_t size :
         {PaintingFileLimits::kMostThumbnailBytes, PaintingFileLimits::kMostThumbnailBytes + 1}) {
        SCOPED_TRACE(size);
        // The first size is exactly at the limit, the second one byte over it.
        const bool within = size <= PaintingFileLimits::kMostThumbnailBytes;
        write(size);
        gfx::ImagePtr listed;
        manager->getThumbnail("Padded", [&](gfx::ImagePtr image) { listed = image; });
        EXPECT_EQ(bool(listed), within);
        // Removes any JPEG the listing may have left, so the open reads thumbnail.png again.
        fs::remove(folder / "thumbnail.jpg");

        auto document = WDDocument::create(folder);
        ASSERT_EQ(open(*document), true);
        ASSERT_TRUE(document->thumbnail());
        // Within the limit the 3-pixel-wide PNG is used; over it, the document still has a
        // thumbnail, drawn from the painting instead.
        EXPECT_EQ(document->thumbnail()->pixelWidth() == 3, within);

        auto thumbnailOnly = WDDocument::create(folder);
        thumbnailOnly->setLoadOnlyThumbnail(true);
        // A thumbnail-only open has nothing else to fall back on, so it fails when the PNG is
        // refused.
        EXPECT_EQ(open(*thumbnailOnly), within);
        // Cleared again so the next size starts from the same files.
        fs::remove(folder / "thumbnail.jpg");
    }
    // The flattened image keeps the larger limit.
    fs::resize_file(folder / "image.png", PaintingFileLimits::kMostThumbnailBytes + 1);
    EXPECT_TRUE(manager->getFullImage("Padded"));
}

TEST_F(HostileFilesTest, APackedPaintingWithTooManyFilesIsRefusedBeforeItIsWritten) {
    auto manager = library("hostile-archive");
    const fs::path source = freshFolder("archive-source") / "Source.pentimo_unpacked";
    createSaved(source);
    auto document = WDDocument::create(source);
    ASSERT_EQ(open(*document), true);
    // The packed bytes of a sound painting, written to a file and read back as tar entries.
    auto contents = document->contentsForType("com.varnel.pentimo");
    ASSERT_TRUE(contents && contents->bytes);
    auto entries = WDTar::readTar(
        [&] {
            const fs::path file = freshFolder("archive-good") / "Good.pentimo";
            writeFile(file, std::string(contents->bytes->begin(), contents->bytes->end()));
            return file;
        }(),
        nullptr);
    ASSERT_TRUE(entries);
    WDJSONCoder::FileMap files;
    for (auto& [name, bytes] : *entries)
        files[name] =
            WDTypedData::dataMediaType(std::make_shared<const sys::Data>(bytes), std::nullopt);
    // Pads to one entry over the limit; for example 5 entries and a limit of 10 make i run 5 to
    // 10, adding 6 for 11 in all.
    for (size_t i = files.size(); i <= PaintingLibraryFolder::kMostArchiveEntries; ++i)
        files["extra" + std::to_string(i) + ".txt"] =
            WDTypedData::dataMediaType(std::make_shared<const sys::Data>(1, 'x'), std::nullopt);
    sys::MemoryOutputStream stream;
    // writeTarToStream answers an error only on failure.
    ASSERT_FALSE(WDTar::writeTarToStream(stream, &files, {}, {}));
    const fs::path file = freshFolder("archive-bad") / "Many.pentimo";
    writeFile(file, std::string(stream.data().begin(), stream.data().end()));

    const auto before = snapshot(manager->paintingPath());
    std::optional<sys::Error> error;
    // Refused with no name installed and an error set; the snapshot after it shows nothing was
    // written.
    EXPECT_EQ(manager->installPaintingFromURL(file, &error), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_NE(error->description().find("more than 1000"), std::string::npos)
        << error->description();
    EXPECT_EQ(snapshot(manager->paintingPath()), before);
}

// A packed painting handed over as a FIFO nobody writes to: every reader of
// packed paintings refuses it at once, saying what it is, and leaves
// nothing behind. Before, each waited in its open for a writer, for good.
TEST_F(HostileFilesTest, APackedPaintingThatIsAFifoIsRefusedAtOnce) {
    auto manager = library("fifo-archive");
    // A FIFO with the packed painting's name, which no one ever writes to.
    const fs::path fifo = freshFolder("fifo-archive-file") / "Gift.daubery";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto before = snapshot(manager->paintingPath());
    // Captured so the library's listing can be compared afterwards.
    const auto names = manager->paintingNames();
    struct Reader {
        const char* label;
        std::function<std::optional<sys::Error>()> read;
    };
    const Reader readers[] = {
        {"the import",
         [&] {
             std::optional<sys::Error> error;
             EXPECT_EQ(manager->installPaintingFromURL(fifo, &error), std::nullopt);
             return error;
         }},
        {"the archive alone",
         [&] {
             std::optional<sys::Error> error;
             EXPECT_FALSE(PaintingLibraryFolder::readArchive(fifo, &error));
             return error;
         }},
        {"a document of the packed type",
         [&] {
             auto document = WDDocument::create(fifo);
             document->setSavingFileType(std::string(DocumentContainer::kPackedType));
             EXPECT_EQ(open(*document), false);
             return document->lastError();
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.label);
        // A new watch for each reader, so each is judged on its own.
        sys::testing::FifoWatch watch(fifo);
        const auto error = reader.read();
        EXPECT_FALSE(watch.finish()) << "waited for a writer";
        ASSERT_TRUE(error);
        // All three readers give the same reason.
        EXPECT_EQ(error->reason(), "it is a FIFO (a named pipe), not a regular file");
    }
    EXPECT_EQ(manager->paintingNames(), names);
    EXPECT_EQ(snapshot(manager->paintingPath()), before);
    // A layer file that is a FIFO is refused by its own reader as well.
    {
        sys::testing::FifoWatch watch(fifo);
        // decompressFile, the reader of layer files, must refuse the FIFO too instead of waiting
        // on it.
        EXPECT_FALSE(decompressFile(fifo));
        EXPECT_FALSE(watch.finish());
    }
}

// An import writes only the files its painting uses: an entry nothing
// names, and a thumbnail past its own limit, stay out of the library.
TEST_F(HostileFilesTest, AnImportKeepsOnlyTheFilesItsPaintingUses) {
    auto manager = library("import-extras");
    const fs::path source = freshFolder("import-extras-source") / "Source.pentimo_unpacked";
    createSaved(source);
    WDJSONCoder::FileMap files;
    std::vector<std::string> painting;
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = sys::FileIO::read(entry.path()).value();
        files[name] = WDTypedData::dataMediaType(
            std::make_shared<const sys::Data>(bytes.begin(), bytes.end()), std::nullopt);
        // The real thumbnail.png is left out of the expected list because an oversized one
        // replaces it below.
        if (name != "thumbnail.png") painting.push_back(name);
    }
    // An entry the painting never names; it must not reach the library.
    files["notes.bin"] = WDTypedData::dataMediaType(
        std::make_shared<const sys::Data>(256 * 1024, 'n'), std::nullopt);
    // One byte over the thumbnail limit, replacing the painting's own thumbnail.png.
    files["thumbnail.png"] = WDTypedData::dataMediaType(
        std::make_shared<const sys::Data>(PaintingFileLimits::kMostThumbnailBytes + 1, 't'),
        std::nullopt);
    sys::MemoryOutputStream stream;
    ASSERT_FALSE(WDTar::writeTarToStream(stream, &files, {}, {}));
    const fs::path file = freshFolder("import-extras-file") / "Gift.daubery";
    writeFile(file, std::string(stream.data().begin(), stream.data().end()));

    std::optional<sys::Error> error;
    // The install answers the name it gave the painting, here taken from the file name.
    ASSERT_EQ(manager->installPaintingFromURL(file, &error), "Gift")
        << (error ? error->description() : "");
    // snapshot is a std::map, so names() comes out sorted; sorting here makes the two lists
    // comparable.
    std::sort(painting.begin(), painting.end());
    // Exactly the painting's files: neither notes.bin nor the oversized thumbnail.png.
    EXPECT_EQ(names(snapshot(manager->pathForName("Gift"))), painting);
    auto document = manager->paintingWithName("Gift");
    ASSERT_EQ(open(*document), true);
    EXPECT_EQ(document->painting()->layers().size(), 2u);
    EXPECT_TRUE(document->thumbnail()) << "the painting's own, drawn from its layers";
}

} // namespace
