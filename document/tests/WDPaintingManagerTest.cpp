/*
 * Exercises the painting library that WDPaintingManager keeps over a documents folder: naming and
 * numbering new paintings, importing packed archives and refusing hostile ones without leaving
 * files behind, surviving an import cut short in a child process, copying samples on first start,
 * following and repairing the order file, and renaming, deleting, reading, duplicating and
 * creating paintings from pictures. LibraryTest records each WDPaintingAdded notification's name
 * in added, and library() points resources at an empty folder so no samples are copied. Saves
 * finish on other queues, so tests turn the run loop with turnUntil until the notifications they
 * expect arrive.
 */
#include "document/WDPaintingManager.h"
#include "base/WDTypedData.h"
#include "document/DataEncodings.h"
#include "document/WDTar.h"
#include "document/tests/DocumentTestSupport.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/Exception.h"
#include "platform/sys/InputStream.h"
#include "platform/sys/JSON.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/testing/PeakResident.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>

using namespace doctest;

namespace {

class LibraryTest : public DocumentTest {
protected:
    // The observation is held in added_ for the fixture's life and appends the name each
    // WDPaintingAdded notification carries.
    void SetUp() override {
        DocumentTest::SetUp();
        added_ = sys::NotificationCenter::defaultCenter().observe(
            WDPaintingAdded, nullptr,
            [this](const sys::Notification& n) { added.push_back(*n.object().string()); });
    }
    void TearDown() override {
        // Clears the resources override set by library() or by a test, so later tests see the real
        // resources.
        sys::Paths::setResourcesOverride(std::nullopt);
        DocumentTest::TearDown();
    }
    // A library over an empty documents folder without samples.
    std::unique_ptr<WDPaintingManager> library(const std::string& name) {
        const fs::path documents = freshFolder(name);
        sys::Paths::setResourcesOverride(freshFolder(name + "-resources"));
        fs::create_directories(documents / "paintings");
        return std::make_unique<WDPaintingManager>(documents);
    }
    // A packed painting file with the given name.
    fs::path packed(const std::string& fileName) {
        const fs::path parent = freshFolder("packed-" + fileName);
        // Saves a painting as an unpacked folder, then writes its packed bytes under the given
        // name, whatever its extension.
        auto document = createSaved(parent / "Source.pentimo_unpacked");
        auto contents = document->contentsForType("com.varnel.pentimo");
        EXPECT_TRUE(contents && contents->bytes);
        const fs::path file = parent / fileName;
        writeFile(file, std::string(contents->bytes->begin(), contents->bytes->end()));
        return file;
    }
    std::vector<std::string> added;

private:
    sys::NotificationCenter::Observation added_;
};

// An archive of the given entries, in the map's order.
std::string archiveOf(const WDTar::Entries& entries) {
    // Each entry becomes typed data with no media type before the archive is written.
    WDJSONCoder::FileMap files;
    for (const auto& [name, bytes] : entries)
        files[name] =
            WDTypedData::dataMediaType(std::make_shared<const sys::Data>(bytes), std::nullopt);
    sys::MemoryOutputStream stream;
    EXPECT_FALSE(WDTar::writeTarToStream(stream, &files, {}, {}));
    return std::string(stream.data().begin(), stream.data().end());
}

// The archive's entries with every layer file (the names without an
// extension) replaced by the given bytes.
std::string withLayers(const fs::path& archive, const sys::Data& bytes) {
    // Reading the real archive first keeps every other entry as it was.
    auto entries = WDTar::readTar(archive, nullptr).value();
    for (auto& [name, data] : entries)
        if (name.find('.') == std::string::npos) data = bytes;
    return archiveOf(entries);
}

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(folder))
        list.push_back(entry.path().filename().string());
    std::sort(list.begin(), list.end());
    return list;
}

