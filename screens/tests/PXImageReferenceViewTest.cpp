#include "screens/PXImageReferenceView.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ui::TouchPhase;

class Recorder : public PXImageReferenceViewDelegate {
public:
    int taps = 0;
    int longPresses = 0;
    void referenceViewDidTap(PXImageReferenceView&) override { ++taps; }
    void referenceViewDidLongPress(PXImageReferenceView&) override { ++longPresses; }
};

gfx::ImagePtr picture(int w, int h) {
    return gfx::Image::create(gfx::Bitmap(w, h, gfx::PixelFormat::RGBA8));
}

// On a 1024 × 768 pad window, a reference view of a 600 × 1200 picture.
class PXImageReferenceViewTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        view = PXImageReferenceView::create({400, 200, 150, 300});
        view->setImage(picture(600, 1200));
        view->setDelegate(recorder);
        window->addSubview(view);
    }
    void settle() { advance(PXImageReferenceView::kAnimationDuration + 0.1); }
    gfx::Size size() const { return view->bounds().size; }
    // A single tap at the view's centre, then time for the double tap to
    // give up and the form change to finish.
    void tapView() {
        tapAt(view->center());
        settle();
    }
    // Moves the view's centre by exactly delta: a first step of 12 points
    // starts the drag, which then follows the finger from there.
    void dragBy(gfx::Point delta) {
        const gfx::Point from = view->center();
        const gfx::Point started{from.x + 12, from.y};
        send(1, TouchPhase::Began, from);
        advance(1.0 / 60);
        send(1, TouchPhase::Moved, started);
        gfx::Point at = started;
        for (int i = 1; i <= 20; ++i) {
            advance(1.0 / 60);
            at = {started.x + delta.x * i / 20, started.y + delta.y * i / 20};
            send(1, TouchPhase::Moved, at);
        }
        send(1, TouchPhase::Ended, at);
        settle();
    }
    // Two fingers about the view's centre, from a spread of 40 to 40 × scale.
    void pinch(double scale) {
        const gfx::Point c = view->center();
        send(1, TouchPhase::Began, {c.x - 20, c.y});
        send(2, TouchPhase::Began, {c.x + 20, c.y});
        for (int i = 1; i <= 20; ++i) {
            advance(1.0 / 60);
            const double half = 20 * (1 + (scale - 1) * i / 20.0);
            Application().dispatchTouches({raw(1, TouchPhase::Moved, {c.x - half, c.y}),
                                           raw(2, TouchPhase::Moved, {c.x + half, c.y})});
        }
        const double half = 20 * scale;
        Application().dispatchTouches({raw(1, TouchPhase::Ended, {c.x - half, c.y}),
                                       raw(2, TouchPhase::Ended, {c.x + half, c.y})});
        settle();
    }
    static ui::Application& Application() { return ui::Application::shared(); }

    std::shared_ptr<PXImageReferenceView> view;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(PXImageReferenceViewTest, FormsAreFitsOfThePictureByExactSizes) {
    EXPECT_TRUE(view->isBig());
    view->setSmall();
    settle();
    EXPECT_EQ(size(), (gfx::Size{32.5, 65}));
    EXPECT_TRUE(view->isSmall());
    EXPECT_FALSE(view->isThumb());
    view->setBig();
    settle();
    EXPECT_EQ(size(), (gfx::Size{150, 300}));
    EXPECT_EQ(view->cornerRadius(), 5);
    view->setThumbForSize(window->bounds().size);
    settle();
    EXPECT_EQ(size(), (gfx::Size{60, 60}));
    EXPECT_TRUE(view->isThumb());
    EXPECT_EQ(view->cornerRadius(), 30);
    // Parked on the nearer side: the centre (475) is left of the middle.
    EXPECT_EQ(view->center().x, 0);
}

