// The older brush editor: its picker shows every stamp below its panel and
// never replaces a generator on opening, previews coalesce to one per
// run-loop turn, another stamp gives the brush a copy of it at once and
// only its size range and spacing, so that it paints as its preview and its
// row show; the rows' knobs follow the pointer, and what they set is what
// the brush paints until the defaults are restored.

#include "legacy/WDBrushController.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brushlib/tests/DefinedBrush.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"
#include "legacy/BrushSize.h"
#include "legacy/WDPropertyCell.h"
#include "legacy/tests/BrushStrokePictures.h"
#include "legacy/tests/EditorRowDrags.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDStampPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class WDBrushControllerTest : public ui::testing::WindowFixture {
protected:
    std::shared_ptr<WDBrushController> open(const std::shared_ptr<WDBrush>& brush) {
        auto editor = std::make_shared<WDBrushController>();
        editor->setBrush(brush);
        window->addSubview(editor->view());
        layoutWindows();
        return editor;
    }
    static std::shared_ptr<WDBrush> stampBrush(uint64_t index) {
        const auto& generators = WDActiveState::sharedInstance().canonicalGenerators();
        return WDBrush::brushWithGenerator(generators.at(index)->copyGenerator());
    }
};

TEST_F(WDBrushControllerTest, OpeningSelectsTheStampWithoutReplacingTheGenerator) {
    auto brush = stampBrush(1);
    const auto generator = brush->generator();
    auto editor = open(brush);
    EXPECT_EQ(editor->picker->buttons().size(), WDActiveState::stampClasses().size());
    EXPECT_EQ(editor->picker->selectedIndex(), 1u);
    EXPECT_EQ(brush->generator(), generator);
    advance(0.1);
    EXPECT_EQ(brush->generator(), generator);
}

// Every stamp the picker offers shows its picture in the strip below the
// white panel, the chosen one centred under the panel's notch.
TEST_F(WDBrushControllerTest, ThePickerShowsEveryStampBelowItsPanel) {
    auto editor = open(stampBrush(1));
    const auto& picker = editor->picker;
    const gfx::Rect panel = picker->frame();
    const double notchTip =
        panel.minY() + WDStampPicker::kPanelHeight + WDSnappingStrip::kNotchDepth;
    EXPECT_GE(editor->preview->frame().minY(), panel.minY());
    EXPECT_LE(editor->preview->frame().maxY(), panel.minY() + WDStampPicker::kPanelHeight)
        << "the preview lies on the panel";
    EXPECT_GE(editor->propertyTable->frame().minY(), panel.maxY());
    // The first parameter (the tip has none of its own) follows the two
    // sections' 20-point headers.
    ASSERT_EQ(editor->propertyTable->numberOfRowsInSection(0), 0);
    EXPECT_EQ(editor->propertyTable->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 1)).minY(), 40);
    for (uint64_t i = 0; i < picker->buttons().size(); ++i) {
        SCOPED_TRACE(i);
        picker->chooseItemAtIndexSilent(i);
        const auto& button = picker->buttons()[i];
        const gfx::Rect item = button->convertRectToView(button->bounds(), editor->view().get());
        EXPECT_GE(item.minY(), notchTip) << "below the notch";
        EXPECT_NEAR(item.midX(), panel.midX(), 0.5) << "under the notch";
        auto drawn = ui::renderToImage(*editor->view());
        ASSERT_TRUE(drawn.ok());
        int ink = 0;
        for (int y = int(item.minY()); y < int(item.maxY()); ++y)
            for (int x = int(item.minX()); x < int(item.maxX()); ++x)
                ink += pixelAt(**drawn, x, y)[0] < 100 ? 1 : 0;
        EXPECT_GT(ink, 150) << "the stamp's picture shows";
    }
}

namespace {

// How a picture's stroke runs along a line across it: the ink's height in
// the middle column, and the columns between two x that have no ink.
struct StrokeShape {
    int thickness = 0;
    int gaps = 0;
};

StrokeShape strokeShape(const gfx::Image& image, int from, int to) {
    const gfx::Bitmap& pixels = image.bitmap();
    const auto inked = [&](int x, int y) { return pixels.pixel(x, y)[3] > 100; };
    StrokeShape shape;
    for (int y = 0; y < pixels.height(); ++y)
        shape.thickness += inked(pixels.width() / 2, y) ? 1 : 0;
    for (int x = from; x < to; ++x) {
        bool any = false;
        for (int y = 0; y < pixels.height() && !any; ++y)
            any = inked(x, y);
        shape.gaps += any ? 0 : 1;
    }
    return shape;
}

using editortest::differingPixels;
using editortest::inkedRows;
using editortest::paintedLine;
using editortest::strokeOf;

} // namespace

