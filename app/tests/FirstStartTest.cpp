// What a person meets on a first start: the brush the chooser marks is the
// brush that paints.

#include "app/tests/ApplicationProcess.h"

#include "app/PXToolButton.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"

namespace apptest {
namespace {

fs::path testRoot() { return fs::path(std::getenv("PENTIMO_HOME")); }

std::pair<fs::path, fs::path> freshPlaces(const std::string& name) {
    const fs::path home = testRoot() / (name + "-home");
    const fs::path out = testRoot() / (name + "-out");
    fs::remove_all(home);
    fs::remove_all(out);
    fs::create_directories(home);
    fs::create_directories(out);
    return {home, out};
}

void tapOn(LaunchedApplication& app, const std::shared_ptr<ui::View>& view) {
    const gfx::Rect frame = view->convertRectToView(view->bounds(), nullptr);
    app.host().tap({frame.midX(), frame.midY()});
    app.host().advance(0.5);
}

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

} // namespace
} // namespace apptest
