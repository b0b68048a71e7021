// The older brush editor in a real window under a virtual X server, its
// rows dragged and clicked with the mouse through the window host's own
// event translation: a row's knob stays under the pointer for the whole
// drag, the steps beside the track show and step by one, and what the
// rows set is what the brush paints. A program run of its own, since the
// window's GL context becomes the process's shared one.

#include "app/tests/window/WindowTestSupport.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/tests/DefinedBrush.h"
#include "legacy/WDBrushController.h"
#include "legacy/WDPropertyCell.h"
#include "legacy/tests/BrushStrokePictures.h"
#include "legacy/tests/EditorRowDrags.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class EditorWindow : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        const auto& tips = WDActiveState::sharedInstance().canonicalGenerators();
        brush = WDBrush::brushWithGenerator(tips.at(1)->copyGenerator());
        editor = std::make_shared<WDBrushController>();
        editor->setBrush(brush);
        const auto view = editor->view();
        view->setFrame({{100, 60}, WDBrushController::kSize});
        window->addSubview(view);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<WDBrush> brush;
    std::shared_ptr<WDBrushController> editor;
};

class BrushEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PENTIMO_WINDOW_TESTS"))
            GTEST_SKIP() << "runs under a virtual X server (ctest legacy_window_editor_*)";
        windowtest::useFreshHome("brush-editor");
        host::SDLHostOptions options;
        options.title = "brush editor";
        options.size = {1024, 768};
        auto made = host::SDLHost::create(options);
        ASSERT_TRUE(made.ok()) << made.error().description();
        host_ = std::move(*made);
        app = std::make_shared<EditorWindow>();
        host_->launch(app);
        ASSERT_TRUE(app->editor);
        ASSERT_TRUE(host_->drawFrameAndReadBack().ok());
    }
    void TearDown() override {
        if (host_) host_->close();
    }
    host::SDLHost& host() { return *host_; }
    // The parameter row of the stroke group at `row`, as the window shows it.
    std::shared_ptr<WDPropertyCell> strokeRow(int64_t row) {
        return std::dynamic_pointer_cast<WDPropertyCell>(
            app->editor->propertyTable->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 1)));
    }
    static gfx::Point inWindow(const ui::View& view, gfx::Point p) {
        return view.convertPointToView(p, nullptr);
    }
    void click(gfx::Point at) {
        windowtest::click(host(), at);
        settle();
    }
    void settle() {
        windowtest::waitInWindow(
            host(), [] { return false; }, 0.3);
    }

    std::shared_ptr<EditorWindow> app;

private:
    std::unique_ptr<host::SDLHost> host_;
};

TEST_F(BrushEditorWindow, ARowsKnobStaysUnderThePointerForTheWholeDrag) {
    for (const auto& c : editortest::rowDrags(*app->brush)) {
        SCOPED_TRACE(c.what);
        c.property->setValue(c.start);
        settle();
        const auto cell = strokeRow(c.row);
        ASSERT_TRUE(cell && cell->property() == c.property);
        const ui::Slider& slider = *cell->slider;
        const gfx::Rect thumb = slider.thumbRect();
        const gfx::Point from = inWindow(slider, thumb.center());
        windowtest::mouseDrag(host(), from, from + gfx::Point{c.dx, 0}, 20);
        settle();
        const double span = slider.bounds().width() - thumb.width();
        const double range = c.property->maximumValue() - c.property->minimumValue();
        EXPECT_NEAR(c.property->value(), c.start + range * c.dx / span, range * 0.005);
        EXPECT_NEAR(slider.thumbRect().midX(), thumb.midX() + c.dx, 1) << "under the pointer";
        EXPECT_EQ(cell->value->text(), WDPropertyCell::valueText(*c.property));
    }
}

TEST_F(BrushEditorWindow, AClickPastTheTracksEndIsAShownStepOfOne) {
    const auto& angle = app->brush->angle();
    angle->setValue(90);
    settle();
    const auto cell = strokeRow(1);
    ASSERT_TRUE(cell && cell->property() == angle);
    // On the track's far end, clear of the knob: the knob does not jump.
    const ui::Slider& slider = *cell->slider;
    click(inWindow(slider, {slider.bounds().maxX() - 3, slider.bounds().midY()}));
    EXPECT_EQ(angle->value(), 90);
    // Just past it lies the step up, shown in the row.
    const ui::Button& up = *cell->incrementButton;
    const gfx::Rect upShown = up.convertRectToView(up.bounds(), nullptr);
    auto frame = host().drawFrameAndReadBack();
    ASSERT_TRUE(frame.ok());
    const gfx::Bitmap& pixels = (*frame)->bitmap();
    const double scale = pixels.width() / app->window->bounds().width();
    int ink = 0;
    for (int y = int(upShown.minY() * scale); y < int(upShown.maxY() * scale); ++y)
        for (int x = int(upShown.minX() * scale); x < int(upShown.maxX() * scale); ++x)
            ink += pixels.pixel(x, y)[0] < 160 ? 1 : 0;
    EXPECT_GT(ink, 10) << "the step up shows past the track's end";
    click(upShown.center());
    EXPECT_EQ(angle->value(), 91);
    click(inWindow(*cell->decrementButton, cell->decrementButton->bounds().center()));
    EXPECT_EQ(angle->value(), 90);
}

// Rows dragged with the mouse set what the brush paints: the soft 100 px
// eraser's Angle, Jitter and Scatter dragged 140 points paint a scattered
// stroke, not the plain one, and a stroke leaves the rows as dragged.
TEST_F(BrushEditorWindow, WhatTheDraggedRowsSetIsPainted) {
    const auto eraser = brushtest::definedBrush("PXEraser");
    ASSERT_TRUE(eraser);
    const auto plain = editortest::strokeOf(eraser);
    ASSERT_TRUE(plain);
    app->editor->setBrush(eraser);
    settle();
    for (const auto& d : editortest::kScatteringDrags) {
        const auto cell = strokeRow(d.row);
        ASSERT_TRUE(cell);
        const ui::Slider& slider = *cell->slider;
        const gfx::Point from = inWindow(slider, slider.thumbRect().center());
        windowtest::mouseDrag(host(), from, from + gfx::Point{d.dx, 0}, 20);
        settle();
        EXPECT_EQ(cell->value->text(), d.shown) << cell->title->text();
    }
    const float angle = eraser->angle()->value();
    const auto edited = editortest::strokeOf(eraser);
    ASSERT_TRUE(edited);
    EXPECT_GT(editortest::differingPixels(*plain, *edited), 2000) << "the plain stroke";
    EXPECT_GT(editortest::inkedRows(*edited), editortest::inkedRows(*plain) + 20)
        << "the stamps scatter across the line";
    settle();
    EXPECT_EQ(eraser->angle()->value(), angle);
    for (const auto& d : editortest::kScatteringDrags) {
        const auto cell = strokeRow(d.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->value->text(), d.shown) << cell->title->text();
    }
}

} // namespace