// Rewrites the first header's name or type flag and its checksum.
std::string patchedHeader(std::string archive, const std::string& name, char type) {
    // Tar header fields: the name in bytes 0 to 99, the checksum at 148 to 155 and the type flag
    // at 156; the name must fit in 100 bytes.
    std::fill(archive.begin(), archive.begin() + 100, '\0');
    std::copy(name.begin(), name.end(), archive.begin());
    archive[156] = type;
    // The checksum is the sum of all 512 header bytes with its own field counted as spaces,
    // written as six octal digits, a NUL and a space.
    std::fill(archive.begin() + 148, archive.begin() + 156, ' ');
    unsigned sum = 0;
    for (int i = 0; i < 512; ++i)
        sum += uint8_t(archive[size_t(i)]);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    std::copy(field, field + 6, archive.begin() + 148);
    archive[154] = '\0';
    archive[155] = ' ';
    return archive;
}

} // namespace

TEST_F(LibraryTest, NewPaintingsAreNamedInSequenceAndSaved) {
    auto manager = library("sequence");
    // Creation returns before saving; names are given in order while the saves finish later.
    for (int i = 0; i < 3; ++i)
        manager->createNewPaintingWithSize({32, 24}, nullptr);
    ASSERT_TRUE(turnUntil([&] { return added.size() == 3; }));
    const std::vector<std::string> expected{"Painting", "Painting 1", "Painting 2"};
    EXPECT_EQ(manager->paintingNames(), expected);
    // Each save finishes on its own queue, in any order.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, expected);
    for (const auto& name : expected) {
        auto document = manager->paintingWithName(name);
        ASSERT_EQ(open(*document), true) << name;
        EXPECT_EQ(document->painting()->layers().size(), 2u);
        EXPECT_FALSE(document->painting()->canUndo()) << "the initial layers cannot be undone";
    }
    // The order file is a property-list array with one entry per painting.
    auto order = sys::PropertyList::parse(sys::FileIO::read(manager->paintingOrderPath()).value());
    ASSERT_TRUE(order && order->array());
    EXPECT_EQ(order->array()->size(), 3u);
}

TEST_F(LibraryTest, NamesAreCleanedAndNumbered) {
    // cleanPrefix drops a trailing number only when it is a separate word after other text: "3D"
    // stays, and a name that is only a number is kept.
    EXPECT_EQ(WDPaintingManager::cleanPrefix("Painting 3"), "Painting");
    EXPECT_EQ(WDPaintingManager::cleanPrefix("Painting 3D"), "Painting 3D");
    EXPECT_EQ(WDPaintingManager::cleanPrefix("12"), "12");
    EXPECT_EQ(WDPaintingManager::cleanPrefix("A B 7"), "A B");
    auto manager = library("names");
    fs::create_directories(manager->pathForName("Garden 3"));
    // Numbering starts from 1 on the cleaned prefix although only "Garden 3" exists, and a second
    // call moves on to "Garden 2" with no folder created in between.
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("Garden 3"), "Garden 1");
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("Garden 3"), "Garden 2");
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("../x"), "Painting") << "never a path";
}

