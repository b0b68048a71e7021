/*
 * Tests the painting library against real folders on disk. Each test builds a fresh documents
 * folder holding "paintings/<name>.pentimo_unpacked" folders and, optionally, a ".order.plist". It
 * then constructs a PXPaintingManager over that folder and checks listing order, name cleaning and
 * reservation, creation, archive installs, renaming, deletion and duplication. SetUp subscribes to
 * the three PX and three WD painting notifications and appends every posted one to `posted`. Tests
 * can therefore assert exactly which announcements a call made, and they clear `posted` between
 * phases to keep those checks local. changetest::endTurn lets deferred work run before callbacks
 * or later announcements are checked.
 */
#include "legacy/PXPaintingManager.h"

#include "base/WDTypedData.h"
#include "document/WDPaintingManager.h"
#include "document/WDTar.h"
#include "document/tests/DocumentTestSupport.h"
#include "legacy/PXDocument.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/PropertyList.h"

namespace {

namespace fs = std::filesystem;
using doctest::freshFolder;
using doctest::writeFile;

class SecondLibraryTest : public doctest::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Each Observation is kept in observations_ so it lasts as long as the fixture, since the
        // lambda captures this and appends to posted.
        for (auto name : {PXPaintingAdded, PXPaintingsDeleted, PXPaintingRenamed, WDPaintingAdded,
                          WDPaintingsDeleted, WDPaintingRenamed})
            observations_.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const sys::Notification& n) { posted.push_back(n); }));
    }
    // A library whose folder holds painting folders of the given names.
    std::unique_ptr<PXPaintingManager> library(const std::string& name,
                                               const std::vector<std::string>& folders,
                                               std::optional<std::string> order = {}) {
        const fs::path documents = freshFolder(name);
        const fs::path paintings = documents / "paintings";
        // Painting folders are created empty; the listing tests only need their names.
        for (const auto& folder : folders)
            fs::create_directories(paintings / (folder + ".pentimo_unpacked"));
        // The order file is written as raw text, so a test can hand in a truncated plist as easily
        // as a valid one.
        if (order) writeFile(paintings / ".order.plist", *order);
        // The manager is built only after the folders and order file exist, because the tests read
        // its listing straight away.
        return std::make_unique<PXPaintingManager>(documents);
    }
    static std::string orderOf(const std::vector<std::string>& names) {
        sys::Array array;
        for (const auto& name : names)
            array.emplace_back(name);
        // A plist array of the names; value() assumes the write succeeds for plain strings.
        return sys::PropertyList::write(sys::Value(std::move(array))).value();
    }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& n : posted)
            names.push_back(n.name());
        return names;
    }
    std::vector<sys::Notification> posted;

private:
    std::vector<sys::NotificationCenter::Observation> observations_;
};

TEST_F(SecondLibraryTest, TheOrderFileIsMergedWithTheFoldersAndWrittenBack) {
    // The order file names B twice and a missing "Gone", and leaves out A, so the expected list
    // keeps one B, drops Gone and appends A.
    auto manager = library("order", {"A", "B"}, orderOf({"B", "Gone", "B"}));
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"B", "A"}));
    // The repaired order is on disk: another library over the folder agrees.
    EXPECT_EQ(WDPaintingManager(manager->documentDirectory()).paintingNames(),
              (std::vector<std::string>{"B", "A"}));

    // With no order file, the numeric suffix is compared by value: "Painting 9" comes before
    // "Painting 10", and the bare "Painting" comes first.
    auto unordered = library("numeric", {"Painting 10", "Painting 9", "Painting"});
    EXPECT_EQ(unordered->paintingNames(),
              (std::vector<std::string>{"Painting", "Painting 9", "Painting 10"}));
    // An unreadable order file is handled like a missing one: folders Z and Y come out as Y, Z.
    auto damaged = library("damaged", {"Z", "Y"}, "<plist><array><string>");
    EXPECT_EQ(damaged->paintingNames(), (std::vector<std::string>{"Y", "Z"}));
}

