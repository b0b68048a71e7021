// What a person meets on a first start and at the next one: the brush the
// chooser marks is the brush that paints, and the paint colour comes back
// when brushes do not carry their own.

#include "app/tests/ApplicationProcess.h"

#include "app/PXToolButton.h"
#include "base/AppSettings.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"

#include <cstdio>

namespace apptest {
namespace {

std::shared_ptr<PXMBrushViewController> shownBrushChooser(PXCanvasViewController& controller) {
    if (!controller.popoverController) return nullptr;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
        controller.popoverController->contentViewController());
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<PXMBrushViewController>(navigation->viewControllers()[0]);
}

// A first start: which brush paints, which one the chooser marks and on
// which group it opens.
int firstStartBrushStep(const fs::path& out, const std::string&) {
    ReportWriter report(out / "brush.txt");
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& state = WDActiveState::sharedInstance();
    const auto paints = state.brush();
    const auto first = state.brushes()->front();
    report.set("paintsFirst", paints == first);
    report.set("firstToolType", first->toolType());
    report.set("writingBrushIsPainting", state.currentBasedBrush() == paints);
    int marked = 0;
    bool paintsMarked = false;
    for (const auto& brush : state.brushesWithToolType(0)) {
        if (!brush->selected()) continue;
        ++marked;
        paintsMarked = paintsMarked || brush == paints;
    }
    report.set("markedCount", marked);
    report.set("paintsMarked", paintsMarked);

    auto& controller = app.controller();
    if (!controller.brushTool || !controller.brushTool->isSelected()) return 12;
    tapOn(app, controller.brushTool);
    const auto chooser = shownBrushChooser(controller);
    if (!chooser) return 13;
    app.host().advance(1);
    int64_t group = -1;
    for (const auto& button : chooser->typeBtns())
        if (button->isSelected()) group = button->tag();
    report.set("chooserGroupIsThePaintingBrushs", group == paints->subType());
    return 0;
}
const ChildStep firstStartBrush("first-start-brush", firstStartBrushStep);

TEST(FirstStart, TheChooserMarksTheBrushThatPaints) {
    auto [home, out] = freshPlaces("first-brush");
    ASSERT_EQ(runInChild(home, "first-start-brush", out), 0);
    Report report = readReport(out / "brush.txt");
    EXPECT_EQ(report["paintsFirst"], "1");
    ASSERT_EQ(report["firstToolType"], "0");
    EXPECT_EQ(report["writingBrushIsPainting"], "1");
    EXPECT_EQ(report["markedCount"], "1");
    EXPECT_EQ(report["paintsMarked"], "1");
    EXPECT_EQ(report["chooserGroupIsThePaintingBrushs"], "1");
}

std::string colorText(const std::shared_ptr<const WDColor>& color) {
    if (!color) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", color->red(), color->green(),
                  color->blue(), color->alpha());
    return text;
}

// With "RememberColor" off, a colour chosen in one launch is the paint
// colour of the next.
int colorStep(const fs::path& out, const std::string& argument) {
    ReportWriter report(out / (argument + ".txt"));
    if (argument == "first") AppSettings::Instance()->setIsRememberColor(false);
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    if (argument == "first")
        app.controller().didSelectColor(WDColor::colorWithRed(0.2f, 0.4f, 0.6f, 1));
    app.host().advance(1);
    report.set("color", colorText(WDActiveState::sharedInstance().paintColor()));
    return app.quit() ? 0 : 12;
}
const ChildStep colorLaunch("first-start-color", colorStep);

TEST(FirstStart, ThePaintColourComesBackWhenBrushesDoNotRememberTheirs) {
    auto [home, out] = freshPlaces("color-restart");
    ASSERT_EQ(runInChild(home, "first-start-color", out, "first"), 0);
    ASSERT_EQ(runInChild(home, "first-start-color", out, "second"), 0);
    const std::string chosen = readReport(out / "first.txt")["color"];
    EXPECT_EQ(chosen, "0.2000 0.4000 0.6000 1.0000");
    EXPECT_EQ(readReport(out / "second.txt")["color"], chosen);
}

} // namespace
} // namespace apptest
