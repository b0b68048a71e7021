// A save killed at every step. The saving runs in a child process (this
// test executable, started again in child mode), which kills itself with
// SIGKILL at the chosen step of the save; the parent then opens the folder.

#include "document/tests/DocumentTestSupport.h"
#include "engine/tests/PaintingTestSupport.h"

#include <csignal>
#include <fstream>

using namespace doctest;
using Op = DocumentContainer::SaveOperation;

namespace {

// The environment variables that carry the folder, the step to be killed at and the log path to
// the child.
constexpr const char* kURL = "PENTIMO_CRASH_URL";
constexpr const char* kStep = "PENTIMO_CRASH_STEP";
constexpr const char* kLog = "PENTIMO_CRASH_LOG";

// Replaces the folder with the entries of a snapshot, each written back as a file.
void restore(const fs::path& url, const Snapshot& version) {
    fs::remove_all(url);
    fs::create_directories(url);
    for (const auto& [name, bytes] : version)
        writeFile(url / name, bytes);
}

// Runs the child for one step; answers its wait status.
int runChild(const fs::path& url, int step, const fs::path& log) {
    // The filter runs only the child test, which does one save and may be killed during it.
    return runThisExecutable(
        "DocumentCrashChild.SaveKilledAtStep",
        {{kURL, url.string()}, {kStep, std::to_string(step)}, {kLog, log.string()}});
}

// The last step the child logged, or an empty string when the log is missing or empty.
std::string lastLine(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    return last;
}

size_t entriesIn(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

} // namespace

class DocumentCrashChild : public DocumentTest {};

TEST_F(DocumentCrashChild, SaveKilledAtStep) {
    const char* url = std::getenv(kURL);
    const char* step = std::getenv(kStep);
    const char* log = std::getenv(kLog);
    // Without the three variables, an ordinary test run skips this test.
    if (!url || !step || !log) GTEST_SKIP() << "runs only as the crash test's child";
    const int killAt = std::atoi(step);
    int count = 0;
    const std::string logPath = log;
    // Each step name is logged before the count is checked, so the step the child dies at is the
    // log's last line.
    DocumentContainer::setSaveStepHook([&count, killAt, logPath](const std::string& name) {
        {
            // The stream is closed at the end of this block, before raise, so the name reaches the
            // file before SIGKILL.
            std::ofstream out(logPath, std::ios::app);
            out << name << "\n";
        }
        // SIGKILL cannot be caught, so the save gets no chance to clean up.
        if (++count == killAt) ::raise(SIGKILL);
    });
    auto document = WDDocument::create(url);
    ASSERT_EQ(open(*document), true);
    // New pixels on layer 1 make the save write something different from the saved version.
    auto layer = document->painting()->layers()[1];
    layer->setImageData(
        std::make_shared<const sys::Data>(painttest::solid(16, 12, {9, 8, 7, 255})));
    layer->setIsSaved(0);
    document->updateChangeCount(DocumentContainer::ChangeKind::Done);
    EXPECT_EQ(save(*document, Op::ForOverwriting), true);
    DocumentContainer::setSaveStepHook(nullptr);
}

TEST_F(DocumentTest, ASaveKilledAtAnyStepLeavesTheOldOrTheNewVersion) {
    const fs::path parent = freshFolder("crash");
    const fs::path url = parent / "K.pentimo_unpacked";
    const fs::path log = freshFolder("crashlog") / "steps";
    createSaved(url);
    const Snapshot previous = snapshot(url);

    // The finished save, for reference.
    const int finished = runChild(url, 1000, log);
    ASSERT_TRUE(WIFEXITED(finished) && WEXITSTATUS(finished) == 0) << finished;
    const Snapshot next = snapshot(url);
    ASSERT_NE(next, previous);
    // The parent holds only the painting folder, so a leftover temporary would show as a second
    // entry.
    ASSERT_EQ(entriesIn(parent), 1u);

    int killed = 0;
    // The first step at which the child exits normally means the save finished before its count
    // reached the step.
    for (int step = 1; step < 100; ++step) {
        SCOPED_TRACE(step);
        // Each run starts from the old version and an empty log.
        restore(url, previous);
        fs::remove(log);
        const int status = runChild(url, step, log);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(snapshot(url), next);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ++killed;
        // A kill at the step named "swapped" must leave the new version; a kill at any earlier
        // step, the old.
        const bool swapped = lastLine(log) == "swapped";
        auto document = WDDocument::create(url);
        // Opening must succeed whichever version is left.
        ASSERT_EQ(open(*document), true);
        EXPECT_EQ(snapshot(url), swapped ? next : previous);
        EXPECT_EQ(entriesIn(parent), 1u) << "listed once, no temporary left";
        ASSERT_EQ(document->painting()->layers().size(), 2u);
    }
    // Every file of the folder and the swap.
    EXPECT_EQ(killed, int(previous.size()) + 1);
}
