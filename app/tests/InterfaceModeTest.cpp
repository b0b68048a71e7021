// The interface's shown and hidden modes on a launched main screen, with
// plain stand-ins for the controls the modes act on.

#include "app/tests/ApplicationProcess.h"

#include "app/PXOverTouchView.h"
#include "app/PXToolButton.h"
#include "app/PXViewHolder.h"
#include "base/AppSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace apptest {
namespace {

// Fresh controls in the places the builders put them: six top buttons in
// the fade group, a 126-point bar at the bottom holding the brush button,
// the colour button.
void attachControls(PXCanvasViewController& controller) {
    // Every control is new and stored straight into the controller's fields, so the mode code acts
    // on known frames.
    auto root = controller.view();
    // A new holder replaces the fade group, so only the six top buttons below belong to it.
    controller.alphaHolders = std::make_shared<PXViewHolder>();
    // Each call makes a 66-point square button at x on the top edge, adds it to the root view and
    // to the fade group, and returns it.
    auto top = [&](double x) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 0, 66, 66});
        root->addSubview(button);
        controller.alphaHolders->addView(button);
        return button;
    };
    controller.undoBtn = top(0);
    controller.redoBtn = top(70);
    controller.clearBtn = top(140);
    controller.filterBtn = top(800);
    controller.layerBtn = top(870);
    controller.moreBtn = top(940);
    // The bar's frame runs from y 642 to 768, so its centre is 705 until a mode moves it.
    controller.btmView = std::make_shared<PXOverTouchView>(gfx::Rect{268, 642, 488, 126});
    root->addSubview(controller.btmView);
    // The brush button sits 10 points inside the bar and is 58 high; the expected bar centres
    // below are worked from these two numbers.
    controller.brushTool = std::make_shared<PXToolButton>(gfx::Rect{10, 10, 58, 58});
    controller.btmView->addSubview(controller.brushTool);
    // The colour button is added to the root, outside the fade group, so its fades are checked
    // apart from the group's.
    controller.colorBtn = ui::View::create({900, 700, 50, 50});
    root->addSubview(controller.colorBtn);
}

int interfaceModesStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "report.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& c = app.controller();
    attachControls(c);
    auto& host = app.host();

    // Forced, so the shown layout is applied even if the launch left mode 3 already; the bar
    // centre read here is the one the animated show is later compared with.
    c.setInterfaceModeForce(3, true);
    report.set("shownBarY", c.btmView->center().y);
    // The report expects mode 0 to hide everything: the hidden flag set, the undo button, bar and
    // colour button hidden, and isInterfaceShow false.
    c.setInterfaceMode(0);
    report.set("hiddenMode", c.interfaceMode());
    report.set("hiddenFlag", c.interfaceHidden());
    report.set("undoHidden", c.undoBtn->isHidden());
    report.set("barHidden", c.btmView->isHidden());
    report.set("colorHidden", c.colorBtn->isHidden());
    report.set("showAfterHide", c.isInterfaceShow());
    // The same mode again changes nothing; forced, it applies again.
    c.undoBtn->setAlpha(0.5);
    c.setInterfaceMode(0);
    report.set("sameModeAlpha", c.undoBtn->alpha());
    // The test expects the forced apply to put the undo button's alpha back to 1.
    c.setInterfaceModeForce(0, true);
    report.set("forcedAlpha", c.undoBtn->alpha());

    // A marker tag: showing with mode 3 is expected to reset it to 0.
    c.colorBtn->setTag(1);
    c.setInterfaceMode(3);
    report.set("shownUndoHidden", c.undoBtn->isHidden());
    report.set("shownColorTag", c.colorBtn->tag());
    report.set("showAfterShow", c.isInterfaceShow());
    // With mode 3 still set, an undo alpha of 0.05 is expected to make isInterfaceShow false.
    c.undoBtn->setAlpha(0.05);
    report.set("showAtThreshold", c.isInterfaceShow());
    // Back to fully opaque so the animated steps start from the shown state.
    c.undoBtn->setAlpha(1);

    // With false the colour button stays at alpha 1 while the group fades to 0 and the bar drops;
    // one second of host time lets the animation end before the values are read.
    c.hideAnim(false);
    host.advance(1);
    report.set("animHiddenMode", c.interfaceMode());
    report.set("animHiddenGroupAlpha", c.undoBtn->alpha());
    report.set("animHiddenColorAlpha", c.colorBtn->alpha());
    report.set("animHiddenBarY", c.btmView->center().y);
    c.showAnim();
    host.advance(1);
    report.set("animShownGroupAlpha", c.undoBtn->alpha());
    report.set("animShownBarY", c.btmView->center().y);
    // With true the colour button fades out too, to alpha 0.
    c.hideAnim(true);
    host.advance(1);
    report.set("animHiddenColorAlphaWithColor", c.colorBtn->alpha());

    // The first launch turned auto-hide off: strokes hide nothing.
    c.showInterfaceAnim(true);
    host.advance(1);
    // The child runs in a fresh home, so this is the first launch's setting, expected off.
    report.set("autoHide", AppSettings::Instance()->isAutoHide());
    c.hideInterfaceAnim();
    host.advance(1);
    report.set("modeAfterAutoHideOff", c.interfaceMode());
    // Turned on, the same call is expected to hide, leaving mode 0.
    AppSettings::Instance()->setIsAutoHide(true);
    c.hideInterfaceAnim();
    host.advance(1);
    report.set("modeAfterAutoHideOn", c.interfaceMode());
    return app.quit() ? 0 : 12;
}
// Registers the step under the name runInChild is given below.
const ChildStep interfaceModes("interface-modes", interfaceModesStep);

