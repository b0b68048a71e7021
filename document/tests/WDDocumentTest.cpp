/*
 * Checks WDDocument's life cycle on folder documents: creating and overwriting saves, reopening,
 * state announcements, refusal to read or write damaged folders, error codes, type mapping,
 * exported pictures, packed archives, closing, failed saves, an interrupted exchange through an
 * aside name, opens that outlive their wait, limits on thumbnail decoding, and where completion
 * handlers are released. Helpers from the test support (freshFolder, createSaved, open, save,
 * snapshot, names, writeFile, Completion) start each operation and wait for its answer.
 * expectedNames and onlyOneEntry express the two folder rules most tests share: a save leaves
 * exactly its own files, and no temporary or aside sibling stays beside the folder.
 */
#include "base/WDColor.h"
#include "document/WDAddLayer.h"
#include "document/tests/DocumentTestSupport.h"
#include "engine/tests/BlendBandsPainting.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/DurableFiles.h"
#include "platform/sys/JSON.h"
#include "platform/sys/testing/LogCapture.h"

#include <atomic>
#include <functional>
#include <future>
#include <sys/stat.h>

using namespace doctest;
using Op = DocumentContainer::SaveOperation;

namespace {

// A save must leave exactly three fixed files plus one file per layer, named by its UUID. The list
// is sorted so it can be compared with names(snapshot(url)).
std::vector<std::string> expectedNames(const WDPainting& painting) {
    std::vector<std::string> list{"image.png", "painting.json", "thumbnail.png"};
    for (const auto& layer : painting.layers())
        list.push_back(layer->uuid());
    std::sort(list.begin(), list.end());
    return list;
}

// Counts every entry in the folder. Exactly one means nothing was left beside the document,
// whether a temporary folder or an aside copy.
bool onlyOneEntry(const fs::path& parent) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(parent)) {
        (void)entry;
        ++count;
    }
    return count == 1;
}

} // namespace

TEST_F(DocumentTest, ACreatingSaveWritesExactlyTheMapAndReopensEqual) {
    const fs::path parent = freshFolder("create");
    const fs::path url = parent / "First.pentimo_unpacked";
    auto painting = twoLayerPainting();
    auto document = WDDocument::create(url, painting);
    ASSERT_EQ(open(*document), true);
    // A painting made in memory is adopted without touching the disk.
    EXPECT_FALSE(fs::exists(url));
    EXPECT_EQ(document->painting(), painting);
    EXPECT_EQ(document->fileType(), "com.varnel.pentimo-unpacked");
    EXPECT_EQ(document->displayName(), "First");
    // A creating save writes the exact file map, and each layer's saved mark then reads 2. Edits
    // further below set it to 0.
    ASSERT_EQ(save(*document, Op::ForCreating), true);
    EXPECT_EQ(names(snapshot(url)), expectedNames(*painting));
    EXPECT_TRUE(onlyOneEntry(parent)) << "no temporary left beside the folder";
    for (const auto& layer : painting->layers())
        EXPECT_EQ(layer->isSaved(), 2);

    auto reopened = WDDocument::create(url);
    ASSERT_EQ(open(*reopened), true);
    auto read = reopened->painting();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->layers().size(), 2u);
    EXPECT_EQ(read->dimensions().width, 16);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->layers()[i]->uuid(), painting->layers()[i]->uuid());
        EXPECT_EQ(*read->layers()[i]->imageData(), *painting->layers()[i]->imageData()) << i;
    }
    ASSERT_TRUE(reopened->thumbnail());
}

TEST_F(DocumentTest, EachStateChangeIsAnnouncedByItsDocument) {
    const fs::path url = freshFolder("states") / "Harbour.pentimo_unpacked";
    createSaved(url);
    auto document = WDDocument::create(url);
    auto other = WDDocument::create(url);
    std::vector<DocumentContainer::State> seen;
    // The observation is tied to this document, so opening the second document on the same folder
    // adds nothing to the list. Only Normal after opening and Closed after closing are expected.
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        DocumentStateChangedNotification, document.get(),
        [&](const sys::Notification&) { seen.push_back(document->documentState()); });
    ASSERT_EQ(open(*document), true);
    ASSERT_EQ(open(*other), true) << "another document's changes are its own";
    Completion closed;
    document->closeWithCompletionHandler(closed.handler());
    ASSERT_EQ(closed.wait(), true);
    EXPECT_EQ(seen, (std::vector<DocumentContainer::State>{DocumentContainer::State::Normal,
                                                           DocumentContainer::State::Closed}));
}