TEST_F(LibraryTest, ImportingTwiceNumbersTheSecondAndHostileArchivesLeaveNothing) {
    auto manager = library("import");
    std::optional<sys::Error> error;
    // The extension does not matter: .pentimo and .tar both import, and the second takes the next
    // free name.
    EXPECT_EQ(manager->installPaintingFromURL(packed("Garden.pentimo"), &error), "Garden");
    EXPECT_EQ(manager->installPaintingFromURL(packed("Garden.tar"), &error), "Garden 1");
    EXPECT_EQ(added, (std::vector<std::string>{"Garden", "Garden 1"}));
    auto document = manager->paintingWithName("Garden 1");
    ASSERT_EQ(open(*document), true);
    EXPECT_EQ(document->painting()->layers().size(), 2u);

    const fs::path goodFile = packed("Good.pentimo");
    const std::string good = sys::FileIO::read(goodFile).value();
    // A painting.json of five '{' bytes: the archive is well formed but the painting is not.
    WDJSONCoder::FileMap damagedJSON{
        {"painting.json",
         WDTypedData::dataMediaType(std::make_shared<const sys::Data>(5, '{'), std::nullopt)}};
    sys::MemoryOutputStream damagedStream;
    ASSERT_FALSE(WDTar::writeTarToStream(damagedStream, &damagedJSON, {}, {}));
    // Each archive must fail: unsafe names (parent, absolute, inside a folder), a link entry, a
    // file cut after 700 bytes, a bad painting.json, layers that inflate to the wrong length or do
    // not inflate at all, only the two zero end blocks, and an empty file.
    const std::vector<std::pair<const char*, std::string>> hostile = {
        {"parent name", patchedHeader(good, "../x", '0')},
        {"absolute name", patchedHeader(good, "/x", '0')},
        {"folder name", patchedHeader(good, "a/b", '0')},
        {"link entry", patchedHeader(good, "painting.json", '2')},
        {"truncated", good.substr(0, 700)},
        {"painting.json not a painting",
         std::string(damagedStream.data().begin(), damagedStream.data().end())},
        {"layer of the wrong length", withLayers(goodFile, compress(sys::Data(100, 7)).value())},
        {"layer not compressed", withLayers(goodFile, sys::Data{'x', 'y', 'z'})},
        {"no files, only the end blocks", std::string(1024, '\0')},
        {"no bytes at all", std::string()},
    };
    const auto names = manager->paintingNames();
    // A refused import must leave the painting names and the paintings folder listing exactly as
    // before.
    const auto before = listing(manager->paintingPath());
    for (const auto& [label, archive] : hostile) {
        SCOPED_TRACE(label);
        const fs::path file = freshFolder("hostile") / "Bad.pentimo";
        writeFile(file, archive);
        error.reset();
        EXPECT_EQ(manager->installPaintingFromURL(file, &error), std::nullopt);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->domain == "WDPaintingManager" || error->domain == "WDTar")
            << error->description();
        EXPECT_EQ(manager->paintingNames(), names);
        EXPECT_EQ(listing(manager->paintingPath()), before);
    }
}

constexpr const char* kImportDocuments = "PENTIMO_IMPORT_DOCUMENTS";
constexpr const char* kImportArchive = "PENTIMO_IMPORT_ARCHIVE";
// Files stop growing here; every file of the test painting is smaller.
constexpr rlim_t kFileSizeLimit = 64 * 1024;

// A fixture of its own so runThisExecutable can name the child as a single test.
class LibraryImportChild : public DocumentTest {};

// The child: imports with a file-size limit that the archive's last entry
// exceeds, so the system ends the process (SIGXFSZ) part-way through.
TEST_F(LibraryImportChild, ImportCutShort) {
    const char* documents = std::getenv(kImportDocuments);
    const char* archive = std::getenv(kImportArchive);
    if (!documents || !archive) GTEST_SKIP() << "runs only as the import test's child";
    // No core dump when the signal ends the process.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    WDPaintingManager library(documents);
    // The limit is set after the manager is constructed, so only the import's writes are bound by
    // it.
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::optional<sys::Error> error;
    (void)library.installPaintingFromURL(archive, &error);
    // Reached only if the import returned instead of the signal ending the process.
    ADD_FAILURE() << "the import was not cut short";
}

TEST_F(LibraryTest, AnImportCutShortLeavesNothingTheLibraryLists) {
    auto manager = library("cut");
    const auto before = listing(manager->paintingPath());
    // Its history, a file the painting keeps, is past the child's limit.
    auto entries = WDTar::readTar(packed("Garden.pentimo"), nullptr).value();
    // history.json at twice the limit, so the child is ended while writing it.
    entries["history.json"] = sys::Data(2 * kFileSizeLimit, 'n');
    const fs::path archive = freshFolder("cut-archive") / "Garden.pentimo";
    writeFile(archive, archiveOf(entries));

    // Runs only the child test in a new process of this executable, passing both paths through the
    // environment.
    const int status = runThisExecutable("LibraryImportChild.ImportCutShort",
                                         {{kImportDocuments, manager->documentDirectory().string()},
                                          {kImportArchive, archive.string()}});
    // The child must have died of SIGXFSZ, not exited.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;

    // The next start finds no painting and nothing left over.
    WDPaintingManager next(manager->documentDirectory());
    EXPECT_TRUE(next.paintingNames().empty());
    EXPECT_EQ(listing(next.paintingPath()), before);
}