// cleanPrefix drops only a trailing space-separated run of digits and trailing spaces: "Painting
// 3D" keeps "3D" because it is not all digits, "12" stays whole, and the double space inside "two
// spaces 4" survives.
TEST_F(SecondLibraryTest, NamesAreCleanedNumberedAndReserved) {
    struct Case {
        const char* name;
        const char* cleaned;
    } cases[] = {{"word", "word"},
                 {"word 3", "word"},
                 {"Painting 3D", "Painting 3D"},
                 {"A B 7", "A B"},
                 {"12", "12"},
                 {"trailing ", "trailing"},
                 {"two  spaces 4", "two  spaces"}};
    for (const auto& c : cases)
        EXPECT_EQ(PXPaintingManager::cleanPrefix(c.name), c.cleaned) << c.name;

    auto manager = library("names", {"word 3", "word 1"});
    // With "word 1" and "word 3" on disk, the prefix "word 3" cleans to "word" and the expected
    // result is "word 2", not the bare "word".
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("word 3"), "word 2");
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("Fresh"), "Fresh");
    // The first "Fresh" call reserved that name, so the second one has to be numbered.
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("Fresh"), "Fresh 1") << "a reserved name counts";
    EXPECT_EQ(manager->uniqueFilenameWithPrefix("../up"), "Painting") << "plain names only";
    EXPECT_EQ(manager->paintingNames().back(), "Painting");
    EXPECT_FALSE(fs::exists(manager->pathForName("Fresh"))) << "reserving writes nothing";
}

TEST_F(SecondLibraryTest, CreatingOnlyReservesANameAndRunsNoCallback) {
    auto manager = library("create", {"A"});
    bool called = false;
    // Neither callback may run even after endTurn. Only the made-up "Painting" joins the list, the
    // given name does not, and neither gets a folder or a notification.
    manager->createNewPaintingWithSize({64, 48}, [&](const auto&) { called = true; });
    manager->installPainting(WDPainting::create({8, 8}), std::string("Given"),
                             [&](const auto&) { called = true; });
    changetest::endTurn();
    EXPECT_FALSE(called);
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"A", "Painting"}))
        << "a given name is not listed; a made-up one is";
    EXPECT_FALSE(fs::exists(manager->pathForName("Painting")));
    EXPECT_FALSE(fs::exists(manager->pathForName("Given")));
    EXPECT_TRUE(posted.empty());

    // Creating from an image reports true for a valid image, yet numberOfPaintings stays at 2 (A
    // and the reserved "Painting").
    EXPECT_TRUE(manager->createNewPaintingWithImage(
        gfx::Image::create(gfx::Bitmap(2, 2, gfx::PixelFormat::RGBA8))));
    EXPECT_FALSE(manager->createNewPaintingWithImage(nullptr));
    EXPECT_FALSE(manager->createNewPaintingWithImageAtURL(manager->paintingPath() / "none.png"));
    EXPECT_EQ(manager->numberOfPaintings(), 2u) << "images create nothing";

    // The thumbnail callback for an existing painting is also never called.
    manager->getThumbnail("A", [&](gfx::ImagePtr) { called = true; });
    changetest::endTurn();
    EXPECT_FALSE(called);
}

TEST_F(SecondLibraryTest, ArchivesInstallThroughTheCheckedReader) {
    // A saved painting is packed and written as Garden.pentimo, so the install can be checked
    // against real archive bytes.
    const fs::path scratch = freshFolder("archive-source");
    createSaved(scratch / "Garden.pentimo_unpacked");
    const auto bytes = PaintingLibraryFolder::packed(scratch / "Garden.pentimo_unpacked").value();
    writeFile(scratch / "Garden.pentimo", std::string(bytes.begin(), bytes.end()));

    auto manager = library("install", {"Garden"});
    std::optional<sys::Error> error;
    // "Garden" already exists, so the install lands as "Garden 1" and posts a single
    // PXPaintingAdded whose object is the new name.
    EXPECT_EQ(manager->installPaintingFromURL(scratch / "Garden.pentimo", &error), "Garden 1");
    EXPECT_FALSE(error);
    EXPECT_TRUE(fs::exists(manager->pathForName("Garden 1") / "painting.json"));
    EXPECT_EQ(postedNames(), std::vector<std::string>{"PXPaintingAdded"});
    EXPECT_EQ(*posted.front().object().string(), "Garden 1");
    auto packedAgain = manager->packedPainting("Garden 1");
    ASSERT_TRUE(packedAgain);
    // packedPainting refuses a name with a path part even when the remainder names a real
    // painting.
    EXPECT_FALSE(manager->packedPainting("../Garden 1"));

    // Without painting.json, or not an archive at all: nothing installed.
    std::string withoutPainting;
    {
        // The archive is read back, painting.json is removed, and the other entries are rewritten
        // as a new tar with no media type.
        auto entries = WDTar::readTar(scratch / "Garden.pentimo", nullptr).value();
        entries.erase("painting.json");
        WDJSONCoder::FileMap files;
        for (auto& [name, data] : entries)
            files[name] =
                WDTypedData::dataMediaType(std::make_shared<const sys::Data>(data), std::nullopt);
        sys::MemoryOutputStream stream;
        // writeTarToStream is expected to return a falsy value here, which this test treats as
        // success.
        ASSERT_FALSE(WDTar::writeTarToStream(stream, &files, {}, {}));
        withoutPainting.assign(stream.data().begin(), stream.data().end());
    }
    writeFile(scratch / "Broken.pentimo", withoutPainting);
    writeFile(scratch / "Noise.pentimo", "not an archive");
    // Both bad archives must leave the listing unchanged and create no folder under the archive's
    // base name.
    const auto before = manager->paintingNames();
    for (const char* file : {"Broken.pentimo", "Noise.pentimo"}) {
        EXPECT_FALSE(manager->installPaintingFromURL(scratch / file, &error)) << file;
        EXPECT_EQ(manager->paintingNames(), before) << file;
    }
    EXPECT_FALSE(fs::exists(manager->pathForName("Broken")));
    EXPECT_FALSE(fs::exists(manager->pathForName("Noise")));
}

