#include "document/PaintingFileLimits.h"
#include "document/WDAnyChange.h"
#include "document/tests/DocumentTestSupport.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/testing/LogCapture.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

using namespace doctest;
using Op = DocumentContainer::SaveOperation;

namespace {

// A record as the history file holds it, between two newlines; appended
// rather than joined with +, which GCC's optimiser wrongly warns about.
std::string framed(const std::string& record) {
    std::string entry = "\n";
    entry += record;
    entry += '\n';
    return entry;
}

class JournalTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        previousClock_ = sys::RunLoop::main().clock();
        clock = std::make_shared<sys::TestClock>(1000);
        sys::RunLoop::main().setClock(clock);
        // A folder of its own: what one test writes never meets another's.
        std::string folder = "journal-";
        folder += ::testing::UnitTest::GetInstance()->current_test_info()->name();
        url = freshFolder(folder) / "J.pentimo_unpacked";
        document = WDDocument::create(url, twoLayerPainting());
        ASSERT_EQ(open(*document), true);
        ASSERT_EQ(save(*document, Op::ForCreating), true);
        auto& center = sys::NotificationCenter::defaultCenter();
        started_ = center.observe(WDDocumentStartedSavingNotification, document.get(),
                                  [this](const sys::Notification&) { ++started; });
        finished_ = center.observe(WDDocumentFinishedSavingNotification, document.get(),
                                   [this](const sys::Notification&) { ++finished; });
    }
    void TearDown() override {
        // A save still writing (one held back that followed the test's last)
        // ends here, and no autosave is left waiting to start, so nothing of
        // this test writes while the next one runs.
        for (int round = 0; document && round < 10; ++round) {
            EXPECT_TRUE(turnUntil([this] { return finished == started; }));
            sys::RunLoop::main().cancelPerforms(static_cast<DocumentContainer*>(document.get()));
            changetest::endTurn();
            if (finished == started) break;
        }
        EXPECT_EQ(finished, started);
        started_.reset();
        finished_.reset();
        document.reset();
        DocumentTest::TearDown();
        sys::RunLoop::main().setClock(previousClock_);
    }

    // One edit through the pipeline, then every save it asked for.
    void edit() {
        changeDocument(*document->painting(), WDAnyChange::anyChange());
        // The autosave request runs on a later turn; its write after that.
        changetest::endTurn();
        ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    }

    std::shared_ptr<sys::TestClock> clock;
    fs::path url;
    std::shared_ptr<WDDocument> document;
    int started = 0;
    int finished = 0;

private:
    std::shared_ptr<sys::Clock> previousClock_;
    sys::NotificationCenter::Observation started_, finished_;
};

} // namespace

TEST_F(JournalTest, AutosaveAtOnceOnlyStrictlyPastThirtySeconds) {
    ASSERT_EQ(document->lastAutosave(), 1000.0) << "the read starts the period";
    clock->advance(10);
    changeDocument(*document->painting(), WDAnyChange::anyChange());
    changetest::endTurn();
    EXPECT_EQ(started, 0) << "10 s after the read: nothing at once";
    // The quiet autosave saves it 5 s later.
    clock->advance(DocumentContainer::kQuietAutosaveDelay + 0.1);
    changetest::endTurn();
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    EXPECT_EQ(started, 1);

    const double quietSave = *document->lastAutosave();
    clock->advance(31); // 31 s since that autosave
    changeDocument(*document->painting(), WDAnyChange::anyChange());
    changetest::endTurn();
    EXPECT_EQ(started, 2) << "past 30 s: at once";
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    EXPECT_DOUBLE_EQ(*document->lastAutosave(), quietSave + 31);
    EXPECT_TRUE(document->changeQueue().empty()) << "the autosave covered every record";
    EXPECT_FALSE(document->hasUnsavedChanges());

    clock->advance(30);
    // The quiet autosave the last edit started has run by now.
    changetest::endTurn();
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    const int before = started;
    const double last = *document->lastAutosave();
    clock->advance(last + 30 - clock->now());
    changeDocument(*document->painting(), WDAnyChange::anyChange());
    changetest::endTurn();
    EXPECT_EQ(started, before) << "exactly 30 s is not past the period";
}

TEST_F(JournalTest, AGestureSkipsTheAutosaveButMovesItsDate) {
    sys::NotificationCenter::defaultCenter().post(sys::Notification(std::string(WDGestureBegan)));
    EXPECT_TRUE(document->isInGesture());
    clock->advance(31);
    edit();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(document->lastAutosave(), 1031.0);
    sys::NotificationCenter::defaultCenter().post(sys::Notification(std::string(WDGestureEnded)));
    EXPECT_FALSE(document->isInGesture());
    changetest::endTurn();
    EXPECT_EQ(started, 0) << "the quiet delay has not passed";
    clock->advance(1);
    changeDocument(*document->painting(), WDAnyChange::anyChange());
    changetest::endTurn();
    EXPECT_EQ(started, 0) << "within 30 s of the skipped one: nothing at once";
    EXPECT_TRUE(document->hasUnsavedChanges());
    clock->advance(DocumentContainer::kQuietAutosaveDelay);
    changetest::endTurn();
    EXPECT_EQ(started, 1) << "the quiet autosave, 5 s after the first unsaved edit";
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    EXPECT_FALSE(document->hasUnsavedChanges());
}

