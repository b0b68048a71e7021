/*
 * Tests an iterator that opens saved paintings by name one at a time, hands each open document to
 * a block, and then reports either completion with every name or a stop with the names not
 * reached. The fixture first makes sure three named paintings are saved. run wires the three
 * callbacks, starts the iterator with processNext and drops its own reference. It then turns the
 * event loop until pending opens and closes release the iterator. The tests check that each
 * document is the only one open when handed over and is closed afterwards, and how empty lists,
 * missing names and non-names behave.
 */
#include "legacy/WDPaintingIterator.h"

#include "document/WDPaintingManager.h"
#include "document/tests/DocumentTestSupport.h"

namespace {

class PaintingIteratorTest : public doctest::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Only a name missing from the library is created, so a painting saved by an earlier run
        // is reused, not duplicated.
        auto& library = WDPaintingManager::sharedInstance();
        for (const char* name : {"First", "Second", "Third"})
            if (!library.paintingExists(name))
                createSaved(library.pathForName(library.uniqueFilenameWithPrefix(name)));
    }

    // Runs the iterator over the names to its end or its stop; answers the
    // documents handed over with whether each was the only one open then.
    std::vector<std::pair<std::string, bool>> run(const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, bool>> handed;
        auto iterator = std::make_shared<WDPaintingIterator>();
        iterator->setPaintings(names);
        iterator->setBlock([&](const std::shared_ptr<WDDocument>& document) {
            // Open, and the only one open: the one before was closed first.
            bool alone = document->documentState() == DocumentContainer::State::Normal;
            for (const auto& earlier : opened)
                alone = alone && earlier->documentState() == DocumentContainer::State::Closed;
            handed.emplace_back(document->displayName(), alone);
            opened.push_back(document);
        });
        iterator->setCompleted([this](const std::vector<std::string>& all) { completed = all; });
        // Only stopped is reset here; completed carries over between runs, so a test that calls
        // run twice resets completed itself.
        stopped.reset();
        iterator->setStopped([this](const std::vector<std::string>& left) { stopped = left; });
        std::weak_ptr<WDPaintingIterator> alive = iterator;
        iterator->processNext();
        // Once this reference is gone, only the iterator's pending work keeps it alive, so the
        // weak pointer expiring marks the end of the run.
        iterator.reset();
        // The pending open or close keeps it alive until the run ends.
        EXPECT_TRUE(doctest::turnUntil([&] { return alive.expired(); }));
        return handed;
    }
    std::vector<std::shared_ptr<WDDocument>> opened;
    std::optional<std::vector<std::string>> completed;
    std::optional<std::vector<std::string>> stopped;
};

TEST_F(PaintingIteratorTest, EachPaintingIsOpenForItsWorkAndClosedBeforeTheNext) {
    const auto handed = run({"First", "Second", "Third"});
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, bool>>{
                          {"First", true}, {"Second", true}, {"Third", true}}));
    for (const auto& document : opened)
        EXPECT_EQ(document->documentState(), DocumentContainer::State::Closed);
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->size(), 3u);
}

TEST_F(PaintingIteratorTest, AnEmptyListCompletesAtOnceAndAMissingPaintingStopsTheRun) {
    EXPECT_TRUE(run({}).empty());
    EXPECT_TRUE(completed && completed->empty());

    completed.reset();
    const auto handed = run({"First", "Missing", "Third"});
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, "First");
    // Only First was handed over; the stop reports the failing name and every name after it.
    EXPECT_FALSE(completed) << "a run stopped by a failed open never completes";
    EXPECT_EQ(stopped, (std::vector<std::string>{"Missing", "Third"})) << "the names not reached";

    // A name that climbs out of the library folder opens nothing, and completed, reset for the
    // previous run, stays empty.
    EXPECT_TRUE(run({"../First"}).empty()) << "not a painting name: nothing opens";
    EXPECT_FALSE(completed);
}

} // namespace