TEST_F(LibraryTest, FirstStartCopiesSamplesSortedNumerically) {
    const fs::path resources = freshFolder("samples-resources");
    // Samples are folders with the unpacked extension; notes.txt is not one and is not listed.
    for (const char* name : {"Sample 10", "Sample 2", "Sample 1"})
        fs::create_directories(resources / "Samples" / (std::string(name) + ".pentimo_unpacked"));
    writeFile(resources / "Samples" / "notes.txt", "not a painting");
    sys::Paths::setResourcesOverride(resources);
    WDPaintingManager manager(freshFolder("samples"));
    // Numbers in names sort by value, 1, 2, 10, not as text.
    EXPECT_EQ(manager.paintingNames(),
              (std::vector<std::string>{"Sample 1", "Sample 2", "Sample 10"}));
    EXPECT_FALSE(WDPaintingManager::addSkipBackupAttributeToItemAtURL(manager.paintingPath()));
}

TEST_F(LibraryTest, TheOrderFileIsFollowedCheckedAndRepaired) {
    auto first = library("order");
    const fs::path folder = first->paintingPath();
    for (const char* name : {"A.b", "B", "C", "New"})
        fs::create_directories(first->pathForName(name));
    sys::Array order;
    // The order names C, an unsafe path, A.b twice, a missing painting and a hidden name; only the
    // first mention of each existing folder is kept.
    for (const char* name : {"C", "../x", "A.b", "B", "A.b", "Gone", ".hidden"})
        order.emplace_back(std::string(name));
    writeFile(first->paintingOrderPath(), sys::PropertyList::write(sys::Value(order)).value());
    // What an interrupted save left: an aside whose painting is missing,
    // and a temporary folder.
    fs::create_directories(folder / ".Q.pentimo_unpacked.aside");
    fs::create_directories(folder / ".C.pentimo_unpacked.0123456789abcdef.tmp");

    WDPaintingManager manager(first->documentDirectory());
    const std::vector<std::string> expected{"C", "A.b", "B"};
    // At least five: C, A.b and B in the file's order, then the folders the file does not name.
    ASSERT_GE(manager.paintingNames().size(), 5u);
    EXPECT_EQ(std::vector<std::string>(manager.paintingNames().begin(),
                                       manager.paintingNames().begin() + 3),
              expected);
    std::vector<std::string> appended(manager.paintingNames().begin() + 3,
                                      manager.paintingNames().end());
    std::sort(appended.begin(), appended.end());
    // New was never in the file, and Q comes back from its aside into its own folder, while the
    // temporary folder is removed.
    EXPECT_EQ(appended, (std::vector<std::string>{"New", "Q"}));
    EXPECT_TRUE(fs::exists(manager.pathForName("Q")));
    EXPECT_FALSE(fs::exists(folder / ".C.pentimo_unpacked.0123456789abcdef.tmp"));

    // A damaged order file still lists every folder.
    writeFile(manager.paintingOrderPath(), "<plist><array><string>C");
    WDPaintingManager again(first->documentDirectory());
    // With the order file unreadable, every painting folder is listed in sorted order.
    EXPECT_EQ(again.paintingNames(), (std::vector<std::string>{"A.b", "B", "C", "New", "Q"}));
}

