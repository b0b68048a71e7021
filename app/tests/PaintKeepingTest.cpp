// Paint is never lost between two launches: wet paint that has not dried
// yet, edits followed by quiet and then a crash, and saves that fail. Each
// scenario runs in fresh processes on one home.

#include "app/tests/ApplicationProcess.h"

#include "base/ViewAdditions.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/JSON.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <stdexcept>

namespace apptest {
namespace {

// The canvas as the person sees it, one byte per channel, top row first.
std::string canvasOnScreen(LaunchedApplication& app) {
    app.host().advance(1);
    const auto& canvas = app.controller().canvas();
    if (!canvas) return {};
    const auto image = imageForViewWithScale(*canvas, 1);
    if (!image) return {};
    const gfx::Bitmap& bitmap = image->bitmap();
    std::string bytes;
    for (int y = 0; y < bitmap.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(bitmap.row(y)), size_t(bitmap.width()) * 4);
    return bytes;
}

// The largest difference of one channel between two pictures of one size
// (256 when the sizes differ), and how many bytes differ from the blank one.
struct Comparison {
    int largest = 0;
    size_t painted = 0;
};
Comparison compare(const std::string& a, const std::string& b, const std::string& blank) {
    Comparison result;
    if (a.size() != b.size() || a.empty()) return {256, 0};
    for (size_t i = 0; i < a.size(); ++i) {
        result.largest =
            std::max(result.largest, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
        if (i < blank.size() && a[i] != blank[i]) ++result.painted;
    }
    return result;
}

void paintWetStroke(LaunchedApplication& app) {
    auto& controller = app.controller();
    controller.didSelectBrush(WDActiveState::sharedInstance().wetBrush());
    app.host().advance(1);
    app.host().drag({300, 300}, {700, 420}, 30);
    app.host().advance(1);
}

bool waitForSave(const std::shared_ptr<WDDocument>& document, bool autosave) {
    std::optional<bool> saved;
    auto done = [&saved](bool ok) { saved = ok; };
    if (autosave)
        document->autosaveWithCompletionHandler(done);
    else
        document->saveToURL(document->fileURL(), DocumentContainer::SaveOperation::ForOverwriting,
                            done);
    // The program's own quiet autosave may have come first on a slow run;
    // then this save finds nothing to write and answers NO. What counts is
    // that nothing is left unsaved.
    return turnMainLoopUntil([&] { return saved.has_value(); }, 60) &&
           (*saved || !document->hasUnsavedChanges());
}

// The stored painting's own record of its layers: whether each is clear.
std::string storedClearFlags(const WDDocument& document) {
    const auto root = sys::JSON::parse(readBytes(document.fileURL() / "painting.json"));
    if (!root || !root->dictionary()) return "unreadable";
    const auto* painting = root->dictionary()->find("painting");
    const auto* layers =
        painting && painting->dictionary() ? painting->dictionary()->find("layers") : nullptr;
    if (!layers || !layers->isArray()) return "none";
    std::string flags;
    for (const auto& layer : *layers->array()) {
        const auto* clear = layer.dictionary() ? layer.dictionary()->find("isClear") : nullptr;
        flags += clear && clear->boolValue().value_or(false) ? '1' : '0';
    }
    return flags;
}

// First launch: a wet stroke as the last edit, then the window closes, or an
// autosave runs while the paint is wet and the process is killed.
int wetStrokeStep(const fs::path& out, const std::string& argument) {
    LaunchedApplication app;
    // Written before the process ends, however it ends.
    auto report = std::make_unique<ReportWriter>(out / "first.txt");
    if (!app.waitUntilReady()) return 10;
    const std::string blank = canvasOnScreen(app);
    if (!writeBytes(out / "blank.pixels", blank.data(), blank.size())) return 11;
    paintWetStroke(app);
    auto painting = app.controller().painting();
    report->set("wet", painting->isWet());
    const std::string shown = canvasOnScreen(app);
    if (!writeBytes(out / "first.pixels", shown.data(), shown.size())) return 11;
    if (argument == "quit") {
        report->set("saved", app.quit());
        report.reset();
        return 0;
    }
    const auto document = app.controller().document();
    report->set("saved", waitForSave(document, true));
    if (argument == "undo") {
        // The stroke taken back after the save: the next save must not
        // bring it back from the stored layer.
        app.controller().undo();
        app.host().advance(1);
        const std::string undone = canvasOnScreen(app);
        if (!writeBytes(out / "first.pixels", undone.data(), undone.size())) return 11;
        report->set("undoneIsBlank", undone == blank);
        report->set("quit", app.quit());
        report.reset();
        return 0;
    }
    report->set("stillWet", painting->isWet());
    report->set("canUndo", painting->canUndo());
    report->set("storedClear", storedClearFlags(*document));
    const std::string after = canvasOnScreen(app);
    report->set("screenKept", after == shown);
    report.reset();
    std::fflush(nullptr);
    ::raise(SIGKILL);
    return 20;
}
const ChildStep wetStroke("keep-wet-stroke", wetStrokeStep);

// Two strokes three seconds apart, then quiet; the process is killed, not
// quit.
int quietThenKilledStep(const fs::path& out, const std::string&) {
    LaunchedApplication app;
    auto report = std::make_unique<ReportWriter>(out / "first.txt");
    if (!app.waitUntilReady()) return 10;
    const std::string blank = canvasOnScreen(app);
    if (!writeBytes(out / "blank.pixels", blank.data(), blank.size())) return 11;
    app.host().drag({300, 300}, {700, 420}, 30);
    app.host().advance(3);
    app.host().drag({300, 500}, {700, 380}, 30);
    const auto document = app.controller().document();
    report->set("unsavedAfterStrokes", document->hasUnsavedChanges());
    app.host().advance(6);
    // The save itself runs on the file queue, in real time.
    report->set("saved", turnMainLoopUntil([&] { return !document->hasUnsavedChanges(); }, 20));
    const std::string shown = canvasOnScreen(app);
    if (!writeBytes(out / "first.pixels", shown.data(), shown.size())) return 11;
    report.reset();
    std::fflush(nullptr);
    ::raise(SIGKILL);
    return 20;
}
const ChildStep quietThenKilled("keep-quiet-then-killed", quietThenKilledStep);

// Counts the installed painting's failed saves.
class FailedSaves {
public:
    explicit FailedSaves(const WDDocument& document)
        : observation_(sys::NotificationCenter::defaultCenter().observe(
              WDDocumentFinishedSavingNotification, &document,
              [this](const sys::Notification& note) {
                  if (note.userInfo().find("error")) ++count_;
              })) {}
    // Waits (in real time: the saves run on the file queue) for the count.
    bool reach(int count) {
        return turnMainLoopUntil([&] { return count_ >= count; }, 20);
    }
    [[nodiscard]] int count() const { return count_; }

private:
    int count_ = 0;
    sys::NotificationCenter::Observation observation_;
};

// Two strokes whose saves fail, then the window closes twice: the first
// time the person stays, the second time quits without saving.
void failingSavesAndQuit(LaunchedApplication& app, ReportWriter& report) {
    auto& controller = app.controller();
    FailedSaves failed(*controller.document());
    app.host().drag({300, 300}, {700, 420}, 30);
    app.host().advance(6);
    report.set("firstFailed", failed.reach(1));
    if (auto alert = controller.saveFailureAlert()) {
        report.set("alertTitle", alert->title());
        report.set("alertMessage", alert->message());
        report.set("alertShown", alert->isVisible());
        alert->dismissWithClickedButtonIndex(0, false);
    }
    app.host().drag({300, 500}, {700, 380}, 30);
    app.host().advance(6);
    report.set("secondFailed", failed.reach(2));
    report.set("secondAlert", controller.saveFailureAlert() != nullptr);

    for (const char* answer : {"stay", "quit"}) {
        app.host().close();
        const bool asked =
            turnMainLoopUntil([&] { return controller.quitQuestion() != nullptr; }, 20);
        report.set(std::string(answer) + "Asked", asked);
        const auto question = controller.quitQuestion();
        if (!question) return;
        report.set("questionTitle", question->title());
        report.set("questionMessage", question->message());
        report.set("questionButtons",
                   question->buttonTitleAtIndex(0) + "/" + question->buttonTitleAtIndex(1));
        tapOn(app, question->buttons().at(std::string(answer) == "stay" ? 0 : 1));
        report.set(std::string(answer) + "Terminated", app.host().application().isTerminated());
    }
    report.set("quitsWithoutSaving", controller.quitsWithoutSaving());
}

// Without the right to write, as the person a home belongs to would be:
// root writes anywhere, so a root test runs the child as nobody.
constexpr uid_t kNobody = 65534;

void dropRoot() {
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        throw std::runtime_error("cannot become nobody");
}

int readOnlyStep(const fs::path& out, const std::string&) {
    dropRoot();
    ReportWriter report(out / "second.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    report.set("isFromOpen", app.controller().isFromOpen());
    failingSavesAndQuit(app, report);
    return 0;
}
const ChildStep readOnly("keep-read-only", readOnlyStep);

// Holds a document's file queue from the moment it is shut until it is
// opened (or goes away), so that a save started before a stroke is still
// writing when the stroke begins, however fast the disk answers.
class FileQueueGate {
public:
    explicit FileQueueGate(WDDocument& document) : state_(std::make_shared<State>()) {
        document.fileAccessQueue().async([state = state_] {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    ~FileQueueGate() { open(); }
    FileQueueGate(const FileQueueGate&) = delete;
    FileQueueGate& operator=(const FileQueueGate&) = delete;
    void open() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> state_;
};

// A save that fails while a finger paints: the autosave of the first stroke
// starts between strokes, the next stroke begins while it writes, and it
// fails with the finger down. The alert waits for the finger to lift, and
// the stroke it drew is kept.
int readOnlyMidStrokeStep(const fs::path& out, const std::string&) {
    dropRoot();
    ReportWriter report(out / "mid-stroke.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& controller = app.controller();
    const auto document = controller.document();
    FailedSaves failed(*document);
    int started = 0;
    auto starts = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentStartedSavingNotification, document.get(),
        [&](const sys::Notification&) { ++started; });
    auto& host = app.host();
    host.drag({200, 200}, {400, 260}, 10);
    FileQueueGate gate(*document);
    host.advance(DocumentContainer::kQuietAutosaveDelay + 0.5);
    report.set("savingBeforeStroke", started == 1);
    report.set("failedBeforeStroke", failed.count() > 0);
    const uint64_t finger = 77;
    auto touch = [&](ui::TouchPhase phase, gfx::Point p) {
        host.touches({{finger, phase, p, host.clock().now(), ui::TouchType::Direct, 5}});
    };
    touch(ui::TouchPhase::Began, {300, 300});
    for (int i = 1; i <= 10; ++i) {
        host.advance(0.016);
        touch(ui::TouchPhase::Moved, {300.0 + 20 * i, 300.0 + 6 * i});
    }
    report.set("inGesture", document->isInGesture());
    const size_t recorded = document->changeQueue().size();
    gate.open();
    report.set("failedInStroke", failed.reach(1));
    host.advance(0.5);
    report.set("alertInStroke", controller.saveFailureAlert() != nullptr);
    for (int i = 11; i <= 20; ++i) {
        host.advance(0.016);
        touch(ui::TouchPhase::Moved, {300.0 + 20 * i, 300.0 + 6 * i});
    }
    touch(ui::TouchPhase::Ended, {700, 420});
    report.set("strokeRecorded", document->changeQueue().size() == recorded + 1);
    host.advance(0.5);
    const auto alert = controller.saveFailureAlert();
    report.set("alertAfterStroke", alert != nullptr && alert->isVisible());
    if (alert) report.set("alertTitle", alert->title());
    return 0;
}
const ChildStep readOnlyMidStroke("keep-read-only-mid-stroke", readOnlyMidStrokeStep);

// Every write past the first byte fails, as on a full disk, from the
// second stroke on.
int diskFullStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "full.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    const auto document = app.controller().document();
    report.set("name", document->displayName());
    app.host().drag({200, 200}, {500, 300}, 30);
    app.host().advance(6);
    report.set("firstSaved", turnMainLoopUntil([&] { return !document->hasUnsavedChanges(); }, 20));
    const auto before = folderSnapshot(document->fileURL());

    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t kept = limit.rlim_cur;
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    failingSavesAndQuit(app, report);
    limit.rlim_cur = kept;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    report.set("folderKept", folderSnapshot(document->fileURL()) == before);
    return 0;
}
const ChildStep diskFull("keep-disk-full", diskFullStep);

int paintAndQuitStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "first.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    report.set("name", app.controller().document()->displayName());
    app.host().drag({300, 300}, {700, 420}, 30);
    report.set("saved", app.quit());
    return 0;
}
const ChildStep paintAndQuit("keep-paint-and-quit", paintAndQuitStep);

int reopenStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "second.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    report.set("isFromOpen", app.controller().isFromOpen());
    const std::string shown = canvasOnScreen(app);
    if (!writeBytes(out / "second.pixels", shown.data(), shown.size())) return 11;
    return app.quit() ? 0 : 12;
}
const ChildStep reopen("keep-reopen", reopenStep);

void expectSameCanvas(const fs::path& out) {
    const std::string blank = readBytes(out / "blank.pixels");
    const Comparison shown =
        compare(readBytes(out / "first.pixels"), readBytes(out / "second.pixels"), blank);
    // Stored layers keep straight colours in bytes; the screen blends
    // premultiplied ones: a step of rounding is all that may differ.
    EXPECT_LE(shown.largest, 2);
    const Comparison stroke = compare(readBytes(out / "first.pixels"), blank, blank);
    EXPECT_GT(stroke.painted, 1000u) << "the wet stroke did not show";
}

TEST(PaintKeeping, AWetStrokeAsTheLastEditSurvivesQuitting) {
    auto [home, out] = freshPlaces("wet-quit");
    ASSERT_EQ(runInChild(home, "keep-wet-stroke", out, "quit"), 0);
    Report first = readReport(out / "first.txt");
    EXPECT_EQ(first["wet"], "1");
    EXPECT_EQ(first["saved"], "1");
    ASSERT_EQ(runInChild(home, "keep-reopen", out), 0);
    EXPECT_EQ(readReport(out / "second.txt")["isFromOpen"], "1");
    expectSameCanvas(out);
}

TEST(PaintKeeping, AnAutosaveWhileThePaintIsWetKeepsItAndLeavesItWet) {
    auto [home, out] = freshPlaces("wet-autosave");
    // The first process is killed after its autosave.
    EXPECT_EQ(runInChild(home, "keep-wet-stroke", out, "kill"), -1);
    Report first = readReport(out / "first.txt");
    EXPECT_EQ(first["wet"], "1");
    EXPECT_EQ(first["saved"], "1");
    EXPECT_EQ(first["stillWet"], "1");
    EXPECT_EQ(first["canUndo"], "1");
    EXPECT_EQ(first["screenKept"], "1");
    EXPECT_EQ(first["storedClear"].find('0') != std::string::npos, true) << first["storedClear"];
    ASSERT_EQ(runInChild(home, "keep-reopen", out), 0);
    expectSameCanvas(out);
}

TEST(PaintKeeping, EditsFollowedByQuietSurviveAKill) {
    auto [home, out] = freshPlaces("quiet-kill");
    EXPECT_EQ(runInChild(home, "keep-quiet-then-killed", out), -1);
    Report first = readReport(out / "first.txt");
    EXPECT_EQ(first["unsavedAfterStrokes"], "1");
    EXPECT_EQ(first["saved"], "1");
    ASSERT_EQ(runInChild(home, "keep-reopen", out), 0);
    expectSameCanvas(out);
}

void expectFailureReported(Report& report, const std::string& name, const std::string& reason) {
    EXPECT_EQ(report["firstFailed"], "1");
    EXPECT_EQ(report["alertTitle"], "Could Not Save Painting");
    EXPECT_EQ(report["alertMessage"],
              "There was a problem saving \u201c" + name + "\u201d: " + reason + ".");
    EXPECT_EQ(report["alertShown"], "1");
    EXPECT_EQ(report["secondFailed"], "1");
    EXPECT_EQ(report["secondAlert"], "0") << "one alert for a streak of failures";
    EXPECT_EQ(report["stayAsked"], "1");
    EXPECT_EQ(report["stayTerminated"], "0");
    EXPECT_EQ(report["quitAsked"], "1");
    EXPECT_EQ(report["quitTerminated"], "1");
    EXPECT_EQ(report["questionTitle"], "Could Not Save Painting");
    EXPECT_EQ(report["questionMessage"], "There was a problem saving \u201c" + name +
                                             "\u201d: " + reason + ". Quit without saving?");
    EXPECT_EQ(report["questionButtons"], "Cancel/Quit Without Saving");
    EXPECT_EQ(report["quitsWithoutSaving"], "1");
}

// Every file and folder below the root, as the owner leaves them, then the
// paintings made unwritable for the next launch's user.
void makePaintingsReadOnly(const fs::path& home, const fs::path& out, bool readOnly) {
    const bool root = ::geteuid() == 0;
    if (root && readOnly) {
        ::chmod(testRoot().c_str(), 0711);
        for (const fs::path& top : {home, out}) {
            ::chown(top.c_str(), kNobody, kNobody);
            for (const auto& entry : fs::recursive_directory_iterator(top))
                ::lchown(entry.path().c_str(), kNobody, kNobody);
        }
    }
    const fs::path paintings = home / "Documents" / "paintings";
    const auto mode = readOnly ? fs::perms(0555) : fs::perms(0755);
    fs::permissions(paintings, mode);
    for (const auto& entry : fs::directory_iterator(paintings))
        if (entry.is_directory()) fs::permissions(entry.path(), mode);
}

TEST(PaintKeeping, SavesIntoAReadOnlyFolderFailAloudAndTouchNothing) {
    auto [home, out] = freshPlaces("read-only");
    ASSERT_EQ(runInChild(home, "keep-paint-and-quit", out), 0);
    Report first = readReport(out / "first.txt");
    ASSERT_EQ(first["saved"], "1");
    const fs::path folder =
        home / "Documents" / "paintings" / (first["name"] + ".pentimo_unpacked");
    makePaintingsReadOnly(home, out, true);
    const auto before = folderSnapshot(folder);

    ASSERT_EQ(runInChild(home, "keep-read-only", out), 0);
    makePaintingsReadOnly(home, out, false);
    Report second = readReport(out / "second.txt");
    EXPECT_EQ(second["isFromOpen"], "1");
    expectFailureReported(second, first["name"], "Permission denied");
    EXPECT_TRUE(folderSnapshot(folder) == before) << "the saved painting was touched";
}

TEST(PaintKeeping, AFailedSaveWaitsForTheStrokeInProgressToEnd) {
    auto [home, out] = freshPlaces("read-only-stroke");
    ASSERT_EQ(runInChild(home, "keep-paint-and-quit", out), 0);
    ASSERT_EQ(readReport(out / "first.txt")["saved"], "1");
    makePaintingsReadOnly(home, out, true);
    ASSERT_EQ(runInChild(home, "keep-read-only-mid-stroke", out), 0);
    makePaintingsReadOnly(home, out, false);
    Report report = readReport(out / "mid-stroke.txt");
    EXPECT_EQ(report["savingBeforeStroke"], "1");
    EXPECT_EQ(report["failedBeforeStroke"], "0");
    EXPECT_EQ(report["inGesture"], "1");
    EXPECT_EQ(report["failedInStroke"], "1");
    EXPECT_EQ(report["alertInStroke"], "0");
    EXPECT_EQ(report["strokeRecorded"], "1");
    EXPECT_EQ(report["alertAfterStroke"], "1");
    EXPECT_EQ(report["alertTitle"], "Could Not Save Painting");
}

TEST(PaintKeeping, AWriteThatFailsIsReportedAndTheLastSaveStays) {
    auto [home, out] = freshPlaces("disk-full");
    ASSERT_EQ(runInChild(home, "keep-disk-full", out), 0);
    Report report = readReport(out / "full.txt");
    EXPECT_EQ(report["firstSaved"], "1");
    expectFailureReported(report, report["name"], "File too large");
    EXPECT_EQ(report["folderKept"], "1");
}

TEST(PaintKeeping, WetPaintSavedAndThenUndoneStaysUndone) {
    auto [home, out] = freshPlaces("wet-undone");
    ASSERT_EQ(runInChild(home, "keep-wet-stroke", out, "undo"), 0);
    Report first = readReport(out / "first.txt");
    EXPECT_EQ(first["saved"], "1");
    EXPECT_EQ(first["undoneIsBlank"], "1");
    EXPECT_EQ(first["quit"], "1");
    ASSERT_EQ(runInChild(home, "keep-reopen", out), 0);
    EXPECT_TRUE(readBytes(out / "second.pixels") == readBytes(out / "blank.pixels"));
}

} // namespace
} // namespace apptest