TEST_F(SecondLibraryTest, DeletingRenamingAndDuplicating) {
    auto manager = library("change", {"A", "B", "C"});
    ASSERT_EQ(manager->paintingNames(), (std::vector<std::string>{"A", "B", "C"}));

    // These three refusals (existing target, unlisted source, slash in the new name) post nothing.
    EXPECT_FALSE(manager->renamePainting("A", "B")) << "onto an existing painting";
    EXPECT_FALSE(manager->renamePainting("Unlisted", "D"));
    EXPECT_FALSE(manager->renamePainting("A", "x/y"));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(manager->renamePainting("A", "Harbour"));
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"Harbour", "B", "C"}));
    EXPECT_TRUE(fs::is_directory(manager->pathForName("Harbour")));
    ASSERT_EQ(postedNames(), std::vector<std::string>{"PXPaintingRenamed"});
    // The rename notification carries the old name under PXPaintingOldFilenameKey.
    EXPECT_EQ(*posted[0].userInfo().find("PXPaintingOldFilenameKey")->string(), "A");
    posted.clear();

    // One document: the name goes, the folder stays and comes back at the
    // next start, at the end.
    auto b = manager->paintingWithName("B");
    b->setDisplayName("B");
    // Deleting a document removes its name but keeps its folder. A new manager over the same
    // folder finds B again and appends it after the saved order.
    manager->deletePainting(b);
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"Harbour", "C"}));
    EXPECT_TRUE(fs::is_directory(manager->pathForName("B")));
    EXPECT_EQ(PXPaintingManager(manager->documentDirectory()).paintingNames(),
              (std::vector<std::string>{"Harbour", "C", "B"}));

    // Several names: their folders go.
    manager->deletePaintings({"C", "../A"});
    EXPECT_FALSE(fs::exists(manager->pathForName("C")));
    EXPECT_EQ(manager->paintingNames(), (std::vector<std::string>{"Harbour"}));
    EXPECT_EQ(postedNames(),
              (std::vector<std::string>{"PXPaintingsDeleted", "PXPaintingsDeleted"}));
    posted.clear();

    // A duplicate shares the painting under a new identifier and a reserved
    // name; it is announced on a later turn.
    auto painting = WDPainting::create({8, 8});
    const std::string uuid = painting->uuid();
    auto original = std::make_shared<PXDocument>(manager->pathForName("Harbour"), painting);
    original->setDisplayName("Harbour");
    // The copy gets the reserved name "Harbour 1" and shares the same WDPainting object, but that
    // painting's uuid is changed. Its announcement only arrives after endTurn.
    auto copy = manager->duplicatePainting(original);
    EXPECT_EQ(copy->url(), manager->pathForName("Harbour 1"));
    EXPECT_EQ(copy->painting(), painting);
    EXPECT_NE(painting->uuid(), uuid);
    EXPECT_TRUE(posted.empty());
    changetest::endTurn();
    EXPECT_EQ(postedNames(), std::vector<std::string>{"PXPaintingAdded"});

    // Out-of-range indexes, including one equal to the count, give null rather than failing.
    EXPECT_FALSE(manager->paintingAtIndex(manager->numberOfPaintings()));
    EXPECT_FALSE(manager->fileAtIndex(99));
    ASSERT_TRUE(manager->paintingAtIndex(0));
    EXPECT_EQ(manager->paintingAtIndex(0)->url(), manager->pathForName("Harbour"));
}

} // namespace