// What the person sets in the editor's rows is what the brush paints. The
// soft 100 px eraser, its Angle, Jitter and Scatter dragged as far as the
// rows let one drag them, paints a scattered stroke, not its plain one; the
// values stay through strokes and through another brush chosen in between,
// and the rows show them, until a double tap on the preview brings the
// defaults back, and with them the plain stroke.
TEST_F(WDBrushControllerTest, WhatTheRowsSetIsPaintedUntilTheDefaultsComeBack) {
    auto brush = brushtest::definedBrush("PXEraser");
    ASSERT_TRUE(brush);
    const auto defaults = std::static_pointer_cast<WDBrush>(brush->copy());
    const auto plain = strokeOf(brush);
    ASSERT_TRUE(plain);
    auto editor = open(brush);
    const auto row = [&](int64_t index) {
        layoutWindows();
        return std::dynamic_pointer_cast<WDPropertyCell>(
            editor->propertyTable->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 1)));
    };
    for (const auto& d : editortest::kScatteringDrags) {
        const auto cell = row(d.row);
        ASSERT_TRUE(cell);
        const gfx::Point from =
            cell->slider->convertPointToView(cell->slider->thumbRect().center(), nullptr);
        dragAlong(from, from + gfx::Point{d.dx, 0}, 20);
        advance(1);
        EXPECT_EQ(cell->value->text(), d.shown) << cell->title->text();
    }
    const float angle = brush->angle()->value();
    const float jitter = brush->rotationalScatter()->value();
    const float scatter = brush->positionalScatter()->value();
    const auto keepsTheEdits = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(brush->angle()->value(), angle);
        EXPECT_EQ(brush->rotationalScatter()->value(), jitter);
        EXPECT_EQ(brush->positionalScatter()->value(), scatter);
        EXPECT_FLOAT_EQ(brush->intensity()->value(), defaults->intensity()->value());
        for (const auto& d : editortest::kScatteringDrags) {
            const auto cell = row(d.row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->value->text(), d.shown) << cell->title->text();
        }
    };

    const auto edited = strokeOf(brush);
    ASSERT_TRUE(edited);
    EXPECT_GT(differingPixels(*plain, *edited), 2000) << "the plain stroke";
    EXPECT_GT(inkedRows(*edited), inkedRows(*plain) + 20) << "the stamps scatter across the line";
    keepsTheEdits("after a stroke");
    auto painting = WDPainting::createPreview({400, 200});
    ASSERT_TRUE(painting);
    painting->makeContextCurrent();
    painting->configureBrush(brushtest::definedBrush("PXMaobi"));
    painting->configureBrush(brush);
    EXPECT_EQ(differingPixels(*edited, *strokeOf(brush)), 0) << "the same stroke again";
    keepsTheEdits("after another brush and back");

    editor->previewDoubleTapped();
    advance(1);
    EXPECT_EQ(brush->angle()->value(), defaults->angle()->value());
    EXPECT_EQ(brush->rotationalScatter()->value(), defaults->rotationalScatter()->value());
    EXPECT_EQ(brush->positionalScatter()->value(), defaults->positionalScatter()->value());
    EXPECT_EQ(row(1)->value->text(), "0");
    EXPECT_EQ(differingPixels(*plain, *strokeOf(brush)), 0) << "the plain stroke again";
}

// A tip chosen in the picker paints at the size the brush's row shows, in
// the shape of its preview. A soft powder of 70 pixels, already set up on
// the painting, is given the ball pen's tip: a solid line, 60 pixels at
// most, in the pen's medium.
TEST_F(WDBrushControllerTest, AChosenTipPaintsAtTheSizeItsRowShowsAndAsItsPreview) {
    auto brush = brushtest::definedBrush("PXPowderWiiii");
    ASSERT_TRUE(brush);
    auto painting = WDPainting::createPreview({400, 200});
    ASSERT_TRUE(painting);
    painting->makeContextCurrent();
    painting->configureBrush(brush);
    auto editor = open(brush);
    const auto& picker = editor->picker;
    // Tapped where each shows in the strip: the writing brush, then the pen.
    const gfx::Rect strip = picker->convertRectToView(picker->bounds(), nullptr);
    for (uint64_t tip : {1u, 2u}) {
        const auto& button = picker->buttons().at(tip);
        tapAt(button->convertRectToView(button->bounds(), nullptr).intersection(strip).center());
        advance(1);
    }
    ASSERT_EQ(picker->selectedIndex(), 2u);
    ASSERT_EQ(brush->generator()->className(), "PXShuixing");
    EXPECT_FALSE(brush->isWetBrush()) << "the tip's own medium";
    const float shown = chosenBrushSize(*brush);
    EXPECT_EQ(shown, 60) << "70 held in the tip's range";

    const auto painted = paintedLine(*painting, brush);
    ASSERT_TRUE(painted);
    const StrokeShape stroke = strokeShape(*painted, 80, 320);
    EXPECT_NEAR(stroke.thickness, shown, 0.1 * shown) << "the size the row shows";
    // The preview lays the same tip along its curve at a nominal 50 points.
    const auto preview = brush->previewImageWithSize({300, 110});
    ASSERT_TRUE(preview);
    const StrokeShape previewed = strokeShape(*preview, 60, 240);
    EXPECT_NEAR(stroke.thickness / shown, previewed.thickness / 50.0, 0.15) << "the same shape";
    EXPECT_EQ(stroke.gaps, previewed.gaps) << "the same spacing";
    EXPECT_EQ(stroke.gaps, 0);
}