TEST_F(DocumentTest, ASecondSaveCopiesUnchangedLayersAndDropsOtherFiles) {
    const fs::path url = freshFolder("second") / "P.pentimo_unpacked";
    createSaved(url);
    // Two files a save does not own. They must be gone afterwards, since the names must equal
    // expectedNames.
    writeFile(url / "thumbnail.jpg", "cache");
    writeFile(url / "history.json", "\n{}\n");
    const Snapshot before = snapshot(url);

    auto document = WDDocument::create(url);
    ASSERT_EQ(open(*document), true);
    auto painting = document->painting();
    const std::string changedLayer = painting->layers()[1]->uuid();
    const std::string keptLayer = painting->layers()[0]->uuid();
    // A pixel edit marks only that layer as not saved.
    painting->layers()[1]->setImageData(
        std::make_shared<const sys::Data>(painttest::solid(16, 12, {1, 2, 3, 255})));
    painting->layers()[1]->setIsSaved(0);
    document->updateChangeCount(DocumentContainer::ChangeKind::Done);
    ASSERT_EQ(save(*document, Op::ForOverwriting), true);

    const Snapshot after = snapshot(url);
    EXPECT_EQ(names(after), expectedNames(*painting));
    // The unchanged layer's file is copied byte for byte, and only the edited layer's file is
    // written anew.
    EXPECT_EQ(after.at(keptLayer), before.at(keptLayer)) << "copied byte for byte";
    EXPECT_NE(after.at(changedLayer), before.at(changedLayer));

    // An overwrite with nothing changed succeeds and writes nothing.
    struct stat folderBefore {};
    ::stat(url.c_str(), &folderBefore);
    ASSERT_EQ(save(*document, Op::ForOverwriting), true);
    struct stat folderAfter {};
    ::stat(url.c_str(), &folderAfter);
    // An unchanged inode shows the folder was not replaced, and the equal snapshot shows no file
    // in it changed.
    EXPECT_EQ(folderBefore.st_ino, folderAfter.st_ino);
    EXPECT_EQ(snapshot(url), after);
}