TEST_F(JournalTest, TheHistoryHoldsEveryUnsavedRecord) {
    std::vector<std::string> coded;
    for (int i = 0; i < 3; ++i) {
        auto change = WDAnyChange::anyChange();
        changeDocument(*document->painting(), change);
        coded.push_back(changetest::coded(change));
    }
    changetest::endTurn();
    const auto history = document->history();
    ASSERT_EQ(history.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(history[i].begin(), history[i].end()), framed(coded[i]));
    const auto raw = document->historyData()->data();
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::count(raw->begin(), raw->end(), 0), 3);
    EXPECT_EQ(raw->back(), 0);

    ASSERT_EQ(save(*document, Op::ForOverwriting), true);
    EXPECT_TRUE(document->history().empty());
    EXPECT_FALSE(fs::exists(document->historyFile()));
}

TEST_F(JournalTest, TheHistoryFileComesFirstAndEmptyPiecesAreSkipped) {
    writeFile(document->historyFile(), std::string("\0\nA\n\0\0\0\nB\n", 11));
    auto change = WDAnyChange::anyChange();
    changeDocument(*document->painting(), change);
    const auto history = document->history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(std::string(history[0].begin(), history[0].end()), "\nA\n");
    EXPECT_EQ(std::string(history[1].begin(), history[1].end()), "\nB\n");
    EXPECT_EQ(std::string(history[2].begin(), history[2].end()), framed(changetest::coded(change)));
}

// A history file that reached the folder from elsewhere (a packed painting)
// is read within its limits: past its size or its number of records it is
// not taken at all (never replayed in part), NUL bytes cost nothing, and the
// records of this session always follow.
TEST_F(JournalTest, AHostileHistoryFileIsReadWithinItsLimits) {
    auto change = WDAnyChange::anyChange();
    changeDocument(*document->painting(), change);
    const sys::Data queued = document->history().back();
    ASSERT_EQ(std::string(queued.begin(), queued.end()), framed(changetest::coded(change)));
    const fs::path file = document->historyFile();
    // A file of `count` one-byte records.
    const auto records = [](size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text.append("x", 1).push_back('\0');
        return text;
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        size_t records;      // those taken from the file
        std::string warning; // what the log says of a file passed over
    };
    const std::string ignored = "Warning: the history of " + url.string() + " holds more than ";
    const Case cases[] = {
        {"past its size limit",
         [&] {
             writeFile(file, std::string("\nA\n\0", 4));
             fs::resize_file(file, PaintingFileLimits::kMostHistoryBytes + 1);
         },
         0, ignored + "4194304 bytes and is ignored"},
        {"a million NUL bytes", [&] { writeFile(file, std::string(1 << 20, '\0')); }, 0, ""},
        {"as many records as the limit",
         [&] { writeFile(file, records(PaintingFileLimits::kMostHistoryRecords)); },
         PaintingFileLimits::kMostHistoryRecords, ""},
        {"one record more than the limit",
         [&] { writeFile(file, records(PaintingFileLimits::kMostHistoryRecords + 1)); }, 0,
         ignored + "50000 records and is ignored"},
        {"a link to a sound history",
         [&] {
             const fs::path elsewhere = file.parent_path().parent_path() / "elsewhere.json";
             writeFile(elsewhere, std::string("\nA\n\0", 4));
             fs::remove(file);
             fs::create_symlink(elsewhere, file);
         },
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        sys::testing::LogCapture log(false);
        const auto history = document->history();
        ASSERT_EQ(history.size(), c.records + 1);
        EXPECT_EQ(history.back(), queued);
        const auto said = log.linesContaining("history");
        if (c.warning.empty()) {
            EXPECT_TRUE(said.empty()) << said.front().second;
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said.front(),
                      sys::testing::LogCapture::Line(sys::LogLevel::Warning, c.warning));
        }
        fs::remove(file);
    }
}

TEST_F(JournalTest, AnEditDuringASaveStaysQueued) {
    auto first = WDAnyChange::anyChange();
    changeDocument(*document->painting(), first);
    Completion saved;
    document->saveToURL(url, Op::ForOverwriting, saved.handler());
    // The save took its contents and its copy of the queue; this record
    // comes after both.
    auto second = WDAnyChange::anyChange();
    changeDocument(*document->painting(), second);
    ASSERT_EQ(saved.wait(), true);
    const auto queue = document->changeQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(std::string(queue[0].begin(), queue[0].end()), changetest::coded(second));
    EXPECT_TRUE(document->hasUnsavedChanges());
}