// A tip chosen in the picker changes the tip, not the brush: the soft
// 100 px eraser, edited, given the air brush's tip and then the writing
// brush's keeps its name, type, colours and the person's values; it takes
// the tips' size ranges (100 px held at the writing brush's 60) and
// spacing, and its rows show it.
TEST_F(WDBrushControllerTest, AChosenTipKeepsThePersonsBrush) {
    auto brush = brushtest::definedBrush("PXEraser");
    ASSERT_TRUE(brush);
    brush->intensity()->setValue(0.45f);
    brush->rotationalScatter()->setValue(0.2f);
    brush->angleDynamics()->setValue(-0.5f);
    const auto before = std::static_pointer_cast<WDBrush>(brush->copy());
    ASSERT_EQ(chosenBrushSize(*brush), 100);
    auto editor = open(brush);
    const auto& picker = editor->picker;
    const gfx::Rect strip = picker->convertRectToView(picker->bounds(), nullptr);
    struct Case {
        uint64_t tip;
        const char* className;
        float size, spacing;
    };
    const Case cases[] = {{3, "PXPengqiang", 100, 0.3f}, {1, "PXMaobi", 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const auto& button = picker->buttons().at(c.tip);
        tapAt(button->convertRectToView(button->bounds(), nullptr).intersection(strip).center());
        advance(1);
        ASSERT_EQ(brush->generator()->className(), c.className);
        EXPECT_EQ(chosenBrushSize(*brush), c.size);
        EXPECT_FLOAT_EQ(brush->spacing()->value(), c.spacing);
        EXPECT_EQ(brush->name(), before->name());
        EXPECT_EQ(brush->brushType(), 2000) << "still the eraser, remembered as one";
        EXPECT_TRUE(brush->selectedColor()->isEqual(*before->selectedColor()));
        EXPECT_FLOAT_EQ(brush->intensity()->value(), 0.45f);
        EXPECT_FLOAT_EQ(brush->rotationalScatter()->value(), 0.2f);
        EXPECT_FLOAT_EQ(brush->angleDynamics()->value(), -0.5f);
        EXPECT_EQ(brush->angle()->value(), before->angle()->value());
        layoutWindows();
        auto intensityRow = std::dynamic_pointer_cast<WDPropertyCell>(
            editor->propertyTable->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
        ASSERT_TRUE(intensityRow);
        EXPECT_EQ(intensityRow->value->text(), "45");
    }
}

TEST_F(WDBrushControllerTest, ABrushOnAnotherGeneratorKeepsItAndHasNoPickerItem) {
    // A round generator is none of the picker's stamp classes.
    auto other = WDBrush::brushWithGenerator(WDStampGenerator::create<WDRoundGenerator>());
    ASSERT_EQ(WDActiveState::indexForGeneratorClass(other->generator()->className()),
              WDActiveState::kNotFound);
    const auto generator = other->generator();
    auto editor = open(other);
    advance(0.1);
    EXPECT_EQ(editor->picker->selectedIndex(), WDSnappingStrip::kNone);
    EXPECT_EQ(other->generator(), generator);
    // The notch marks no stamp.
    const double notch =
        editor->picker->convertRectToView(editor->picker->bounds(), nullptr).midX();
    for (const auto& button : editor->picker->buttons()) {
        const gfx::Rect item = button->convertRectToView(button->bounds(), nullptr);
        EXPECT_FALSE(item.minX() <= notch && notch <= item.maxX()) << button->tag();
    }
}

TEST_F(WDBrushControllerTest, ABurstOfChangesCostsOnePreviewAtTheNextTurn) {
    auto brush = stampBrush(0);
    auto editor = open(brush);
    const int before = editor->previewsRendered();
    const auto& weight = brush->weight();
    for (int i = 0; i < 100; ++i)
        weight->setValue(float(10 + i % 50));
    EXPECT_EQ(editor->previewsRendered(), before);
    advance(0.01);
    EXPECT_EQ(editor->previewsRendered(), before + 1);
    advance(0.01);
    EXPECT_EQ(editor->previewsRendered(), before + 1);
}

TEST_F(WDBrushControllerTest, AnotherStampReplacesTheGeneratorByACopyAtOnce) {
    auto brush = stampBrush(0);
    auto editor = open(brush);
    const int before = editor->previewsRendered();
    editor->picker->chooseItemAtIndex(2);
    const auto& canonical = WDActiveState::sharedInstance().canonicalGenerators()[2];
    ASSERT_TRUE(brush->generator());
    EXPECT_NE(brush->generator(), canonical);
    EXPECT_EQ(brush->generator()->className(), canonical->className());
    EXPECT_EQ(editor->previewsRendered(), before + 1);
    const auto params = brush->propertiesForGroupAtIndex(0);
    EXPECT_EQ(editor->propertyTable->numberOfRowsInSection(0),
              params ? int64_t(params->size()) : 0);
}

// A row's slider follows the pointer for the whole drag, as on a list
// that could scroll: value = minimum + (maximum - minimum) x the knob's
// place along the track. Beside the track's ends its steps show.
TEST_F(WDBrushControllerTest, ARowsKnobFollowsThePointerAndItsStepsShow) {
    auto brush = stampBrush(1);
    auto editor = open(brush);
    for (const auto& c : editortest::rowDrags(*brush)) {
        SCOPED_TRACE(c.what);
        c.property->setValue(c.start);
        layoutWindows();
        auto cell = std::dynamic_pointer_cast<WDPropertyCell>(
            editor->propertyTable->cellForRowAtIndexPath(ui::IndexPath::forRow(c.row, 1)));
        ASSERT_TRUE(cell && cell->property() == c.property);
        const auto& slider = cell->slider;
        const gfx::Rect thumb = slider->thumbRect();
        const gfx::Point from = slider->convertPointToView(thumb.center(), nullptr);
        dragAlong(from, from + gfx::Point{c.dx, 0}, 20);
        advance(1);
        const double span = slider->bounds().width() - thumb.width();
        const double range = c.property->maximumValue() - c.property->minimumValue();
        EXPECT_NEAR(c.property->value(), c.start + range * c.dx / span, range * 1e-4);
        EXPECT_NEAR(slider->thumbRect().midX(), thumb.midX() + c.dx, 0.01) << "under the pointer";
        EXPECT_EQ(cell->value->text(), WDPropertyCell::valueText(*c.property));
        EXPECT_EQ(editor->propertyTable->contentOffset().y, 0) << "the list stayed";
    }

    auto drawn = ui::renderToImage(*editor->view());
    ASSERT_TRUE(drawn.ok());
    auto cell = std::dynamic_pointer_cast<WDPropertyCell>(
        editor->propertyTable->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 1)));
    ASSERT_TRUE(cell);
    for (const auto& step : {cell->decrementButton, cell->incrementButton}) {
        SCOPED_TRACE(*step->currentTitle());
        const gfx::Rect shown = step->convertRectToView(step->bounds(), editor->view().get());
        int ink = 0;
        for (int y = int(shown.minY()); y < int(shown.maxY()); ++y)
            for (int x = int(shown.minX()); x < int(shown.maxX()); ++x)
                ink += pixelAt(**drawn, x, y)[0] < 160 ? 1 : 0;
        EXPECT_GT(ink, 10) << "the step shows beside the track";
    }
}

} // namespace