// Each case damages one saved folder; reading it fails with code 1, leaves
// the 100 × 100 placeholder, and nothing later writes over the folder.
TEST_F(DocumentTest, DamagedFoldersFailToReadAndAreNeverSavedOver) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& url, const std::string& layer)> damage;
    };
    // Reads painting.json, lets the case edit the parsed value, and writes it back.
    auto editJSON = [](const fs::path& url, const std::function<void(sys::Value&)>& edit) {
        auto root = sys::JSON::parse(sys::FileIO::read(url / "painting.json").value()).value();
        edit(root);
        writeFile(url / "painting.json", sys::JSON::write(root).value());
    };
    // Builds a damage step that sets the painting's "w" dimension to side. Both 0 and 5000 are
    // refused.
    auto setDimensions = [editJSON](double side) {
        return [editJSON, side](const fs::path& url, const std::string&) {
            editJSON(url, [side](sys::Value& root) {
                auto* painting = root.dictionary()->find("painting")->dictionary();
                auto* dimensions = painting->find("dimensions");
                ASSERT_TRUE(dimensions && dimensions->dictionary()) << "dimensions object";
                dimensions->dictionary()->set("w", sys::Value(side));
            });
        };
    };
    const std::vector<Case> cases = {
        {"not JSON", [](auto& url, auto&) { writeFile(url / "painting.json", "{not json"); }},
        {"unknown class",
         [editJSON](auto& url, auto&) {
             editJSON(url, [](sys::Value& root) {
                 root.dictionary()
                     ->find("painting")
                     ->dictionary()
                     ->set("type", sys::Value("WDNoSuch"));
             });
         }},
        {"missing", [](auto& url, auto&) { fs::remove(url / "painting.json"); }},
        {"layer truncated",
         [](auto& url, auto& layer) {
             auto bytes = sys::FileIO::read(url / layer).value();
             writeFile(url / layer, bytes.substr(0, bytes.size() / 2));
         }},
        {"layer not gzip", [](auto& url, auto& layer) { writeFile(url / layer, "plain text"); }},
        {"layer one byte", [](auto& url, auto& layer) { writeFile(url / layer, "x"); }},
        {"dimensions 0", setDimensions(0)},
        {"dimensions 5000", setDimensions(5000)},
        {"eleven layers naming one file",
         [editJSON](auto& url, auto&) {
             editJSON(url, [](sys::Value& root) {
                 auto* painting = root.dictionary()->find("painting")->dictionary();
                 auto* layers = painting->find("layers")->array();
                 // Repeats the first layer entry until there are 11, all naming the same layer
                 // file.
                 while (layers->size() < 11)
                     layers->push_back(layers->front());
             });
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path url = freshFolder("damage") / "D.pentimo_unpacked";
        auto made = createSaved(url);
        test.damage(url, made->painting()->layers()[0]->uuid());
        const Snapshot damaged = snapshot(url);

        auto document = WDDocument::create(url);
        // Every case fails with domain WDDocument, code 1, an "exception" entry, and a 100 × 100
        // placeholder painting.
        EXPECT_EQ(open(*document), false);
        ASSERT_TRUE(document->lastError());
        EXPECT_EQ(document->lastError()->domain, "WDDocument");
        EXPECT_EQ(document->lastError()->code, 1);
        EXPECT_TRUE(document->lastError()->userInfo.contains("exception"));
        ASSERT_TRUE(document->painting());
        EXPECT_EQ(document->painting()->dimensions().width, 100);
        EXPECT_EQ(document->painting()->dimensions().height, 100);
        EXPECT_TRUE(document->readFailed());

        // Marking a change makes each save below a real attempt. Autosave, overwrite and create
        // must all fail, and the damaged folder must stay exactly as it was.
        document->updateChangeCount(DocumentContainer::ChangeKind::Done);
        Completion autosaved;
        document->autosaveWithCompletionHandler(autosaved.handler());
        EXPECT_EQ(autosaved.wait(), false);
        EXPECT_EQ(save(*document, Op::ForOverwriting), false);
        EXPECT_EQ(save(*document, Op::ForCreating), false);
        EXPECT_EQ(snapshot(url), damaged);
        EXPECT_TRUE(onlyOneEntry(url.parent_path()));
    }
}

TEST_F(DocumentTest, ReadingOverAnUndoablePaintingAndWritingAFolderTempAreRefused) {
    const fs::path url = freshFolder("codes") / "C.pentimo_unpacked";
    auto document = WDDocument::create(url, twoLayerPainting());
    ASSERT_EQ(open(*document), true);
    // The added layer makes the painting undoable. Reading from the URL over it is then refused
    // with code 2.
    changeDocument(*document->painting(), WDAddLayer::addLayerAtIndex(2));
    changetest::endTurn();
    ASSERT_TRUE(document->painting()->canUndo());
    auto error = document->readFromURL(url);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);

    // A temporary write of the folder type is refused with code 3. Asking for contents of an
    // unhandled type fails with code 1 and names the type.
    auto folderTemp =
        document->writeTemp(sys::Paths::temporary() / "x", "com.varnel.pentimo-unpacked");
    ASSERT_TRUE(folderTemp);
    EXPECT_EQ(folderTemp->code, 3);
    EXPECT_EQ(folderTemp->userInfo.at("message"), "writeTemp does not handle unpacked files");

    auto other = document->contentsForType("public.tiff");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().code, 1);
    EXPECT_EQ(other.error().userInfo.at("type"), "public.tiff");
}

