/*
 * Drives a HeadlessHost through the application it launches. Each fixture launches a fresh
 * DemoDelegate, then the test injects taps, drags, raw touches, wheel notches, typing, focus
 * changes or a resize. It then checks what reached the delegate, its button and gesture
 * recognizers, or the pixels of a rendered or composited frame. Time moves only through advance,
 * so deadlines such as the wheel's idle lift are reached by advancing the host's clock, and frames
 * are drawn only when a test asks for one.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/gfx/Context.h"
#include "platform/host/tests/PaintedGLView.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <vector>

namespace host {
namespace {

// A small application: a window with a grey background, a button and a
// red square that can be pinched and turned.
class DemoDelegate : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
    ui::ViewPtr square;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch;
    std::shared_ptr<ui::RotationGestureRecognizer> rotation;
    // Each life-cycle or openURL call appends its name here in order; the focus test compares the
    // whole list, from launch on.
    std::vector<std::string> calls;
    int clicks = 0;

    // Builds a scene the tests hit by position. The button spans x 100 to 220 and y 100 to 144, so
    // (160, 122) is its centre. The square spans 400 to 600 by 300 to 500, so (500, 400) is its
    // centre.
    bool didFinishLaunching(ui::Application&) override {
        calls.push_back("launched");
        window = ui::Window::create();
        window->setBackgroundColour(ui::Colour::grey(0.5));
        button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({100, 100, 120, 44});
        button->setBackgroundColour(ui::Colour{0, 0, 1, 1});
        button->setTitle("Press", ui::ControlStateNormal);
        button->addTarget(
            "press", [this](ui::Control&, const ui::Event*) { ++clicks; },
            ui::ControlEventTouchUpInside);
        window->addSubview(button);
        square = ui::View::create({400, 300, 200, 200});
        square->setBackgroundColour(ui::Colour{1, 0, 0, 1});
        square->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
        pinch = std::make_shared<ui::PinchGestureRecognizer>();
        rotation = std::make_shared<ui::RotationGestureRecognizer>();
        square->addGestureRecognizer(pinch);
        square->addGestureRecognizer(rotation);
        window->addSubview(square);
        window->makeKeyAndVisible();
        return true;
    }
    void willResignActive(ui::Application&) override { calls.push_back("resign"); }
    void didEnterBackground(ui::Application&) override { calls.push_back("background"); }
    void didBecomeActive(ui::Application&) override { calls.push_back("active"); }
    void willTerminate(ui::Application&) override { calls.push_back("terminate"); }
    bool openURL(ui::Application&, const std::string& url, const std::string& source,
                 const sys::Value&) override {
        calls.push_back("open " + url + " from " + source);
        // Accepts only file: URLs; the host hands this answer back to whoever opened the URL.
        return url.starts_with("file:");
    }
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<HeadlessHost>();
        app = std::make_shared<DemoDelegate>();
        host->launch(app);
    }
    // Drops the host first: members are destroyed in reverse order, so without this app would go
    // before host.
    void TearDown() override { host.reset(); }
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<DemoDelegate> app;
};

// Reads the four bytes of pixel (x, y), counted from the image's top-left, as ints to compare with
// array<int, 4> literals.
std::array<int, 4> pixel(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(HeadlessHostTest, AURLFromOutsideReachesTheDelegate) {
    EXPECT_TRUE(host->openURL("file:///tmp/A.daubery", "tests"));
    EXPECT_FALSE(host->openURL("other:thing"));
    // The last two recorded calls; a URL opened without a source is recorded with an empty one.
    EXPECT_EQ(std::vector<std::string>(app->calls.end() - 2, app->calls.end()),
              (std::vector<std::string>{"open file:///tmp/A.daubery from tests",
                                        "open other:thing from "}));
    ui::Application::shared().setDelegate(nullptr);
    EXPECT_FALSE(host->openURL("file:///tmp/A.daubery")) << "no delegate takes nothing";
}

TEST_F(HeadlessHostTest, InjectedTapPressesTheButtonOnce) {
    host->tap({160, 122});
    EXPECT_EQ(app->clicks, 1);
    // The drag starts on the button but lifts far outside it, so it is not a touch up inside.
    host->drag({160, 122}, {900, 700});
    EXPECT_EQ(app->clicks, 1);
    host->tap({10, 10}); // beside it
    EXPECT_EQ(app->clicks, 1);
    // The mouse comes as a pencil; buttons take it all the same.
    host->tap({160, 122}, ui::TouchType::Pencil);
    EXPECT_EQ(app->clicks, 2);
    // The window host reuses one identifier for the mouse.
    for (int i = 0; i < 2; ++i) {
        // Each raw press and lift is stamped after the clock moves on 0.4 s; both pairs reuse
        // identifier 77 and each adds a click, 2 + 2 = 4.
        host->advance(0.4);
        host->touches({{77, ui::TouchPhase::Began, {160, 122}, host->clock().now()}});
        host->touches({{77, ui::TouchPhase::Ended, {160, 122}, host->clock().now()}});
    }
    EXPECT_EQ(app->clicks, 4);
}

TEST_F(HeadlessHostTest, RenderedFrameShowsTheViewsAndFramesAreOnDemand) {
    // A new host has never drawn, so it asks for a frame; afterwards only a visible change asks
    // again: advancing time does not, a new alpha does.
    EXPECT_TRUE(host->needsFrame());
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame.ok()) << frame.error().description();
    ASSERT_EQ((*frame)->pixelWidth(), 1024);
    EXPECT_EQ(pixel(**frame, 500, 400), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(**frame, 105, 105), (std::array<int, 4>{0, 0, 255, 255}));
    // The window's 0.5 grey is 127.5 in bytes, so 128 is checked within one.
    const auto grey = pixel(**frame, 10, 10);
    EXPECT_NEAR(grey[0], 128, 1);
    EXPECT_FALSE(host->needsFrame());
    host->advance(1);
    EXPECT_FALSE(host->needsFrame());
    app->square->setAlpha(0.5);
    EXPECT_TRUE(host->needsFrame());
}

TEST_F(HeadlessHostTest, ACompositedFrameStaysOnTheContext) {
    EXPECT_TRUE(host->needsFrame());
    // compositeFrame returns false here and leaves its picture in the bound offscreen target
    // instead of returning an image.
    ASSERT_FALSE(host->compositeFrame());
    EXPECT_FALSE(host->needsFrame());
    // The picture is in the bound offscreen target, bottom row first.
    std::array<uint8_t, 4> square{}, backdrop{};
    // GL rows count from the bottom of the 768-high target, so row 400 from the top is read at 768
    // - 1 - 400 = 367.
    glReadPixels(500, 768 - 1 - 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, square.data());
    glReadPixels(10, 768 - 1 - 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, backdrop.data());
    EXPECT_EQ(square, (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_NEAR(backdrop[0], 128, 1);
    app->square->setAlpha(0.5);
    ASSERT_FALSE(host->compositeFrame());
    glReadPixels(500, 768 - 1 - 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, square.data());
    // Red at half alpha over the 128 grey: 0.5 × 255 + 0.5 × 128 = 191.5, checked within two.
    EXPECT_NEAR(square[0], 191, 2);
}

// Reads the whole 1024 × 768 RGBA target, 3,145,728 bytes, bottom row first.
std::vector<uint8_t> compositedPixels() {
    std::vector<uint8_t> bytes(size_t(1024) * 768 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

TEST_F(HeadlessHostTest, OneWindowOverItsOwnLastFrameRedrawsOnlyWhatChanged) {
    // Inserted at index 0, so the other subviews are composited over its pixels.
    auto gl = std::make_shared<testing::PaintedGLView>(gfx::Rect{0, 0, 1024, 768});
    gl->setContentScaleFactor(ui::Screen::main().scale());
    app->window->insertSubviewAtIndex(gl, 0);
    const auto partial = [&] {
        EXPECT_FALSE(host->compositeFrame());
        return host->lastCompositedFrameStats()->partial;
    };
    EXPECT_FALSE(partial()) << "a new target";
    gl->paint({10, 10, 20, 20}, 0.5f);
    EXPECT_TRUE(partial());
    // The painted box spans rows 10 to 20 from the bottom, which are rows 768 - 20 = 748 to 768 -
    // 10 = 758 from the top.
    EXPECT_EQ(host->lastCompositedFrameStats()->redrawn, (ui::PixelBox{10, 748, 20, 758}));

    // Another window over it: each drawn whole, and once alone again the
    // first is drawn whole once more.
    auto other = ui::Window::create({0, 0, 100, 100});
    other->setBackgroundColour(ui::Colour{0, 0, 0, 0.5});
    other->makeKeyAndVisible();
    gl->paint({40, 10, 50, 20}, 0.6f);
    EXPECT_FALSE(partial());
    other->setHidden(true);
    gl->paint({10, 10, 20, 20}, 0.7f);
    EXPECT_FALSE(partial());
    gl->paint({40, 10, 50, 20}, 0.8f);
    EXPECT_TRUE(partial());
    // What partial frames left is what a whole frame draws.
    const std::vector<uint8_t> redrawn = compositedPixels();
    // Showing and then hiding the other window gives two whole frames, the last without it, to
    // compare with the snapshot.
    other->setHidden(false);
    EXPECT_FALSE(partial());
    other->setHidden(true);
    EXPECT_FALSE(partial());
    EXPECT_TRUE(compositedPixels() == redrawn);
}

// Counts its draws; paints its top-left pixel green from the second on.
class CountingView : public ui::View {
public:
    using ui::View::View;
    int draws = 0;
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        ++draws;
        context.setFillColor(draws == 1 ? gfx::Color{1, 1, 0, 1} : gfx::Color{0, 1, 0, 1});
        context.fillRect(bounds());
    }
};

TEST_F(HeadlessHostTest, SeveralDisplayRequestsInOneTurnGiveOneDraw) {
    auto counting = std::make_shared<CountingView>(gfx::Rect{700, 100, 50, 50});
    app->window->addSubview(counting);
    ASSERT_TRUE(host->renderFrame().ok());
    ASSERT_EQ(counting->draws, 1);

    // Three requests in one run-loop task, run until idle, leave one pending draw. The next frame
    // draws the view a second time, green at its centre (725, 125).
    sys::RunLoop::main().post([&] {
        counting->setNeedsDisplay();
        counting->setNeedsDisplay();
        counting->setNeedsDisplay();
    });
    host->runUntilIdle();
    EXPECT_TRUE(host->needsFrame());
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(counting->draws, 2);
    EXPECT_EQ(pixel(**frame, 725, 125), (std::array<int, 4>{0, 255, 0, 255}));
    ASSERT_TRUE(host->renderFrame().ok());
    EXPECT_EQ(counting->draws, 2) << "nothing asked for another draw";
}

TEST_F(HeadlessHostTest, TwoFingerGesturesAndTheWheelPinchAndRotate) {
    double lastScale = 1;
    app->pinch->addTarget([&](ui::GestureRecognizer& r) {
        lastScale = static_cast<ui::PinchGestureRecognizer&>(r).scale();
    });
    // Fingers spreading from 50 to 100 apart give a scale of 100 / 50 = 2; once they lift, the
    // recognizer is back in Possible.
    host->pinch({500, 400}, 50, 100);
    EXPECT_NEAR(lastScale, 2, 0.01);
    EXPECT_EQ(app->pinch->state(), ui::GestureState::Possible); // ended and reset

    // Notches 0.02 s apart keep one wheel gesture going with both fingers down; only kIdleEnd
    // without a notch lifts them, leaving scale kScalePerNotch to the eighth.
    for (int i = 0; i < 8; ++i) {
        host->scroll({500, 400}, 1, 0);
        host->advance(0.02);
    }
    EXPECT_EQ(host->application().activeTouchCount(), 2u);
    host->advance(WheelGesture::kIdleEnd);
    EXPECT_EQ(host->application().activeTouchCount(), 0u);
    EXPECT_NEAR(lastScale, std::pow(WheelGesture::kScalePerNotch, 8), 0.01);

    double angle = 0;
    app->rotation->addTarget([&](ui::GestureRecognizer& r) {
        angle = static_cast<ui::RotationGestureRecognizer&>(r).rotation();
    });
    host->rotate({500, 400}, 120, std::numbers::pi / 4);
    EXPECT_NEAR(angle, std::numbers::pi / 4, 0.01);
}

TEST_F(HeadlessHostTest, ASingleWheelNotchPinches) {
    std::vector<double> scales;
    app->pinch->addTarget([&](ui::GestureRecognizer& r) {
        scales.push_back(static_cast<ui::PinchGestureRecognizer&>(r).scale());
    });
    host->scroll({500, 400}, 1, 0);
    ASSERT_FALSE(scales.empty()) << "the first notch's move was lost";
    EXPECT_NEAR(scales.front(), WheelGesture::kScalePerNotch, 1e-9);
    // One kStep past kIdleEnd, so the advance passes the idle deadline and the fingers lift.
    host->advance(WheelGesture::kIdleEnd + HeadlessHost::kStep);
    EXPECT_EQ(host->application().activeTouchCount(), 0u);
}

TEST_F(HeadlessHostTest, TheWheelScrollsAScrollViewUnderThePointerInsteadOfPinching) {
    // The scroll view spans x 0 to 300 and y 300 to 600, so (100, 400) is over it and (500, 400)
    // is not.
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect{0, 300, 300, 300});
    scroll->setContentSize({300, 3000});
    app->window->addSubview(scroll);
    int pinches = 0;
    app->pinch->addTarget([&](ui::GestureRecognizer&) { ++pinches; });
    // A wheel value of -2 moves the offset down by 2 × kWheelStep.
    host->scroll({100, 400}, -2, 0);
    EXPECT_EQ(scroll->contentOffset().y, 2 * ui::ScrollView::kWheelStep);
    // At the top edge the scroll view still takes the wheel.
    host->scroll({100, 400}, 5, 0);
    // Five steps back up from 2 × kWheelStep stop at offset 0, and no fingers were made.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(host->application().activeTouchCount(), 0u);
    host->scroll({500, 400}, 1, 0);
    EXPECT_GT(pinches, 0);
    host->advance(WheelGesture::kIdleEnd + HeadlessHost::kStep);
}

TEST_F(HeadlessHostTest, FocusAndClosingDriveTheLifeCycle) {
    host->loseFocus();
    host->gainFocus();
    host->close();
    // Launch gives launched and active. Losing focus resigns, and gaining it makes the app active
    // again. Closing resigns, goes to the background and terminates.
    EXPECT_EQ(app->calls, (std::vector<std::string>{"launched", "active", "resign", "active",
                                                    "resign", "background", "terminate"}));
}

// A view that takes typed text.
class Field : public ui::View, public ui::TextInput {
public:
    using ui::View::View;
    std::string text;
    void insertText(std::string_view t) override { text += t; }
    void editingKey(ui::EditingKey key) override {
        // Backspace removes the last byte and does nothing when the text is empty.
        if (key == ui::EditingKey::Backspace && !text.empty()) text.pop_back();
    }
};

TEST_F(HeadlessHostTest, TypingReachesTheFocusedViewOfTheKeyWindow) {
    auto field = std::make_shared<Field>(gfx::Rect{0, 0, 100, 30});
    app->window->addSubview(field);
    host->typeText("lost"); // no focus yet
    ASSERT_TRUE(app->window->setTextFocus(field));
    host->typeText("ab");
    host->pressKey(ui::EditingKey::Backspace);
    host->typeText("c");
    // ab, then Backspace leaves a, then c gives ac.
    EXPECT_EQ(field->text, "ac");
}

TEST_F(HeadlessHostTest, ResizeIsAnInterfaceSizeChange) {
    host->resize({800, 1000});
    EXPECT_EQ(app->window->bounds().size, gfx::Size(800, 1000));
    // 800 wide by 1000 high is taller than wide, hence portrait.
    EXPECT_EQ(ui::Screen::main().interfaceOrientation(), ui::InterfaceOrientation::Portrait);
    // The window narrows by 1024 - 800 = 224 and the flexible left margin takes all of it, moving
    // the square from x 400 to 176.
    EXPECT_EQ(app->square->frame().minX(), 400 - 224); // flexible left margin
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ((*frame)->pixelHeight(), 1000);
}

} // namespace
} // namespace host
