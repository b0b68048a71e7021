// The window's events reach the main screen: a resize lays it out for the
// new size, losing focus saves the painting, the painting's direction asks
// for a turn of the interface, and the start-up's choice of painting.

#include "app/tests/ApplicationProcess.h"

#include "base/LastOpenDocumentName.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "platform/ui/FileURL.h"
#include "platform/ui/View.h"

namespace apptest {
namespace {

// Gives "WxH", the form the tests compare against, e.g. "800x1000".
std::string sizeText(gfx::Size size) {
    std::ostringstream text;
    text << size.width << "x" << size.height;
    return text.str();
}

int resizeStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "report.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    // A portrait size on the pad; the second's advance lets the layout run before the sizes are
    // read.
    app.host().resize({800, 1000});
    app.host().advance(1);
    auto& controller = app.controller();
    report.set("interface", sizeText(controller.interfaceSize()));
    report.set("view", sizeText(controller.view()->bounds().size));
    report.set("canvas", sizeText(controller.canvas()->bounds().size));
    // The painting keeps its shape; the window does not turn.
    report.set("painting", sizeText(controller.painting()->dimensions()));
    return app.quit() ? 0 : 12;
}
const ChildStep resize("lifecycle-resize", resizeStep);

int focusStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "report.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto document = app.controller().document();
    // A stroke, so the document has something unsaved before the focus goes.
    app.host().drag({200, 200}, {600, 500}, 20);
    app.host().advance(1);
    report.set("unsavedAfterStroke", document->hasUnsavedChanges());
    app.host().loseFocus();
    // Turns the main loop until the document reports nothing unsaved, up to the limit of 60; false
    // if it never does.
    report.set("savedOnFocusLoss",
               turnMainLoopUntil([&] { return !document->hasUnsavedChanges(); }, 60));
    return app.quit() ? 0 : 12;
}
const ChildStep focus("lifecycle-focus", focusStep);

// Only starts and quits. This leaves on the home the painting a pad start makes, which a later
// step opens.
int plainLaunchStep(const fs::path&, const std::string&) {
    LaunchedApplication app;
    return app.waitUntilReady() && app.quit() ? 0 : 10;
}
const ChildStep plainLaunch("lifecycle-plain", plainLaunchStep);

int phoneStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "report.txt");
    // A phone profile, whose screen the turn test expects to be 375x812.
    LaunchedApplication app(ui::DeviceProfile::phone());
    if (!app.waitUntilReady()) return 10;
    const auto& requests = app.rotationRequests();
    // Every orientation request the start made, as recorded by `LaunchedApplication`'s handler.
    report.set("requests", requests.size());
    if (!requests.empty()) report.set("lastMask", requests.back());
    report.set("orientation", DeviceData::Instance()->interfaceOrientation());
    report.set("painting", sizeText(app.controller().painting()->dimensions()));
    report.set("screen", sizeText(ui::Screen::main().bounds().size));
    return app.quit() ? 0 : 12;
}
const ChildStep phone("lifecycle-phone", phoneStep);

// The argument is the report's file name, then the stored name to start
// with after a space ("-" for none).
int storedNameStep(const fs::path& out, const std::string& argument) {
    // Splits at the first space. Without a space, find gives npos and npos + 1 wraps to 0, so the
    // stored name becomes the whole argument.
    const auto space = argument.find(' ');
    const std::string file = argument.substr(0, space);
    const std::string stored = argument.substr(space + 1);
    ReportWriter report(out / file);
    // Stored before the launch, so the start-up's choice of painting sees it.
    storeLastOpenDocumentName(stored == "-" ? std::nullopt : std::optional<std::string>(stored));
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    report.set("name", app.controller().document()->displayName());
    report.set("isFromOpen", app.controller().isFromOpen());
    // The library's count and last name, for the test to check which painting was opened.
    const auto& names = WDPaintingManager::sharedInstance().paintingNames();
    report.set("count", names.size());
    report.set("last", names.empty() ? "" : names.back());
    return app.quit() ? 0 : 12;
}
const ChildStep storedName("lifecycle-stored-name", storedNameStep);