TEST_F(PXImageReferenceViewTest, ChangesOfFormAnimateForHalfASecond) {
    view->setSmall();
    advance(0.25);
    EXPECT_EQ(size(), (gfx::Size{32.5, 65})) << "the model value changes at once";
    const gfx::Rect shown = view->presentedBounds();
    EXPECT_GT(shown.height(), 65);
    EXPECT_LT(shown.height(), 300);
    advance(0.3);
    EXPECT_EQ(view->presentedBounds().size, (gfx::Size{32.5, 65}));
}

TEST_F(PXImageReferenceViewTest, TapsCycleBigSmallThumbBig) {
    tapView();
    EXPECT_TRUE(view->isSmall());
    tapView();
    EXPECT_TRUE(view->isThumb());
    tapView();
    EXPECT_TRUE(view->isBig());
    EXPECT_EQ(size(), (gfx::Size{150, 300}));
    EXPECT_EQ(recorder->taps, 3);
}

TEST_F(PXImageReferenceViewTest, TheBigAndSmallFormsStayInsideTheScreen) {
    view->setCenter({1020, 760});
    view->setBig();
    settle();
    EXPECT_EQ(view->center(), (gfx::Point{1024 - 75, 768 - 150}));
    view->setCenter({-40, 3});
    view->setSmall();
    settle();
    EXPECT_EQ(view->center(), (gfx::Point{16.25, 32.5}));
}

TEST_F(PXImageReferenceViewTest, ADropNearAnEdgeMakesAThumbWhereItWasDropped) {
    // The centre goes from 475 to 5: 5 points from the left edge.
    dragBy({-470, 0});
    EXPECT_TRUE(view->isThumb());
    EXPECT_EQ(size(), (gfx::Size{60, 60}));
    EXPECT_EQ(view->center().x, 5);
    EXPECT_EQ(view->cornerRadius(), 30);

    // A thumb dragged and let go anywhere opens big.
    dragBy({300, 0});
    EXPECT_TRUE(view->isBig());
    EXPECT_EQ(view->cornerRadius(), 5);
}

TEST_F(PXImageReferenceViewTest, ADropElsewhereOnlyMoves) {
    dragBy({-100, 50});
    EXPECT_EQ(view->center(), (gfx::Point{375, 400}));
    EXPECT_TRUE(view->isBig());
}

TEST_F(PXImageReferenceViewTest, PinchesSnapToTheLimits) {
    // From 150 × 300 a third gives 50 × 100: the shorter side grows to 65.
    pinch(1.0 / 3);
    EXPECT_NEAR(size().width, 65, 1e-4);
    EXPECT_NEAR(size().height, 130, 1e-3);

    // Larger than 300: the fit of the size at the start of the pinch.
    view->setBounds({0, 0, 200, 100});
    pinch(2);
    EXPECT_EQ(size(), (gfx::Size{300, 150}));

    // In between: kept as pinched.
    view->setBounds({0, 0, 100, 100});
    pinch(1.5);
    EXPECT_NEAR(size().width, 150, 1e-3);
}

TEST_F(PXImageReferenceViewTest, APinchedThumbKeepsItsRoundCorners) {
    view->setThumbForSize(window->bounds().size);
    settle();
    view->setCenter({500, 400});
    pinch(2);
    EXPECT_EQ(view->cornerRadius(), 30);
    EXPECT_NEAR(size().width, 120, 1e-3);
}

TEST_F(PXImageReferenceViewTest, ALongPressAsksTheDelegate) {
    send(1, TouchPhase::Began, view->center());
    advance(0.8);
    send(1, TouchPhase::Ended, view->center());
    advance(0.5);
    EXPECT_EQ(recorder->longPresses, 1);
}

TEST_F(PXImageReferenceViewTest, APictureWithoutAreaKeepsTheBounds) {
    view->setImage(picture(0, 0));
    view->setSmall();
    settle();
    EXPECT_EQ(size(), (gfx::Size{150, 300}));
    view->setImage(nullptr);
    view->setBig();
    settle();
    EXPECT_EQ(size(), (gfx::Size{150, 300}));
}

} // namespace