TEST_F(JournalTest, AnEditIsSavedWithinTheQuietDelayWhileEditsGoOn) {
    clock->advance(3);
    edit();
    clock->advance(4);
    edit(); // joins the save the first edit is waiting for
    clock->advance(0.9);
    changetest::endTurn();
    EXPECT_EQ(started, 0);
    clock->advance(0.2); // 5.1 s after the first edit
    changetest::endTurn();
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    EXPECT_FALSE(document->hasUnsavedChanges());
    EXPECT_TRUE(document->changeQueue().empty());

    // Quiet with nothing left to save starts nothing.
    clock->advance(60);
    changetest::endTurn();
    EXPECT_EQ(started, 1);
}

TEST_F(JournalTest, PaintingWithoutPauseLeavesNoStrokeUnsavedLongerThanTheDelay) {
    // Strokes of 0.7 s with 0.3 s between them for 40 s: the saves come
    // between strokes, one at a time, and each stroke reaches the disk at
    // most one stroke's length past the delay.
    auto& center = sys::NotificationCenter::defaultCenter();
    bool inGesture = false;
    bool startedInGesture = false;
    auto during = center.observe(
        WDDocumentStartedSavingNotification, document.get(),
        [&](const sys::Notification&) { startedInGesture = startedInGesture || inGesture; });
    std::vector<std::pair<double, int>> unsaved; // time of each stroke, its save number
    double longest = 0;
    for (int stroke = 0; stroke < 40; ++stroke) {
        center.post(sys::Notification(std::string(WDGestureBegan)));
        inGesture = true;
        for (int step = 0; step < 7; ++step) {
            clock->advance(0.1);
            changetest::endTurn();
        }
        changeDocument(*document->painting(), WDAnyChange::anyChange());
        unsaved.push_back({clock->now(), started + 1});
        center.post(sys::Notification(std::string(WDGestureEnded)));
        inGesture = false;
        for (int step = 0; step < 3; ++step) {
            changetest::endTurn();
            clock->advance(0.1);
        }
        // Strokes whose save has finished are on disk.
        std::erase_if(
            unsaved, [&](const std::pair<double, int>& entry) { return finished >= entry.second; });
        for (const auto& entry : unsaved)
            longest = std::max(longest, clock->now() - entry.first);
        ASSERT_LE(started - finished, 1) << "never two saves at once";
        ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    }
    EXPECT_FALSE(startedInGesture);
    EXPECT_LE(longest, DocumentContainer::kQuietAutosaveDelay + 1.0);
    EXPECT_GE(started, 6);
}

TEST_F(JournalTest, TheQuietAutosaveWaitsForTheGestureToEnd) {
    edit();
    sys::NotificationCenter::defaultCenter().post(sys::Notification(std::string(WDGestureBegan)));
    for (double wait : {6.0, 30.0}) {
        clock->advance(wait);
        changetest::endTurn();
        EXPECT_EQ(started, 0) << "a finger is still down";
    }
    sys::NotificationCenter::defaultCenter().post(sys::Notification(std::string(WDGestureEnded)));
    EXPECT_EQ(started, 0) << "not inside the gesture's own notification";
    changetest::endTurn();
    EXPECT_EQ(started, 1) << "the save held back runs as the gesture ends";
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    EXPECT_FALSE(document->hasUnsavedChanges());
}

TEST_F(JournalTest, TheQuietAutosaveNeverStartsBesideAnotherSave) {
    // The save below is held on the file queue until released.
    std::mutex mutex;
    std::condition_variable condition;
    bool released = false;
    DocumentContainer::setSaveStepHook([&](const std::string&) {
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return released; });
    });
    struct Unhook {
        ~Unhook() { DocumentContainer::setSaveStepHook(nullptr); }
    } unhook;

    changeDocument(*document->painting(), WDAnyChange::anyChange());
    std::optional<bool> saved;
    document->saveToURL(url, Op::ForOverwriting, [&](bool ok) { saved = ok; });
    changeDocument(*document->painting(), WDAnyChange::anyChange());
    clock->advance(DocumentContainer::kQuietAutosaveDelay + 1);
    changetest::endTurn();
    EXPECT_EQ(started, 1) << "the held save is the only one";

    {
        std::lock_guard lock(mutex);
        released = true;
    }
    condition.notify_all();
    ASSERT_TRUE(turnUntil([&] { return saved.has_value(); }));
    EXPECT_EQ(saved, true);
    EXPECT_TRUE(document->hasUnsavedChanges()) << "the second edit came after the save began";
    clock->advance(DocumentContainer::kQuietAutosaveDelay + 0.1);
    changetest::endTurn();
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(turnUntil([this] { return finished == started; }));
    EXPECT_FALSE(document->hasUnsavedChanges());
}