TEST_F(DocumentTest, TypesAndMediaTypes) {
    EXPECT_EQ(WDDocument::contentTypeForFormat("PNG"), "public.png");
    EXPECT_EQ(WDDocument::contentTypeForFormat("Photoshop"), "com.adobe.photoshop-image");
    EXPECT_EQ(WDDocument::contentTypeForFormat("JPEG"), "public.jpeg");
    EXPECT_EQ(WDDocument::contentTypeForFormat("Daubery"), "com.varnel.pentimo");
    // An unknown format name comes back unchanged as its own type.
    EXPECT_EQ(WDDocument::contentTypeForFormat("Other"), "Other");
    EXPECT_EQ(WDDocument::mimeTypeForContentType("com.varnel.pentimo"), "application/x-pentimo");
    EXPECT_EQ(WDDocument::mimeTypeForContentType("pentimo"), "application/x-pentimo");
    EXPECT_EQ(WDDocument::mimeTypeForContentType("public.png"), "image/png");
    // Extensions are matched without regard to case, so B.PENTIMO_UNPACKED maps to the unpacked
    // type.
    EXPECT_EQ(DocumentContainer::typeForPath("a/B.PENTIMO_UNPACKED"),
              "com.varnel.pentimo-unpacked");
    EXPECT_EQ(DocumentContainer::typeForPath("a/b.pentimo"), "com.varnel.pentimo");
    // Packed paintings are written as ".daubery" (any case reads); the
    // earlier ".pentimo" still reads.
    EXPECT_EQ(DocumentContainer::typeForPath("a/b.DauBery"), "com.varnel.pentimo");
    EXPECT_EQ(DocumentContainer::extensionForType("com.varnel.pentimo"), "daubery");
    // The JPEG type is written with the three-letter extension jpg.
    EXPECT_EQ(DocumentContainer::extensionForType("public.jpeg"), "jpg");
    EXPECT_EQ(WDDocument::mimeTypeForContentType("daubery"), "application/x-pentimo");
}

// The pictures a save writes beside the layers and the PNG export keep
// every layer's paint: with a clear background colour stored, a multiply, a
// screen and an exclude layer over a bottom layer that covers half the
// painting, laid over white, are the painting over white.
TEST_F(DocumentTest, SavedPicturesAndThePNGExportLaidOverWhiteAreThePaintingOverWhite) {
    auto painting = WDPainting::create({48, 36});
    const auto samples = painttest::addBlendBands(painting);
    // A fully clear background colour means only the layers' own paint decides the pictures.
    painting->setBgColor(WDColor::colorWithRed(0, 0, 0, 0));
    const fs::path url = freshFolder("blends") / "Blends.pentimo_unpacked";
    auto document = WDDocument::create(url, painting);
    ASSERT_EQ(open(*document), true);
    ASSERT_EQ(save(*document, Op::ForCreating), true);
    auto exported = document->contentsForType("public.png");
    ASSERT_TRUE(exported && exported->bytes);
    const auto white = painting->imageWithBackgroundColor(WDColor::whiteColor());
    ASSERT_TRUE(white);
    // A failed decode becomes null, so the ASSERT_TRUE on each picture reports it.
    const auto picture = [](sys::Expected<gfx::ImagePtr> image) {
        return image.ok() ? *image : nullptr;
    };
    const std::pair<const char*, gfx::ImagePtr> pictures[] = {
        {"image.png", picture(gfx::Image::decodeFile(url / "image.png"))},
        {"thumbnail.png", picture(gfx::Image::decodeFile(url / "thumbnail.png"))},
        {"PNG export", picture(gfx::Image::decode(*exported->bytes))},
    };
    for (const auto& [name, image] : pictures) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image);
        // The painting over white is resized to each picture's own size before comparing.
        const auto expected = white->resized(image->pixelWidth(), image->pixelHeight());
        ASSERT_TRUE(expected);
        for (const auto& sample : samples) {
            // Sample points are scaled from 48 × 36 with integer division. In a 24-pixel-wide
            // thumbnail, sample x = 30 maps to 30 × 24 / 48 = 15.
            const int x = sample.x * image->pixelWidth() / 48;
            const int y = sample.y * image->pixelHeight() / 36;
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            // The picture pixel is laid over white, and no channel may differ from the expected
            // pixel by more than 3.
            EXPECT_LE(
                painttest::largestDifference(painttest::overWhite(image->bitmap().pixel(x, y)),
                                             expected->bitmap().pixel(x, y)),
                3);
        }
    }
}

