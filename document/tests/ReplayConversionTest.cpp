// A replay made from a document, and the conversion that saves the rebuilt
// painting into the painting library with the same records as its journal.

#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "document/WDDocumentReplay.h"
#include "document/WDPaintingManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Application.h"

#include <string_view>

using namespace doctest;

namespace {

// Counts the entries that contain text anywhere in their bytes. An entry counts once however often
// text appears in it, and the bytes are viewed in place rather than copied.
size_t countOf(const std::vector<sys::Data>& entries, std::string_view text) {
    size_t count = 0;
    for (const auto& entry : entries) {
        const std::string_view bytes(reinterpret_cast<const char*>(entry.data()), entry.size());
        count += bytes.find(text) != std::string_view::npos;
    }
    return count;
}

class ReplayConversionTest : public DocumentTest {
protected:
    // A replay plays only while the application is active.
    void SetUp() override {
        DocumentTest::SetUp();
        // Resetting before launch clears whatever application state an earlier test left behind.
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        // Gives each test a fresh set of defaults, so a value such as "autoconvert" does not carry
        // over.
        sys::UserDefaults::resetStandardForTesting();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        // Stored defaults outlive the instance: no later test may see the key.
        sys::UserDefaults::standard().setObject(sys::Value(), "autoconvert");
        sys::UserDefaults::resetStandardForTesting();
        // Clears the resources folder that the conversion test points at a fresh folder.
        sys::Paths::setResourcesOverride(std::nullopt);
        DocumentTest::TearDown();
    }
};

TEST_F(ReplayConversionTest, AReplayOfADocumentTakesItsJournalSizeImagesAndName) {
    auto document = WDDocument::create(freshFolder("replay-source") / "Source.pentimo_unpacked",
                                       twoLayerPainting());
    ASSERT_EQ(open(*document), true);
    auto painting = document->painting();
    painting->imageData().set("feed", sys::Value(std::string("placed")));
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(2));
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(3));

    // At a scale of 0.5 the replay's painting is 8 x 6, half of the 16 x 12 that a scale of 1
    // gives in the conversion test.
    auto replay = WDDocumentReplay::create(*document, false, 0.5f);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->painting()->dimensions(), gfx::Size(8, 6));
    // countOf counts entries, so exactly two history entries are the two layer-add records.
    EXPECT_EQ(countOf(replay->history(), "\"WDAddLayer\""), 2u);
    EXPECT_EQ(replay->paintingName(), document->displayName());
    const sys::Value image = replay->painting()->imageData().get("feed");
    ASSERT_TRUE(image.string());
    EXPECT_EQ(*image.string(), "placed");
    // A new replay starts paused. The conversion test has to call play before anything runs.
    EXPECT_TRUE(replay->paused());

    auto empty = WDDocument::create(freshFolder("replay-empty") / "Empty.pentimo_unpacked");
    // A document created without a painting gives no replay at all.
    EXPECT_FALSE(WDDocumentReplay::create(*empty, false, 1)) << "no painting, no replay";
}

TEST_F(ReplayConversionTest, TheConversionSavesTheRebuiltPaintingWithTheRecordsAsItsJournal) {
    const fs::path documents = freshFolder("conversion-library");
    sys::Paths::setResourcesOverride(freshFolder("conversion-resources"));
    // The library's paintings folder is created before the manager is built on the documents
    // folder.
    fs::create_directories(documents / "paintings");
    WDPaintingManager library(documents);
    std::vector<std::string> added;
    // Collects the names of added paintings, and the painting's name arrives as the notification
    // object. The first name is later used to open the converted painting.
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDPaintingAdded, nullptr,
        [&](const sys::Notification& n) { added.push_back(*n.object().string()); });

    auto document = WDDocument::create(freshFolder("conversion-source") / "S.pentimo_unpacked",
                                       twoLayerPainting());
    ASSERT_EQ(open(*document), true);
    changeDocument(*document->painting(), WDAddLayer::addLayerAtIndex(2));
    changeDocument(*document->painting(), WDAddLayer::addLayerAtIndex(3));

    auto replay = WDDocumentReplay::create(*document, false, 1);
    ASSERT_TRUE(replay);
    replay->setConversion(WDDocumentReplay::libraryConversion(library));
    // The journal lives in memory until a save covers it: read the new
    // painting's journal as its first save begins.
    std::vector<sys::Data> journal;
    auto saving = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentStartedSavingNotification, nullptr, [&](const sys::Notification& n) {
            // Saves of the source document are skipped. Only the new painting's first save
            // captures the journal that is still held in memory.
            if (n.sender() != document.get())
                journal = static_cast<const WDDocument*>(n.sender())->changeQueue();
        });
    // Autoconvert is set just before play starts the replay, and TearDown clears it again.
    sys::UserDefaults::standard().setObject(sys::Value(true), "autoconvert");
    replay->play();
    // Turns the run loop until the library reports one added painting. If none is ever added, the
    // test fails instead of hanging.
    ASSERT_TRUE(turnUntil([&] { return added.size() == 1; }));
    EXPECT_TRUE(replay->isFinished());
    ASSERT_EQ(library.numberOfPaintings(), 1u);
    EXPECT_EQ(countOf(journal, "\"WDAddLayer\""), 2u) << "the records, in the new journal";

    auto converted = library.paintingWithName(added[0]);
    ASSERT_TRUE(converted);
    ASSERT_EQ(open(*converted), true);
    // If the records had been applied again on top of the rebuilt painting, it would have more
    // layers than the replay's painting.
    EXPECT_EQ(converted->painting()->layers().size(), replay->painting()->layers().size())
        << "the rebuilt painting was saved, the records were not applied again";
    EXPECT_EQ(converted->painting()->dimensions(), gfx::Size(16, 12));
}

} // namespace