TEST_F(LibraryTest, RenamingDeletingAndReadingWithoutOpening) {
    auto manager = library("rename");
    // Saved straight into the library's folders under names from uniqueFilename.
    createSaved(manager->pathForName(manager->uniqueFilename()));
    createSaved(manager->pathForName(manager->uniqueFilename()));
    ASSERT_EQ(manager->paintingNames(), (std::vector<std::string>{"Painting", "Painting 1"}));

    // Renaming refuses an existing name and a name holding a path, and moves the folder with its
    // contents.
    EXPECT_FALSE(manager->renamePainting("Painting", "Painting 1")) << "onto an existing one";
    EXPECT_FALSE(manager->renamePainting("Painting", "../Elsewhere"));
    EXPECT_TRUE(manager->renamePainting("Painting", "Harbour"));
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"Harbour", "Painting 1"}));
    EXPECT_TRUE(fs::exists(manager->pathForName("Harbour") / "painting.json"));

    // Only keys present in the painting come back.
    const auto values = manager->getValuesInPainting("Harbour", {"dimensions", "missing"});
    EXPECT_TRUE(values.contains("dimensions"));
    EXPECT_FALSE(values.contains("missing"));
    EXPECT_EQ(manager->dimensionOfPaintingWithName("Harbour").width, 16);
    EXPECT_EQ(manager->dimensionOfPaintingWithName("Harbour").height, 12);
    // A name with no painting gives zero dimensions.
    EXPECT_EQ(manager->dimensionOfPaintingWithName("Nothing").width, 0);

    gfx::ImagePtr thumbnail;
    // The callback has already run when getThumbnail returns, and a thumbnail.jpg is written into
    // the painting's folder.
    manager->getThumbnail("Harbour", [&](gfx::ImagePtr image) { thumbnail = image; });
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(fs::exists(manager->pathForName("Harbour") / "thumbnail.jpg"));
    ASSERT_TRUE(manager->getFullImage("Harbour"));
    EXPECT_EQ(manager->getFullImage("Harbour")->pixelWidth(), 16);
    // Read on a worker, the picture is the same to the bit; a name that is
    // no painting, or a folder without its picture, gives none.
    {
        const auto now = manager->getFullImage("Harbour");
        // getFullImageLater gives a future; get() waits for the worker's image.
        const auto later = manager->getFullImageLater("Harbour").get();
        ASSERT_TRUE(later);
        EXPECT_TRUE(later->bitmap() == now->bitmap());
        EXPECT_FALSE(manager->getFullImageLater("../Harbour").get());
        EXPECT_FALSE(manager->getFullImageLater("Nothing").get());
    }

    // A painting.json of an older version names its folder by the full
    // path: it still opens, and a packed copy carries the folder's name only.
    const fs::path harbour = manager->pathForName("Harbour");
    // Rewrites painting.path to a full path, as an older painting.json would hold.
    auto root = sys::JSON::parse(sys::FileIO::read(harbour / "painting.json").value()).value();
    root.dictionary()
        ->find("painting")
        ->dictionary()
        ->set("path", sys::Value("/home/someone/paintings/Harbour.pentimo_unpacked"));
    writeFile(harbour / "painting.json", sys::JSON::write(root).value());
    auto old = manager->paintingWithName("Harbour");
    ASSERT_EQ(doctest::open(*old), true);
    EXPECT_EQ(old->painting()->path(), "/home/someone/paintings/Harbour.pentimo_unpacked");
    // Packing replaces that path with the folder's name alone, so no byte of the old path reaches
    // the archive.
    auto packedBytes = manager->packedPainting("Harbour");
    ASSERT_TRUE(packedBytes);
    EXPECT_EQ(std::string(packedBytes->begin(), packedBytes->end()).find("/home/someone"),
              std::string::npos);
    sys::MemoryInputStream packedStream(*packedBytes);
    auto packedEntries = WDTar::readTarFromStream(packedStream, nullptr);
    ASSERT_TRUE(packedEntries && packedEntries->contains("painting.json"));
    const auto& packedText = packedEntries->at("painting.json");
    const auto packedRoot = sys::JSON::parse(std::string(packedText.begin(), packedText.end()));
    ASSERT_TRUE(packedRoot);
    const auto packedPainting = packedRoot->dictionary()->get("painting");
    ASSERT_TRUE(packedPainting.dictionary());
    EXPECT_EQ(packedPainting.dictionary()->get("path").stringValue(), "Harbour.pentimo_unpacked");

    auto open = manager->paintingWithName("Painting 1");
    ASSERT_EQ(doctest::open(*open), true);
    // Duplicating a painting that is still open throws a sys::Exception named "Invalid state"; the
    // catch checks the name and rethrows for EXPECT_THROW.
    EXPECT_THROW(
        {
            try {
                manager->duplicatePainting(open);
            } catch (const sys::Exception& e) {
                EXPECT_EQ(e.name(), "Invalid state");
                throw;
            }
        },
        sys::Exception);

    // Completion waits until the close handler reports.
    Completion closed;
    open->closeWithCompletionHandler(closed.handler());
    ASSERT_TRUE(closed.wait().has_value());
    const auto painting = open->painting();
    ASSERT_TRUE(painting);
    const std::string oldIdentifier = painting->uuid();
    // After closing, duplicating succeeds: the copy takes the next name and a folder equal to the
    // source's by snapshot, and the painting's uuid is no longer the one it had.
    auto copy = manager->duplicatePainting(open);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(painting->uuid().empty());
    EXPECT_NE(painting->uuid(), oldIdentifier) << "the duplicate takes a new identifier";
    EXPECT_EQ(copy->displayName(), "Painting 2");
    EXPECT_EQ(snapshot(copy->fileURL()), snapshot(open->fileURL()));
    ASSERT_TRUE(turnUntil([&] { return !added.empty() && added.back() == "Painting 2"; }));

    // Unknown names such as "Never" are passed over.
    manager->deletePaintings({"Harbour", "Never"});
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"Painting 1", "Painting 2"}));
    EXPECT_FALSE(fs::exists(manager->pathForName("Harbour")));
}