namespace {

// The editor as a phone shows it: back and randomize in the top bar,
// dismiss in the bottom one.
class WDBrushControllerPhoneTest : public WDBrushControllerTest {
protected:
    ui::DeviceProfile profile() const override { return ui::DeviceProfile::phone(); }
};

TEST_F(WDBrushControllerPhoneTest, BarsGoBackRandomizeAndDismiss) {
    auto list = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::create(list);
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    layoutWindows();
    root->presentViewController(nav, false);
    auto editor = std::make_shared<WDBrushController>();
    const auto brush = stampBrush(0);
    editor->setBrush(brush);
    nav->pushViewController(editor, false);
    layoutWindows();
    ASSERT_TRUE(editor->topBar() && editor->bottomBar() && editor->randomizeItem());
    EXPECT_EQ(editor->topBar()->items().size(), 4u);
    EXPECT_EQ(editor->bottomBar()->items().size(), 2u);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(editor->preview->frame().minY(), editor->topBar()->frame().maxY());
    EXPECT_EQ(editor->randomizeItem()->isEnabled(), editor->brush()->generator()->canRandomize());

    editor->goBack();
    advance(1);
    EXPECT_EQ(nav->topViewController(), list);
    nav->pushViewController(editor, false);
    editor->done();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

} // namespace