TEST(InterfaceMode, HidesAndShowsTheControlsAtOnceOrAnimated) {
    const fs::path root = fs::path(std::getenv("PENTIMO_HOME"));
    const fs::path home = root / "modes-home";
    const fs::path out = root / "modes-out";
    // Fresh folders, so a second run of the test starts from no settings.
    fs::remove_all(home);
    fs::remove_all(out);
    fs::create_directories(home);
    fs::create_directories(out);
    // A non-zero code means the screen never got ready or quitting failed.
    ASSERT_EQ(runInChild(home, "interface-modes", out), 0);
    // Values come back as text, with booleans written as 1 and 0.
    Report r = readReport(out / "report.txt");
    // 768 − (10 + 58) − 0 + 126 / 2
    EXPECT_EQ(r["shownBarY"], "763");
    EXPECT_EQ(r["hiddenMode"], "0");
    EXPECT_EQ(r["hiddenFlag"], "1");
    EXPECT_EQ(r["undoHidden"], "1");
    EXPECT_EQ(r["barHidden"], "1");
    EXPECT_EQ(r["colorHidden"], "1");
    EXPECT_EQ(r["showAfterHide"], "0");
    EXPECT_EQ(r["sameModeAlpha"], "0.5");
    EXPECT_EQ(r["forcedAlpha"], "1");
    EXPECT_EQ(r["shownUndoHidden"], "0");
    EXPECT_EQ(r["shownColorTag"], "0");
    EXPECT_EQ(r["showAfterShow"], "1");
    EXPECT_EQ(r["showAtThreshold"], "0");
    EXPECT_EQ(r["animHiddenMode"], "0");
    EXPECT_EQ(r["animHiddenGroupAlpha"], "0");
    EXPECT_EQ(r["animHiddenColorAlpha"], "1");
    // 768 + 58 / 2 + 2
    EXPECT_EQ(r["animHiddenBarY"], "799");
    EXPECT_EQ(r["animShownGroupAlpha"], "1");
    EXPECT_EQ(r["animShownBarY"], "763");
    EXPECT_EQ(r["animHiddenColorAlphaWithColor"], "0");
    EXPECT_EQ(r["autoHide"], "0");
    EXPECT_EQ(r["modeAfterAutoHideOff"], "3");
    EXPECT_EQ(r["modeAfterAutoHideOn"], "0");
}

} // namespace
} // namespace apptest