TEST_F(DocumentTest, APackedArchiveReadsBackAsTheSamePainting) {
    const fs::path parent = freshFolder("packed");
    auto source = createSaved(parent / "S.pentimo_unpacked");
    // The packed type's contents are the whole archive in memory. It is written to a .pentimo file
    // and opened as a second document.
    auto contents = source->contentsForType("com.varnel.pentimo");
    ASSERT_TRUE(contents);
    ASSERT_TRUE(contents->bytes);
    const std::string archive(contents->bytes->begin(), contents->bytes->end());
    EXPECT_EQ(archive.find(sys::Paths::home().string()), std::string::npos)
        << "the archive names no folder of this machine";
    writeFile(parent / "S.pentimo",
              std::string_view(reinterpret_cast<const char*>(contents->bytes->data()),
                               contents->bytes->size()));
    auto packed = WDDocument::create(parent / "S.pentimo");
    // The packed type is set before opening.
    packed->setSavingFileType("com.varnel.pentimo");
    ASSERT_EQ(open(*packed), true);
    ASSERT_EQ(packed->painting()->layers().size(), 2u);
    EXPECT_EQ(*packed->painting()->layers()[1]->imageData(),
              *source->painting()->layers()[1]->imageData());
}

TEST_F(DocumentTest, ClosingSavesUnsavedChangesOnTheMainThread) {
    const fs::path parent = freshFolder("close");
    const fs::path url = parent / "Shut.pentimo_unpacked";
    auto document = createSaved(url);
    EXPECT_EQ(document->documentState(), DocumentContainer::State::Normal);
    auto layer = document->painting()->layers()[0];
    layer->setImageData(
        std::make_shared<const sys::Data>(painttest::solid(16, 12, {5, 6, 7, 255})));
    layer->setIsSaved(0);
    document->updateChangeCount(DocumentContainer::ChangeKind::Done);
    Completion closed;
    auto onMain = std::make_shared<bool>(false);
    // The close writes the unsaved layer edit before it answers. The handler records whether it
    // ran on the main thread.
    document->closeWithCompletionHandler([handler = closed.handler(), onMain](bool ok) {
        *onMain = sys::RunLoop::isMainThread();
        handler(ok);
    });
    EXPECT_EQ(closed.wait(), true);
    EXPECT_TRUE(*onMain);
    EXPECT_EQ(document->documentState(), DocumentContainer::State::Closed);
    EXPECT_FALSE(document->hasUnsavedChanges());

    auto reopened = WDDocument::create(url);
    ASSERT_EQ(open(*reopened), true);
    EXPECT_EQ(*reopened->painting()->layers()[0]->imageData(),
              painttest::solid(16, 12, {5, 6, 7, 255}));
}

TEST_F(DocumentTest, AFailedSaveKeepsTheFolderTheRecordsAndTheLayersUnsaved) {
    const fs::path parent = freshFolder("failing");
    const fs::path url = parent / "F.pentimo_unpacked";
    createSaved(url);
    auto document = WDDocument::create(url);
    ASSERT_EQ(open(*document), true);
    auto painting = document->painting();
    // The unchanged layer's side file vanishes: its copy must fail.
    fs::remove(url / painting->layers()[0]->uuid());
    const Snapshot before = snapshot(url);
    auto changed = painting->layers()[1];
    changed->setImageData(
        std::make_shared<const sys::Data>(painttest::solid(16, 12, {1, 1, 1, 255})));
    changed->setIsSaved(0);
    // The added layer leaves exactly one record in the change queue, which a failed save must
    // keep.
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(2));
    changetest::endTurn();
    ASSERT_EQ(document->changeQueue().size(), 1u);

    {
        // The person hears of it from the screen that shows the failure; the
        // document's own technical lines are for developers only.
        sys::testing::LogCapture quiet(false);
        EXPECT_EQ(save(*document, Op::ForOverwriting), false);
        EXPECT_TRUE(quiet.lines().empty()) << quiet.lines().front().second;
    }
    ASSERT_TRUE(document->lastError());
    EXPECT_EQ(document->lastError()->domain, "WDDocument");
    EXPECT_EQ(document->lastError()->code, 1);
    // The error's path names the missing layer file.
    EXPECT_NE(document->lastError()->userInfo.at("path").find(painting->layers()[0]->uuid()),
              std::string::npos);
    // After the failure, the folder and its siblings are untouched, the record is still queued,
    // changes are still unsaved and the edited layer is still marked 0.
    EXPECT_EQ(snapshot(url), before);
    EXPECT_TRUE(onlyOneEntry(parent));
    EXPECT_EQ(document->changeQueue().size(), 1u) << "the records stay queued";
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_EQ(changed->isSaved(), 0) << "written again by the next save";
}