// A picture file dropped on the window (and a text file, and a web link)
// as the window host hands them to the application.
int dropStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "report.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    // The title of what the root controller presents, or "none" when nothing is shown.
    const auto presented = [&] {
        auto root = app.delegate().window()->rootViewController();
        auto shown = root ? root->presentedViewController() : nullptr;
        return shown ? shown->title() : std::string("none");
    };
    const fs::path text = out / "notes.txt";
    // A five-byte text file, which the application accepts but answers with no screen.
    writeBytes(text, "words", 5);
    report.set("textTaken", app.host().openURL(ui::fileURLForPath(text)));
    report.set("afterText", presented());
    report.set("linkTaken", app.host().openURL("https://example.org/?a=1"));
    report.set("afterLink", presented());
    const fs::path picture = out / "dropped picture.png";
    auto png = gfx::Image::withColor(0, 0, 1)->encodePNG();
    if (!png) return 11;
    writeBytes(picture, png->data(), png->size());
    report.set("pictureTaken", app.host().openURL(ui::fileURLForPath(picture)));
    // Time for the import question to be presented before it is looked for.
    app.host().advance(1);
    report.set("afterPicture", presented());
    return app.quit() ? 0 : 12;
}
const ChildStep drop("lifecycle-drop", dropStep);

TEST(ApplicationLifecycle, AResizeLaysTheScreenOutForTheNewSize) {
    // A fresh pair of folders, so leftovers of an earlier run cannot change the outcome.
    auto [home, out] = freshPlaces("resize");
    ASSERT_EQ(runInChild(home, "lifecycle-resize", out), 0);
    Report report = readReport(out / "report.txt");
    EXPECT_EQ(report["interface"], "800x1000");
    EXPECT_EQ(report["view"], "800x1000");
    EXPECT_EQ(report["canvas"], "800x1000");
    EXPECT_EQ(report["painting"], "1024x768");
}

TEST(ApplicationLifecycle, LosingFocusSavesThePainting) {
    auto [home, out] = freshPlaces("focus");
    ASSERT_EQ(runInChild(home, "lifecycle-focus", out), 0);
    Report report = readReport(out / "report.txt");
    EXPECT_EQ(report["unsavedAfterStroke"], "1");
    EXPECT_EQ(report["savedOnFocusLoss"], "1");
}

// The plain pad start first leaves a 1024x768 painting on the home. The phone start on the same
// home then opens it.
TEST(ApplicationLifecycle, ALandscapePaintingOnAPortraitScreenAsksForATurn) {
    auto [home, out] = freshPlaces("turn");
    ASSERT_EQ(runInChild(home, "lifecycle-plain", out), 0);
    ASSERT_EQ(runInChild(home, "lifecycle-phone", out), 0);
    Report report = readReport(out / "report.txt");
    EXPECT_EQ(report["painting"], "1024x768");
    EXPECT_EQ(report["orientation"], "3");
    EXPECT_EQ(report["lastMask"], "8");
    EXPECT_EQ(report["screen"], "375x812");
}

// Two starts without a stored name each add a painting: three samples plus two makes 5. A stored
// name that matches none adds nothing and opens the library's last painting.
TEST(ApplicationLifecycle, AStoredNameThatIsGoneOpensTheLibrarysLastPainting) {
    auto [home, out] = freshPlaces("gone");
    // Without a stored name every start makes a new painting, even with a
    // library that holds some.
    ASSERT_EQ(runInChild(home, "lifecycle-stored-name", out, "first.txt -"), 0);
    ASSERT_EQ(runInChild(home, "lifecycle-stored-name", out, "second.txt -"), 0);
    Report second = readReport(out / "second.txt");
    // A fresh home's library starts with the three sample paintings.
    EXPECT_EQ(second["count"], "5");
    EXPECT_EQ(second["isFromOpen"], "0");
    EXPECT_NE(second["name"], readReport(out / "first.txt")["name"]);

    ASSERT_EQ(runInChild(home, "lifecycle-stored-name", out, "third.txt Gone"), 0);
    Report third = readReport(out / "third.txt");
    EXPECT_EQ(third["isFromOpen"], "1");
    EXPECT_EQ(third["count"], "5");
    EXPECT_EQ(third["name"], second["last"]);
}

// The text file and the link are both taken (answer true) but present nothing; only the picture
// brings up the "Import Picture" screen.
TEST(ApplicationLifecycle, ADroppedPictureAsksWhereToImportIt) {
    auto [home, out] = freshPlaces("drop");
    ASSERT_EQ(runInChild(home, "lifecycle-drop", out), 0);
    Report report = readReport(out / "report.txt");
    EXPECT_EQ(report["textTaken"], "1");
    EXPECT_EQ(report["afterText"], "none");
    EXPECT_EQ(report["linkTaken"], "1");
    EXPECT_EQ(report["afterLink"], "none");
    EXPECT_EQ(report["pictureTaken"], "1");
    EXPECT_EQ(report["afterPicture"], "Import Picture");
}

} // namespace
} // namespace apptest
