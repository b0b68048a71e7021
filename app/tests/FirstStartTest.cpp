// What a person meets on a first start and at the next one: the pencil
// paints first, the brush used last comes back, the chooser and the tool bar
// mark the brush that paints, and the paint colour comes back when brushes
// do not carry their own.

#include "app/tests/ApplicationProcess.h"

#include "app/PXToolButton.h"
#include "base/AppSettings.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/BrushChooserSlots.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/sys/UserDefaults.h"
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

// Which brush paints, which one the tool bar's brush button and the chooser
// mark, on which group the chooser opens, and what is kept for the next start.
bool reportBrushes(LaunchedApplication& app, ReportWriter& report) {
    auto& state = WDActiveState::sharedInstance();
    const auto paints = state.brush();
    if (!paints) return false;
    report.set("paintsType", paints->brushType());
    report.set("writingBrushIsPainting", state.currentBasedBrush() == paints);
    report.set("freehandTool", !state.eraseMode());
    int marked = 0;
    bool paintsMarked = false;
    for (const auto& brush : state.brushesWithToolType(0)) {
        if (!brush->selected()) continue;
        ++marked;
        paintsMarked = paintsMarked || brush == paints;
    }
    report.set("markedCount", marked);
    report.set("paintsMarked", paintsMarked);
    report.set("storedType", sys::UserDefaults::standard().integerForKey("CurrentBrushType"));

    auto& controller = app.controller();
    if (!controller.brushTool) return false;
    report.set("brushButtonSelected", controller.brushTool->isSelected());
    report.set("brushButtonType", controller.brushTool->tag());
    tapOn(app, controller.brushTool);
    const auto chooser = shownBrushChooser(controller);
    if (!chooser) return false;
    app.host().advance(1);
    int64_t group = -1;
    for (const auto& button : chooser->typeBtns())
        if (button->isSelected()) group = button->tag();
    report.set("chooserGroupIsThePaintingBrushs", group == paints->subType());
    controller.popoverController->dismissPopoverAnimated(false);
    app.host().advance(1);
    return true;
}

// A painting brush that is neither the pencil nor the first of the list.
std::shared_ptr<WDBrush> anotherPaintingBrush() {
    auto& state = WDActiveState::sharedInstance();
    for (const auto& brush : state.brushesWithToolType(0))
        if (brush->brushType() != 1 && brush != state.brushes()->front() &&
            !state.isWetBrush(*brush))
            return brush;
    return nullptr;
}

// The first start reports, chooses another brush as the chooser does and
// quits; the next start reports what it began with.
int startBrushStep(const fs::path& out, const std::string& argument) {
    ReportWriter report(out / ("brush-" + argument + ".txt"));
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    if (!reportBrushes(app, report)) return 11;
    if (argument == "first") {
        const auto chosen = anotherPaintingBrush();
        if (!chosen) return 12;
        report.set("chosenType", chosen->brushType());
        BrushChooserSlots::makeCurrent(chosen, chosen->toolType());
        app.controller().didSelectBrush(chosen);
        app.host().advance(1);
    }
    return app.quit() ? 0 : 13;
}
const ChildStep startBrush("first-start-brush", startBrushStep);

TEST(FirstStart, ThePencilPaintsFirstAndTheBrushUsedLastComesBack) {
    auto [home, out] = freshPlaces("first-brush");
    ASSERT_EQ(runInChild(home, "first-start-brush", out, "first"), 0);
    ASSERT_EQ(runInChild(home, "first-start-brush", out, "second"), 0);
    const std::string chosen = readReport(out / "brush-first.txt")["chosenType"];
    ASSERT_FALSE(chosen.empty());
    for (const auto& [start, type] :
         {std::pair<std::string, std::string>{"first", "1"}, {"second", chosen}}) {
        SCOPED_TRACE(start);
        Report report = readReport(out / ("brush-" + start + ".txt"));
        EXPECT_EQ(report["paintsType"], type);
        EXPECT_EQ(report["storedType"], type);
        EXPECT_EQ(report["freehandTool"], "1");
        EXPECT_EQ(report["writingBrushIsPainting"], "1");
        EXPECT_EQ(report["markedCount"], "1");
        EXPECT_EQ(report["paintsMarked"], "1");
        EXPECT_EQ(report["brushButtonSelected"], "1");
        EXPECT_EQ(report["brushButtonType"], type);
        EXPECT_EQ(report["chooserGroupIsThePaintingBrushs"], "1");
    }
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