TEST_F(DocumentTest, OpeningRestoresAnAsideAndReadsOnlyTheThumbnailWhenAsked) {
    const fs::path parent = freshFolder("aside");
    const fs::path url = parent / "A.pentimo_unpacked";
    createSaved(url);
    const Snapshot saved = snapshot(url);
    // An exchange by renaming aside, interrupted after its first step.
    fs::rename(url, sys::DurableFiles::asideName(url));
    auto document = WDDocument::create(url);
    ASSERT_EQ(open(*document), true);
    EXPECT_EQ(snapshot(url), saved);
    EXPECT_TRUE(onlyOneEntry(parent));

    auto thumbnailOnly = WDDocument::create(url);
    // A thumbnail-only open gives a thumbnail but no painting, and it writes thumbnail.jpg from
    // thumbnail.png.
    thumbnailOnly->setLoadOnlyThumbnail(true);
    ASSERT_EQ(open(*thumbnailOnly), true);
    ASSERT_TRUE(thumbnailOnly->thumbnail());
    EXPECT_FALSE(thumbnailOnly->painting());
    EXPECT_TRUE(fs::exists(url / "thumbnail.jpg")) << "the cache is made from thumbnail.png";
}

TEST_F(DocumentTest, AnOpenThatOutlivesItsWaitAnswersIntoItsOwnSlot) {
    const fs::path url = freshFolder("late") / "L.pentimo_unpacked";
    createSaved(url);
    auto document = WDDocument::create(url);
    // The open waits behind work already on the document's file queue, so
    // the wait gives up first and the test's frame is gone when it answers.
    std::promise<void> release;
    // The gate task holds the document's serial file queue until release is set, so the open
    // cannot start within a zero wait.
    document->fileAccessQueue().async([gate = release.get_future().share()] { gate.wait(); });
    // The open gives no answer within the wait and returns nullopt. After the release, the open
    // finishes on its own and the document reaches Normal.
    EXPECT_EQ(open(*document, std::chrono::milliseconds(0)), std::nullopt);
    release.set_value();
    ASSERT_TRUE(
        turnUntil([&] { return document->documentState() == DocumentContainer::State::Normal; }));
    EXPECT_TRUE(document->painting());
}

TEST_F(DocumentTest, AThumbnailLargerThanAnyPaintingIsNeverDecoded) {
    const fs::path url = freshFolder("thumbnail") / "T.pentimo_unpacked";
    createSaved(url);
    // 8 KB of well-compressed one-bit rows declaring 8192 x 8192 pixels:
    // a quarter of a gigabyte once decoded.
    gfx::testing::PngSpec huge{8192, 8192, 1, 0, {}, {}, {}};
    huge.rows.assign(8192, std::vector<uint8_t>(1024, 0));
    const auto png = gfx::testing::buildPng(huge);
    // The built file stays under 64 KB.
    ASSERT_LT(png.size(), 64u * 1024);
    writeFile(url / "thumbnail.png", std::string(png.begin(), png.end()));

    auto document = WDDocument::create(url);
    // A full open ignores the oversized thumbnail and makes one no wider than 512 from the
    // painting. A thumbnail-only open has no painting to fall back on, so it fails without a
    // thumbnail.
    ASSERT_EQ(open(*document), true) << "the painting itself is sound";
    ASSERT_TRUE(document->thumbnail());
    EXPECT_LE(document->thumbnail()->pixelWidth(), 512) << "made from the painting instead";

    auto thumbnailOnly = WDDocument::create(url);
    thumbnailOnly->setLoadOnlyThumbnail(true);
    EXPECT_EQ(open(*thumbnailOnly), false);
    EXPECT_FALSE(thumbnailOnly->thumbnail());
}

