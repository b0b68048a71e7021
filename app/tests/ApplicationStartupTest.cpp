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
#include "platform/sys/RunLoop.h"
#include "platform/ui/AlertView.h"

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
    EXPECT_EQ(after["alertMessage"],
              "There was a problem opening \u201c" + made["name"] + "\u201d.");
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
