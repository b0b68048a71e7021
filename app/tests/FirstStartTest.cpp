// What a person meets on a first start and at the next ones: the pencil
// paints first, the brush used last comes back, the chooser and the tool bar
// mark the brush that paints, and the paint colour comes back when brushes
// do not carry their own.

#include "app/tests/ApplicationProcess.h"

#include "app/PXToolButton.h"
#include "base/AppSettings.h"
#include "base/BundleImage.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/BrushChooserSlots.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXSlider.h"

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

// Picks a brush as its chooser does: it becomes the current brush of its
// kind, then the screen's brush choice runs.
void chooseAsTheChooserDoes(LaunchedApplication& app, const std::shared_ptr<WDBrush>& brush) {
    BrushChooserSlots::makeCurrent(brush, brush->toolType());
    app.controller().didSelectBrush(brush);
    app.host().advance(1);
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
        chooseAsTheChooserDoes(app, chosen);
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

// A writing brush of the chooser's list other than the pencil, whose own
// colour is not the red the person picks.
std::shared_ptr<WDBrush> anotherWritingBrush() {
    const auto& writings = WDActiveState::sharedInstance().writingBrushes();
    for (size_t row = 6; row < writings.size(); ++row) {
        const auto& brush = writings[row];
        const auto own = brush->defaultColor();
        if (brush->brushType() != 1 && brush->weight() && brush->alphaProperty() &&
            (!own || own->red() < 0.5f))
            return brush;
    }
    return nullptr;
}

// The point of a slider at a fraction of its track from its maximum end.
gfx::Point onTrack(const PXSlider& slider, double fraction) {
    const double x = 6 + fraction * (slider.bounds().width() - 12);
    return slider.convertPointToView({x, slider.bounds().height() / 2}, nullptr);
}

std::string wellText(PXCanvasViewController& controller) {
    if (!controller.colorBtn || !controller.colorBtn->backgroundColour()) return "none";
    const ui::Colour colour = *controller.colorBtn->backgroundColour();
    return colorText(WDColor::colorWithRed(float(colour.red), float(colour.green),
                                           float(colour.blue), float(colour.alpha)));
}

// The writing brush, its size, opacity and colour, what the buttons stand
// for, and the eraser in use.
void reportLeft(LaunchedApplication& app, ReportWriter& report, const std::string& prefix) {
    auto& state = WDActiveState::sharedInstance();
    auto& controller = app.controller();
    const auto paints = state.brush();
    report.set(prefix + "paintsType", paints ? paints->brushType() : -1);
    report.set(prefix + "erasing", state.eraseMode());
    report.set(prefix + "well", wellText(controller));
    report.set(prefix + "paintColor", colorText(state.paintColor()));
    report.set(prefix + "brushButtonType", controller.brushTool->tag());
    report.set(prefix + "eraserButtonSelected", controller.eraserTool->isSelected());
    report.set(prefix + "brushButtonSelected", controller.brushTool->isSelected());
    report.set(prefix + "assistType", controller.rulerTool->tag());
    const auto gradient = state.brushWithType(2083);
    report.set(prefix + "assistShowsGradient",
               gradient && gradient->generator() && gradient->generator()->iconImageName() &&
                   controller.rulerTool->imageForState(ui::ControlStateNormal) ==
                       bundleImageNamed(*gradient->generator()->iconImageName()));
    if (paints && paints->weight()) report.set(prefix + "weight", paints->weight()->value());
    if (paints && paints->alphaProperty())
        report.set(prefix + "alpha", paints->alphaProperty()->value());
    if (controller.brushSizeSlider)
        report.set(prefix + "sizeSlider", controller.brushSizeSlider->value());
}

// The first run chooses the gradient on the assist button, a writing brush
// with its size and opacity dragged and red picked, then the eraser, and
// quits. The next one reports what it starts with, then taps the brush
// button.
int leftStep(const fs::path& out, const std::string& argument) {
    ReportWriter report(out / ("left-" + argument + ".txt"));
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& state = WDActiveState::sharedInstance();
    auto& controller = app.controller();
    if (argument == "first") {
        const auto gradient = state.brushWithType(2083);
        const auto writing = anotherWritingBrush();
        const auto eraser = state.brushWithType(2000);
        if (!gradient || !writing || !eraser) return 11;
        chooseAsTheChooserDoes(app, gradient);
        controller.gradientAdjustCancel();
        app.host().advance(1);

        chooseAsTheChooserDoes(app, writing);
        controller.setIsShowSlider(true);
        app.host().advance(1);
        if (!controller.brushSizeSlider || !controller.brushAlphaSlider) return 12;
        report.set("own.weight", writing->weight()->value());
        report.set("own.alpha", writing->alphaProperty()->value());
        app.host().drag(onTrack(*controller.brushSizeSlider, 0.6),
                        onTrack(*controller.brushSizeSlider, 0.2));
        app.host().drag(onTrack(*controller.brushAlphaSlider, 0.1),
                        onTrack(*controller.brushAlphaSlider, 0.5));
        controller.didSelectColor(WDColor::colorWithRed(1, 0, 0, 1));
        app.host().advance(1);
        report.set("writingType", writing->brushType());
        reportLeft(app, report, "set.");

        chooseAsTheChooserDoes(app, eraser);
        reportLeft(app, report, "");
    } else {
        reportLeft(app, report, "");
        tapOn(app, controller.brushTool);
        app.host().advance(1);
        reportLeft(app, report, "brush.");
    }
    return app.quit() ? 0 : 13;
}
const ChildStep leftLaunch("first-start-left", leftStep);

TEST(FirstStart, TheBrushItsSizeOpacityAndColourTheEraserAndTheAssistToolComeBack) {
    auto [home, out] = freshPlaces("left-restart");
    ASSERT_EQ(runInChild(home, "first-start-left", out, "first"), 0);
    ASSERT_EQ(runInChild(home, "first-start-left", out, "second"), 0);
    Report first = readReport(out / "left-first.txt");
    Report second = readReport(out / "left-second.txt");
    const std::string writing = first["writingType"];
    ASSERT_FALSE(writing.empty());
    ASSERT_EQ(first["set.paintColor"], "1.0000 0.0000 0.0000 1.0000");
    ASSERT_NE(first["set.weight"], first["own.weight"]);
    ASSERT_NE(first["set.alpha"], first["own.alpha"]);
    // Choosing the eraser leaves the colour as it was.
    EXPECT_EQ(first["well"], first["set.well"]);
    EXPECT_EQ(first["paintColor"], first["set.paintColor"]);

    // The next start erases, with the colour, the buttons and the assist
    // tool as they were left.
    EXPECT_EQ(second["paintsType"], "2000");
    EXPECT_EQ(second["erasing"], "1");
    EXPECT_EQ(second["eraserButtonSelected"], "1");
    EXPECT_EQ(second["brushButtonSelected"], "0");
    EXPECT_EQ(second["paintColor"], first["set.paintColor"]);
    EXPECT_EQ(second["well"], first["set.well"]);
    EXPECT_EQ(second["brushButtonType"], writing);
    EXPECT_EQ(second["assistType"], "2083");
    EXPECT_EQ(second["assistShowsGradient"], "1");

    // The brush button brings the writing brush back at the size, opacity
    // and colour it was left with.
    EXPECT_EQ(second["brush.paintsType"], writing);
    EXPECT_EQ(second["brush.erasing"], "0");
    EXPECT_EQ(second["brush.weight"], first["set.weight"]);
    EXPECT_EQ(second["brush.alpha"], first["set.alpha"]);
    EXPECT_EQ(second["brush.sizeSlider"], first["set.sizeSlider"]);
    EXPECT_EQ(second["brush.paintColor"], first["set.paintColor"]);
    EXPECT_EQ(second["brush.well"], first["set.well"]);
}

// The first run chooses the fill bucket and its layer mode and quits; the
// next one reports the fill tool, its mode and what the picker shows.
int fillStep(const fs::path& out, const std::string& argument) {
    ReportWriter report(out / ("fill-" + argument + ".txt"));
    LaunchedApplication app;
    if (!app.waitUntilReady()) return 10;
    auto& state = WDActiveState::sharedInstance();
    auto& controller = app.controller();
    if (argument == "first") {
        const auto fill = state.brushWithType(2002);
        if (!fill) return 11;
        chooseAsTheChooserDoes(app, fill);
        if (!controller.colorFillModeSelectView) return 12;
        for (const auto& mode : controller.colorFillModeSelectView->subviews())
            if (mode->tag() == 2) tapOn(app, mode);
    }
    const auto paints = state.brush();
    report.set("paintsType", paints ? paints->brushType() : -1);
    report.set("fillType", state.colorFillType());
    report.set("assistSelected", controller.rulerTool->isSelected());
    report.set("assistType", controller.rulerTool->tag());
    const auto& picker = controller.colorFillModeSelectView;
    report.set("pickerShown", picker && !picker->isHidden());
    std::string selected;
    if (picker)
        for (const auto& mode : picker->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(mode);
                button && button->isSelected())
                selected += std::to_string(button->tag());
    report.set("pickerSelected", selected);
    return app.quit() ? 0 : 13;
}
const ChildStep fillLaunch("first-start-fill", fillStep);

TEST(FirstStart, TheFillBucketAndItsModeComeBackMarked) {
    auto [home, out] = freshPlaces("fill-restart");
    ASSERT_EQ(runInChild(home, "first-start-fill", out, "first"), 0);
    ASSERT_EQ(runInChild(home, "first-start-fill", out, "second"), 0);
    for (const std::string start : {"first", "second"}) {
        SCOPED_TRACE(start);
        Report report = readReport(out / ("fill-" + start + ".txt"));
        EXPECT_EQ(report["paintsType"], "2002");
        EXPECT_EQ(report["fillType"], "2");
        EXPECT_EQ(report["pickerShown"], "1");
        EXPECT_EQ(report["pickerSelected"], "2");
        EXPECT_EQ(report["assistType"], "2002");
        EXPECT_EQ(report["assistSelected"], "1");
    }
}

} // namespace
} // namespace apptest