// The thumbnail decoded ahead is the file a save writes; a painting that
// names another file gets that one.
TEST_F(DocumentTest, TheThumbnailIsTheFileThePaintingNames) {
    const fs::path url = freshFolder("named-thumbnail") / "N.pentimo_unpacked";
    createSaved(url);
    auto plain = WDDocument::create(url);
    ASSERT_EQ(open(*plain), true);
    ASSERT_TRUE(plain->thumbnail());
    // The saved thumbnail is wider than 3, so it can be told apart from the 3 × 2 image below.
    EXPECT_GT(plain->thumbnail()->pixelWidth(), 3);

    // The image is 3 × 2 pixels, 8 bits per channel, PNG colour type 6 (RGBA), so each row is 3 ×
    // 4 = 12 bytes.
    gfx::testing::PngSpec small{3, 2, 8, 6, {}, {}, {}};
    small.rows.assign(2, std::vector<uint8_t>(12, 200));
    const auto png = gfx::testing::buildPng(small);
    writeFile(url / "other.png", std::string(png.begin(), png.end()));
    auto text = sys::FileIO::read(url / "painting.json");
    ASSERT_TRUE(text);
    std::string json(text->begin(), text->end());
    const size_t at = json.find("\"thumbnail.png\"");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of the quoted name "thumbnail.png": 13 letters plus 2 quotes.
    json.replace(at, 15, "\"other.png\"");
    writeFile(url / "painting.json", json);

    auto named = WDDocument::create(url);
    ASSERT_EQ(open(*named), true);
    ASSERT_TRUE(named->thumbnail());
    // The thumbnail comes from the file the painting names, which is the 3 × 2 image.
    EXPECT_EQ(named->thumbnail()->pixelWidth(), 3);
    EXPECT_EQ(named->thumbnail()->pixelHeight(), 2);
}

namespace {

// A caller's keepsake, carried by a completion handler: each live copy notes
// whether it ends off the main thread.
struct Keepsake {
    // Every copy shares one counter. A copy destroyed off the main thread adds one to it.
    explicit Keepsake(std::shared_ptr<std::atomic<int>> endedOffMain)
        : offMain(std::move(endedOffMain)) {}
    Keepsake(const Keepsake&) = default;
    // A moved-from keepsake holds no counter, so its destruction counts nothing.
    Keepsake(Keepsake&& other) noexcept : offMain(std::move(other.offMain)) {}
    Keepsake& operator=(const Keepsake&) = delete;
    ~Keepsake() {
        if (offMain && !sys::RunLoop::isMainThread()) ++*offMain;
    }
    std::shared_ptr<std::atomic<int>> offMain;
};

} // namespace

// A handler may hold the last reference to a document, whose painting's GL
// resources can only go on the main thread: the file access tasks hand what
// they held back to it.
TEST_F(DocumentTest, FileAccessTasksLetGoOfTheirHandlersOnTheMainThread) {
    const fs::path url = freshFolder("letgo") / "Held.pentimo_unpacked";
    auto saved = createSaved(url);
    auto offMain = std::make_shared<std::atomic<int>>(0);
    auto handlerWith = [&](const Completion& done) -> DocumentContainer::CompletionHandler {
        // The keepsake is captured in the handler, so it is destroyed wherever the file access
        // task lets go of the handler.
        return [keep = Keepsake(offMain), answer = done.handler()](bool ok) { answer(ok); };
    };
    const std::vector<std::pair<const char*, std::function<void(const Completion&)>>> cases{
        {"open",
         [&](const Completion& done) {
             auto document = WDDocument::create(url);
             document->openWithCompletionHandler(handlerWith(done));
             // Because the queue is serial, the close's answer shows the open's task and its
             // handler are released.
             ASSERT_EQ(done.wait(), true);
             // The queue is serial: once the close has answered, the open's
             // task is over and gone.
             Completion closed;
             document->closeWithCompletionHandler(closed.handler());
             ASSERT_EQ(closed.wait(), true);
         }},
        {"save",
         [&](const Completion& done) {
             saved->saveToURL(url, Op::ForOverwriting, handlerWith(done));
             ASSERT_EQ(done.wait(), true);
             // A second save serves the same purpose here: once it answers, the first save's task
             // is gone.
             ASSERT_EQ(save(*saved, Op::ForOverwriting), true);
         }},
        {"close",
         [&](const Completion& done) {
             auto document = WDDocument::create(url);
             ASSERT_EQ(open(*document), true);
             document->closeWithCompletionHandler(handlerWith(done));
             ASSERT_EQ(done.wait(), true);
             // Opening again after the close likewise waits for the close's task to finish.
             ASSERT_EQ(open(*document), true);
         }},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        *offMain = 0;
        run(Completion{});
        // No keepsake copy may have ended off the main thread in any case.
        EXPECT_EQ(*offMain, 0);
    }
}
