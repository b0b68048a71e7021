// The whole application, started twice on one home in fresh processes: the
// first launch makes a painting, paints, undoes and redoes with the top
// buttons and quits; the second finds the same painting with the same
// pixels.

#include "app/tests/ApplicationProcess.h"

#include "base/AppSettings.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace apptest {
namespace {

constexpr gfx::Point kStrokeFrom{300, 300};
constexpr gfx::Point kStrokeTo{700, 420};

// The active layer's raw bytes. The result is empty both with no layer and with no data, so a
// painted stroke must also be non-empty to count.
std::string layerPixels(WDPainting& painting) {
    auto layer = painting.activeLayer();
    auto data = layer ? layer->imageData() : nullptr;
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// The whole painting flattened at its own size. Both launches dump these bytes so the parent can
// compare them across processes.
std::string flattenedPixels(WDPainting& painting) {
    auto data = painting.canvasPixelsWithSize(painting.dimensions(), nullptr);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// Taps the top button as a person would. Answers whether it could: the
// button is on screen, shown, and a touch at its centre reaches it; when it
// cannot be tapped nothing is done in its place.
bool pressUndo(LaunchedApplication& app, bool redo) {
    auto& controller = app.controller();
    const auto& button = redo ? controller.redoBtn : controller.undoBtn;
    const auto window = button ? button->window() : nullptr;
    // A button faded to alpha 0.05 or less, as the interface's hiding leaves it, counts as not
    // tappable.
    if (!window || button->isHidden() || button->alpha() <= 0.05) return false;
    // Lays out first so the converted frame is the one on screen now.
    window->layoutIfNeeded();
    const gfx::Point centre = button->convertRectToView(button->bounds(), nullptr).center();
    const auto hit = window->hitTest(window->convertPointFromView(centre, nullptr), nullptr);
    // The touch must land on the button or inside it. A view covering it makes the press fail
    // rather than hit something else.
    if (!hit || !(hit == button || hit->isDescendantOfView(button.get()))) return false;
    app.host().tap(centre);
    // One second for the undo or redo to finish before the caller reads the pixels.
    app.host().advance(1);
    return true;
}

int firstLaunch(const fs::path& out, const std::string&) {
    ReportWriter report(out / "first.txt");
    LaunchedApplication app;
    // `ReportWriter` writes its file when destroyed, so the keys set before an early return still
    // reach the parent.
    if (!app.waitUntilReady()) return 10;
    auto& controller = app.controller();
    auto painting = controller.painting();
    report.set("width", painting->dimensions().width);
    report.set("height", painting->dimensions().height);
    report.set("direction", painting->editingDirection());
    report.set("openCount", sys::UserDefaults::standard().integerForKey("AppOpenCount"));
    report.set("launches", sys::UserDefaults::standard().integerForKey("OpenNumber"));
    report.set("introShown", app.introShown());
    report.set("autoHide", AppSettings::Instance()->isAutoHide());
    report.set("name", controller.document()->displayName());
    report.set("isFromOpen", controller.isFromOpen());

    // Undo with nothing to undo: the parent expects the tip "None!" and no change to the change
    // count.
    const int32_t beforeUndo = painting->changeCount();
    controller.undo();
    report.set("emptyUndoTip", controller.lastTip());
    report.set("emptyUndoChanges", painting->changeCount() - beforeUndo);

    // The layer before the stroke; the undo must bring exactly these bytes back.
    const std::string blank = layerPixels(*painting);
    app.host().drag(kStrokeFrom, kStrokeTo, 30);
    app.host().advance(1);
    const std::string stroke = layerPixels(*painting);
    report.set("strokePainted", !stroke.empty() && stroke != blank);

    // The parent expects one tap of undo to move the change count by exactly one.
    const int32_t beforeStep = painting->changeCount();
    report.set("undoTapped", pressUndo(app, false));
    report.set("undoIsBlank", layerPixels(*painting) == blank);
    report.set("undoChanges", painting->changeCount() - beforeStep);
    report.set("redoTapped", pressUndo(app, true));
    report.set("redoIsStroke", layerPixels(*painting) == stroke);

    // Written now, before the quit, for comparison with what the second launch finds.
    const std::string flat = flattenedPixels(*painting);
    if (!writeBytes(out / "first.pixels", flat.data(), flat.size())) return 11;
    // The saving's outcome goes into the report, not the exit status, so a failed save still shows
    // as "saved 0".
    report.set("saved", app.quit());
    return 0;
}

int secondLaunch(const fs::path& out, const std::string&) {
    ReportWriter report(out / "second.txt");
    LaunchedApplication app;
    // The same home as the first launch, so the saved painting and the stored counters are found
    // again.
    if (!app.waitUntilReady()) return 10;
    auto& controller = app.controller();
    report.set("name", controller.document()->displayName());
    report.set("isFromOpen", controller.isFromOpen());
    report.set("openCount", sys::UserDefaults::standard().integerForKey("AppOpenCount"));
    report.set("launches", sys::UserDefaults::standard().integerForKey("OpenNumber"));
    report.set("introShown", app.introShown());
    const std::string flat = flattenedPixels(*controller.painting());
    if (!writeBytes(out / "second.pixels", flat.data(), flat.size())) return 11;
    return app.quit() ? 0 : 12;
}

const ChildStep firstLaunchStep("launch-first", firstLaunch);
const ChildStep secondLaunchStep("launch-second", secondLaunch);

// Each launch runs in its own child process on one shared home, as two starts of the application
// would.
TEST(ApplicationLaunch, PaintsUndoesRedoesAndFindsThePaintingAtTheNextStart) {
    const fs::path home = fs::path(std::getenv("PENTIMO_HOME")) / "two-launches";
    const fs::path out = fs::path(std::getenv("PENTIMO_HOME")) / "two-launches-out";
    // Fresh folders, so a second run of the test starts from no paintings.
    fs::remove_all(home);
    fs::remove_all(out);
    fs::create_directories(home);
    fs::create_directories(out);

    // A status other than 0 means the child stopped early: 10 when it was never ready, 11 when the
    // pixels could not be written.
    ASSERT_EQ(runInChild(home, "launch-first", out), 0);
    Report first = readReport(out / "first.txt");
    EXPECT_EQ(first["width"], "1024");
    EXPECT_EQ(first["height"], "768");
    EXPECT_EQ(first["direction"], "3");
    EXPECT_EQ(first["openCount"], "1");
    // The first two launches show the help pages.
    EXPECT_EQ(first["launches"], "1");
    EXPECT_EQ(first["introShown"], "1");
    EXPECT_EQ(first["autoHide"], "0");
    EXPECT_EQ(first["isFromOpen"], "0");
    EXPECT_EQ(first["emptyUndoTip"], "None!");
    EXPECT_EQ(first["emptyUndoChanges"], "0");
    EXPECT_EQ(first["strokePainted"], "1");
    EXPECT_EQ(first["undoTapped"], "1") << "the undo button could not be tapped";
    EXPECT_EQ(first["undoIsBlank"], "1");
    EXPECT_EQ(first["undoChanges"], "1");
    EXPECT_EQ(first["redoTapped"], "1") << "the redo button could not be tapped";
    EXPECT_EQ(first["redoIsStroke"], "1");
    EXPECT_EQ(first["saved"], "1");

    ASSERT_EQ(runInChild(home, "launch-second", out), 0);
    Report second = readReport(out / "second.txt");
    // Same name and `isFromOpen` set: the second start opened the painting the first one made,
    // rather than a new one.
    EXPECT_EQ(second["name"], first["name"]);
    EXPECT_EQ(second["isFromOpen"], "1");
    // Both counters are kept in the home's user defaults and grow by one per launch.
    EXPECT_EQ(second["openCount"], "2");
    EXPECT_EQ(second["launches"], "2");
    EXPECT_EQ(second["introShown"], "1");
    const std::string before = readBytes(out / "first.pixels");
    EXPECT_FALSE(before.empty());
    // Byte-for-byte equality of the flattened painting proves the stroke (after undo and redo)
    // survived the save and reload.
    EXPECT_TRUE(before == readBytes(out / "second.pixels"));
}

} // namespace
} // namespace apptest