// A picture file far larger than a painting made from it (183 MiB at full
// size) is read shrunk towards the side the painting keeps: neither its full
// size nor a canvas-sized copy is ever held.
TEST_F(LibraryTest, APaintingFromAHugePictureFileReadsItShrunk) {
    auto manager = library("huge");
    const fs::path file = manager->paintingPath().parent_path() / "Harbour.png";
    // A fully transparent 8000 × 6000 PNG written beside the paintings folder.
    const auto png = gfx::testing::buildClearPng(8000, 6000);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // A negative baseline means this platform gives no peak figure.
    const double before = sys::testing::peakResidentBytes(true);
    if (before < 0) GTEST_SKIP() << "no peak resident figure here";
    ASSERT_TRUE(manager->createNewPaintingWithImageAtURL(file));
    const double growth = sys::testing::peakResidentBytes() - before;
    // The peak may grow by less than 40 MiB, far below the picture's full size.
    EXPECT_LT(growth, 40.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
    ASSERT_TRUE(turnUntil([&] { return added.size() == 1; }));
    EXPECT_EQ(added[0], "Harbour");
    auto document = manager->paintingWithName("Harbour");
    ASSERT_EQ(open(*document), true);
    // The 4:3 picture is shrunk until its longer side is kLongestImportedSide, with a height of
    // 768, three quarters of it.
    EXPECT_EQ(document->painting()->dimensions().width, WDPaintingManager::kLongestImportedSide);
    EXPECT_EQ(document->painting()->dimensions().height, 768);
}

TEST_F(LibraryTest, APaintingFromAnImageIsReducedAndHoldsTheImage) {
    auto manager = library("image");
    // A null image makes no painting.
    EXPECT_FALSE(manager->createNewPaintingWithImageImageName(nullptr, "None"));
    gfx::Bitmap bitmap(2048, 1024, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 2048; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
            p[3] = 255;
        }
    ASSERT_TRUE(manager->createNewPaintingWithImageImageName(gfx::Image::create(std::move(bitmap)),
                                                             "Beach"));
    ASSERT_TRUE(turnUntil([&] { return added.size() == 1; }));
    EXPECT_EQ(added[0], "Beach");
    auto document = manager->paintingWithName("Beach");
    ASSERT_EQ(open(*document), true);
    auto painting = document->painting();
    // The 2048 × 1024 image is halved to 1024 × 512.
    EXPECT_EQ(painting->dimensions().width, 1024);
    EXPECT_EQ(painting->dimensions().height, 512);
    ASSERT_EQ(painting->layers().size(), 1u);
    // The placed image is kept with the painting (drawing it into the layer
    // belongs to the image-adding record).
    EXPECT_EQ(painting->imageData().size(), 1u);
    EXPECT_FALSE(painting->canUndo());
}
