// Start-up and quitting when things are not as expected: a stored name
// that is not a plain file name, a painting that cannot be read, a quit in
// the middle of a stroke, and a screen without any painting.

#include "app/tests/ApplicationProcess.h"

#include "base/LastOpenDocumentName.h"
#include "base/PXData.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/FindView.h"

#include <sys/stat.h>

#include <cstdlib>

namespace apptest {
namespace {

std::string flattenedPixels(WDPainting& painting) {
    auto data = painting.canvasPixelsWithSize(painting.dimensions(), nullptr);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// Launches, reports the painting's name and whether it was opened, quits.
// The argument names the report file.
int launchAndReport(const fs::path& out, const std::string& argument) {
    ReportWriter report(out / argument);
    // The error lines of this launch, one after another.
    std::string errors;
    sys::setLogSink([&errors](sys::LogLevel level, std::string_view line) {
        if (level == sys::LogLevel::Error) errors.append(line).append(" | ");
    });
    struct Unsink {
        ~Unsink() { sys::setLogSink(nullptr); }
    } unsink;
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& controller = app.controller();
    report.set("name", controller.document()->displayName());
    report.set("isFromOpen", controller.isFromOpen());
    report.set("width", controller.painting()->dimensions().width);
    if (auto alert = controller.openFailureAlert()) {
        report.set("alertTitle", alert->title());
        report.set("alertMessage", alert->message());
        report.set("alertShown", alert->isVisible());
    }
    for (const auto& window : ui::Application::shared().windows())
        if (auto alert = ui::testing::findView<ui::AlertView>(window);
            alert && alert->isVisible() && alert->title() == "Settings Reset")
            report.set("settingsAlert", alert->message());
    report.set("saved", app.quit());
    report.set("storedName", PXData::Instance()->lastOpenDocumentName().value_or("(none)"));
    report.set("errors", errors);
    return 0;
}

const ChildStep launchStep("startup-launch", launchAndReport);

int badNameStep(const fs::path& out, const std::string& argument) {
    storeLastOpenDocumentName("../outside");
    return launchAndReport(out, argument);
}
const ChildStep badName("startup-bad-name", badNameStep);

int midStrokeQuitStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "first.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& host = app.host();
    host.touches({{77, ui::TouchPhase::Began, {300, 300}, host.clock().now()}});
    for (int i = 1; i <= 20; ++i) {
        host.advance(host::HeadlessHost::kStep);
        host.touches(
            {{77, ui::TouchPhase::Moved, {300.0 + i * 15, 300.0 + i * 5}, host.clock().now()}});
    }
    // The finger is still down when the window closes.
    host.close();
    report.set("saved", saveBeforeExit(app.delegate(), 60));
    const std::string flat = flattenedPixels(*app.controller().painting());
    return writeBytes(out / "first.pixels", flat.data(), flat.size()) ? 0 : 11;
}
const ChildStep midStrokeQuit("startup-mid-stroke-quit", midStrokeQuitStep);

int reopenStep(const fs::path& out, const std::string&) {
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    const std::string flat = flattenedPixels(*app.controller().painting());
    if (!writeBytes(out / "second.pixels", flat.data(), flat.size())) return 11;
    return app.quit() ? 0 : 12;
}
const ChildStep reopen("startup-reopen", reopenStep);

// Launches, and dies in the middle of opening the painting it reopens (at
// the first damaged layer, as it would on running out of memory there),
// leaving the settings on disk as they were at that moment.
int diesWhileOpeningStep(const fs::path& out, const std::string&) {
    const fs::path settings = sys::Paths::home() / "Preferences.plist";
    sys::setLogSink([out, settings](sys::LogLevel, std::string_view line) {
        if (line.find("Layer decoding error") == std::string_view::npos) return;
        const std::string stored = readBytes(settings);
        std::_Exit(writeBytes(out / "stored.txt", stored.data(), stored.size()) ? 0 : 11);
    });
    LaunchedApplication app;
    app.waitUntilReady();
    return 12; // the open always meets the damaged layer
}
const ChildStep diesWhileOpening("startup-dies-while-opening", diesWhileOpeningStep);

// Launches with TMPDIR naming nothing, paints a stroke (its undo step goes
// to the private temporary folder) and quits; reports where that folder is.
int noTemporaryFolderStep(const fs::path& out, const std::string&) {
    ::setenv("TMPDIR", "/nonexistent", 1);
    ReportWriter report(out / "report.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& host = app.host();
    host.touches({{78, ui::TouchPhase::Began, {300, 300}, host.clock().now()}});
    for (int i = 1; i <= 10; ++i) {
        host.advance(host::HeadlessHost::kStep);
        host.touches(
            {{78, ui::TouchPhase::Moved, {300.0 + i * 15, 300.0 + i * 5}, host.clock().now()}});
    }
    host.touches({{78, ui::TouchPhase::Ended, {450, 350}, host.clock().now()}});
    host.advance(1);
    report.set("temporary", sys::Paths::temporary().parent_path().string());
    report.set("caches", sys::Paths::caches().string());
    report.set("canUndo", app.controller().painting()->canUndo());
    report.set("saved", app.quit());
    return 0;
}
const ChildStep noTemporaryFolder("startup-no-tmpdir", noTemporaryFolderStep);

TEST(ApplicationStartup, WithoutASystemTemporaryFolderStrokesAndSavesStillWork) {
    auto [home, out] = freshPlaces("no-tmpdir");
    ASSERT_EQ(runInChild(home, "startup-no-tmpdir", out), 0);
    Report report = readReport(out / "report.txt");
    EXPECT_EQ(report["temporary"], report["caches"]);
    EXPECT_EQ(report["canUndo"], "1");
    EXPECT_EQ(report["saved"], "1");
}

// Crafted files in the library (the painting that was open last among them)
// and in the settings: the start reaches its painting all the same.
TEST(ApplicationStartup, HostileFilesInTheLibraryOrTheSettingsStillReachTheFirstFrame) {
    auto [home, out] = freshPlaces("hostile");
    ASSERT_EQ(runInChild(home, "startup-launch", out, "made.txt"), 0);
    const std::string name = readReport(out / "made.txt")["name"];
    const fs::path library = home / "Documents" / "paintings";
    const fs::path last = library / (name + ".pentimo_unpacked");
    ASSERT_TRUE(fs::exists(last / "painting.json"));
    auto copy = [&](const std::string& to) {
        const fs::path folder = library / (to + ".pentimo_unpacked");
        fs::copy(last, folder, fs::copy_options::recursive);
        return folder;
    };
    const fs::path zero = copy("Zero");
    fs::remove(zero / "painting.json");
    fs::create_symlink("/dev/zero", zero / "painting.json");
    const fs::path large = copy("Large");
    fs::resize_file(large / "painting.json", (16u << 20) + 1);
    const fs::path outside = home / "outside";
    fs::copy(last, outside, fs::copy_options::recursive);
    fs::remove(outside / "thumbnail.jpg");
    fs::create_directory_symlink(outside, library / "Linked.pentimo_unpacked");
    // The painting the start opens: its painting.json a FIFO.
    fs::remove(last / "painting.json");
    ASSERT_EQ(::mkfifo((last / "painting.json").c_str(), 0600), 0);

    ASSERT_EQ(runInChild(home, "startup-launch", out, "library.txt"), 0);
    Report report = readReport(out / "library.txt");
    EXPECT_EQ(report["alertTitle"], "Could Not Open Painting");
    EXPECT_NE(report["alertMessage"].find(
                  "painting.json: it is a FIFO (a named pipe), not a regular file."),
              std::string::npos)
        << report["alertMessage"];
    EXPECT_EQ(report["saved"], "1");
    EXPECT_FALSE(fs::exists(outside / "thumbnail.jpg")) << "nothing written outside the library";

    // Settings that are a FIFO, then settings past their size limit.
    fs::remove(home / "Preferences.plist");
    ASSERT_EQ(::mkfifo((home / "Preferences.plist").c_str(), 0600), 0);
    ASSERT_EQ(runInChild(home, "startup-launch", out, "fifo-settings.txt"), 0);
    EXPECT_EQ(readReport(out / "fifo-settings.txt")["saved"], "1");
    fs::resize_file(home / "Preferences.plist", (16u << 20) + 1);
    ASSERT_EQ(runInChild(home, "startup-launch", out, "large-settings.txt"), 0);
    EXPECT_EQ(readReport(out / "large-settings.txt")["saved"], "1");
    size_t setAside = 0;
    for (const auto& entry : fs::directory_iterator(home))
        setAside += entry.path().filename().string().starts_with("Preferences.plist.damaged-");
    EXPECT_EQ(setAside, 2u) << "both kept";
}

// Damaged settings are set aside and every setting starts from its
// default: the window says so once, with where the damaged file is kept.
TEST(ApplicationStartup, DamagedSettingsAreToldInTheWindowOnce) {
    auto [home, out] = freshPlaces("damaged-settings");
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>OpenNumber</key>";
    std::ofstream(home / "Preferences.plist") << damaged;
    ASSERT_EQ(runInChild(home, "startup-launch", out, "damaged.txt"), 0);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(home))
        if (entry.path().filename().string().starts_with("Preferences.plist.damaged-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    const std::string told = readReport(out / "damaged.txt")["settingsAlert"];
    EXPECT_NE(told.find("every setting is back to its default"), std::string::npos) << told;
    EXPECT_NE(told.find(aside.front().string()), std::string::npos) << told;
    // The next start reads the settings the first one wrote: nothing to say.
    ASSERT_EQ(runInChild(home, "startup-launch", out, "next.txt"), 0);
    EXPECT_EQ(readReport(out / "next.txt").count("settingsAlert"), 0u);
}

TEST(ApplicationStartup, NewPaintingsAreClampedTo4096ASideKeepingTheirShape) {
    struct Case {
        gfx::Size asked, made;
    };
    const Case cases[] = {
        {{1024, 768}, {1024, 768}},   {{4096, 4096}, {4096, 4096}},
        {{8192, 6144}, {4096, 3072}}, {{1125 * 4, 2436 * 4}, {1892, 4096}},
        {{10000, 10}, {4096, 4}},
    };
    for (const Case& c : cases) {
        const gfx::Size made = PXCanvasViewController::clampedPaintingSize(c.asked);
        EXPECT_EQ(made, c.made) << c.asked.width << " x " << c.asked.height;
    }
}

TEST(ApplicationStartup, AStoredNameThatIsNotAPlainFileNameCountsAsNone) {
    auto [home, out] = freshPlaces("bad-name");
    // A painting folder outside the library that a crafted name would reach.
    fs::create_directories(home / "Documents" / "outside.pentimo_unpacked");
    ASSERT_EQ(runInChild(home, "startup-bad-name", out, "report.txt"), 0);
    Report report = readReport(out / "report.txt");
    EXPECT_EQ(report["isFromOpen"], "0");
    EXPECT_EQ(report["storedName"], report["name"]);
    EXPECT_EQ(report["saved"], "1");
    EXPECT_TRUE(fs::is_empty(home / "Documents" / "outside.pentimo_unpacked"));
}

TEST(ApplicationStartup, APaintingThatCannotBeOpenedAlertsAndStartsANewOneLeavingItUntouched) {
    auto [home, out] = freshPlaces("damaged");
    ASSERT_EQ(runInChild(home, "startup-launch", out, "made.txt"), 0);
    Report made = readReport(out / "made.txt");
    ASSERT_FALSE(made["name"].empty());

    const fs::path folder = home / "Documents" / "paintings" / (made["name"] + ".pentimo_unpacked");
    ASSERT_TRUE(fs::exists(folder / "painting.json")) << folder;
    ASSERT_FALSE(sys::FileIO::writeAtomically(folder / "painting.json", "{ not json").has_value());
    const auto before = folderSnapshot(folder);

    ASSERT_EQ(runInChild(home, "startup-launch", out, "after.txt"), 0);
    Report after = readReport(out / "after.txt");
    EXPECT_EQ(after["alertTitle"], "Could Not Open Painting");
    // The alert says why, as the reader knew it.
    const std::string message = after["alertMessage"];
    const std::string opening =
        "There was a problem opening \u201c" + made["name"] + "\u201d: Error in JSON data";
    EXPECT_EQ(message.rfind(opening, 0), 0u) << message;
    EXPECT_TRUE(message.ends_with(".") && !message.ends_with("..")) << message;
    EXPECT_EQ(after["alertShown"], "1");
    EXPECT_EQ(after["isFromOpen"], "0");
    EXPECT_NE(after["name"], made["name"]);
    EXPECT_EQ(after["width"], "1024");
    EXPECT_EQ(after["saved"], "1");
    EXPECT_EQ(after["storedName"], after["name"]);
    EXPECT_TRUE(folderSnapshot(folder) == before) << "the damaged painting was written over";
    // The log names the damaged file and why it could not be read.
    EXPECT_EQ(made["errors"], "");
    const std::string expected = "Could not open the painting " +
                                 (folder / "painting.json").string() + ": Error in JSON data";
    EXPECT_EQ(after["errors"].rfind(expected, 0), 0u) << after["errors"];
}

// A start that dies while it opens the last painting leaves that painting
// no longer named as the one to reopen: the next start begins a new one
// instead of dying the same way, and the painting stays as it was.
TEST(ApplicationStartup, AStartThatDiesWhileOpeningDoesNotStopTheNextOne) {
    auto [home, out] = freshPlaces("dies-opening");
    ASSERT_EQ(runInChild(home, "startup-launch", out, "made.txt"), 0);
    const std::string name = readReport(out / "made.txt")["name"];
    ASSERT_FALSE(name.empty());
    const fs::path folder = home / "Documents" / "paintings" / (name + ".pentimo_unpacked");
    bool damaged = false;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!damaged && !entry.path().filename().has_extension()) {
            ASSERT_TRUE(writeBytes(entry.path(), "damaged", 7));
            damaged = true;
        }
    ASSERT_TRUE(damaged) << "no layer file in " << folder;
    const auto before = folderSnapshot(folder);

    ASSERT_EQ(runInChild(home, "startup-dies-while-opening", out), 0);
    const std::string stored = readBytes(out / "stored.txt");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("<string>" + name + "</string>"), std::string::npos) << stored;

    ASSERT_EQ(runInChild(home, "startup-launch", out, "after.txt"), 0);
    Report after = readReport(out / "after.txt");
    EXPECT_EQ(after["isFromOpen"], "0");
    EXPECT_NE(after["name"], name);
    EXPECT_EQ(after["alertTitle"], "");
    EXPECT_EQ(after["saved"], "1");
    EXPECT_TRUE(folderSnapshot(folder) == before) << "the painting was written over";
}

TEST(ApplicationStartup, QuittingInTheMiddleOfAStrokeStillSavesEverything) {
    auto [home, out] = freshPlaces("mid-stroke");
    ASSERT_EQ(runInChild(home, "startup-mid-stroke-quit", out), 0);
    EXPECT_EQ(readReport(out / "first.txt")["saved"], "1");
    ASSERT_EQ(runInChild(home, "startup-reopen", out), 0);
    EXPECT_TRUE(readBytes(out / "first.pixels") == readBytes(out / "second.pixels"));
}

TEST(ApplicationStartup, WithoutAPaintingEveryActionDoesNothing) {
    auto controller = std::make_shared<PXCanvasViewController>();
    controller->undo();
    controller->redo();
    controller->clear();
    controller->checkUndoManager();
    controller->didResign();
    controller->dismissArea();
    controller->dismissPenPath();
    EXPECT_FALSE(controller->canClear());
    EXPECT_EQ(controller->lastTip(), "");
    EXPECT_EQ(controller->painting(), nullptr);
    std::optional<bool> saved;
    controller->saveDocument([&](bool ok) { saved = ok; });
    EXPECT_TRUE(turnMainLoopUntil([&] { return saved.has_value(); }, 10));
    EXPECT_EQ(saved, true);
}

} // namespace
} // namespace apptest
