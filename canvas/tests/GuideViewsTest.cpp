/*
 * Drives the ruler and compasses views through a touch dispatcher on a 1024×768 root view. It
 * checks two-finger turns and pinches, one-finger drags, the long press, hit-testing and the
 * snapshot. It then draws each guide into an offscreen image and probes single pixels. Each
 * fixture builds a fresh guide in SetUp, and the canvas touch insets, kept in the shared
 * DeviceData instance, are cleared before and after every test.
 */
#include "canvas/PXCompasses.h"
#include "canvas/PXGuideOwner.h"
#include "canvas/PXRulerView.h"

#include "base/DeviceData.h"
#include "brush/WDBrush.h"
#include "platform/gfx/Context.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Records each brush the ruler hands to its owner, so a test can check what a long press selects.
struct OwnerStub : PXGuideOwner {
    void didSelectBrush(const std::shared_ptr<WDBrush>& brush) override { chosen.push_back(brush); }
    std::vector<std::shared_ptr<WDBrush>> chosen;
};

class GuideViewsTest : public ui::testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // The insets are global state. Clearing them here and in TearDown keeps the inset test
        // from affecting the others.
        DeviceData::Instance()->setCanvasTouchInsets({});
        root = ui::View::create({0, 0, 1024, 768});
        dispatcher = std::make_unique<ui::TouchDispatcher>(root);
    }
    void TearDown() override {
        DeviceData::Instance()->setCanvasTouchInsets({});
        LoopFixture::TearDown();
    }
    // Two fingers at once.
    void both(ui::TouchPhase phase, gfx::Point a, gfx::Point b) {
        // Both touches go in one dispatch, so the view receives them as a single two-finger event.
        dispatcher->dispatch({raw(1, phase, a), raw(2, phase, b)});
    }
    // A negative r gives the point on the opposite side, so onCircle(c, −r, a) and onCircle(c, r,
    // a) are two fingers symmetric about c.
    gfx::Point onCircle(gfx::Point c, double r, double radians) const {
        return {c.x + r * std::cos(radians), c.y + r * std::sin(radians)};
    }

    ui::ViewPtr root;
    std::unique_ptr<ui::TouchDispatcher> dispatcher;
};

class RulerTest : public GuideViewsTest {
protected:
    void SetUp() override {
        GuideViewsTest::SetUp();
        const double width = 1.3 * std::hypot(1024.0, 768.0);
        ruler = PXRulerView::create({0, 0, width, 140});
        ruler->setCenter({512, 384});
        root->addSubview(ruler);
    }
    std::shared_ptr<PXRulerView> ruler;
};

// The two fingers start 120 apart on a horizontal line through the centre and turn in 8° steps (4,
// 12, …, 44°). 44° is inside the snap window of 45°, so the rotation ends at exactly −π/4, and k =
// tan(−π/4) = −1.
TEST_F(RulerTest, ATwoFingerTurnLandsOnTheNearest45Degrees) {
    EXPECT_EQ(ruler->k(), 0);
    EXPECT_EQ(ruler->b(), 384);
    const gfx::Point c{512, 384};
    both(ui::TouchPhase::Began, onCircle(c, -60, 0), onCircle(c, 60, 0));
    // Turned in steps to 44° (counter-clockwise on screen is negative y).
    for (int degrees = 4; degrees <= 44; degrees += 8) {
        const double a = -degrees * kPi / 180;
        both(ui::TouchPhase::Moved, onCircle(c, -60, a), onCircle(c, 60, a));
    }
    EXPECT_NEAR(ruler->rotaion(), -kPi / 4, 1e-12);
    EXPECT_NEAR(ruler->k(), -1, 1e-9);
    EXPECT_EQ(ruler->angleLabel(), "45°");
    // The fingers turn about the centre, so the centre does not move.
    EXPECT_NEAR(ruler->center().x, 512, 1e-6);
    EXPECT_NEAR(ruler->center().y, 384, 1e-6);
    both(ui::TouchPhase::Ended, onCircle(c, -60, -kPi / 4), onCircle(c, 60, -kPi / 4));

    // A rotation 0.005 rad off π/2 gives a vertical line, and π/4 reads 180 − 45 = 135.
    ruler->setRotaion(kPi / 2 + 0.005);
    EXPECT_TRUE(ruler->line().isVertical());
    ruler->setRotaion(kPi / 4);
    EXPECT_EQ(ruler->angleLabel(), "135°");
}

// Along a horizontal ruler, an 80-point move only slides the scale. Moving 100 across shifts the
// centre, and b with it.
TEST_F(RulerTest, DraggingAlongSlidesTheScaleAndAcrossMovesIt) {
    touch(*dispatcher, 1, ui::TouchPhase::Began, {500, 400});
    touch(*dispatcher, 1, ui::TouchPhase::Moved, {580, 400});
    EXPECT_EQ(ruler->center(), gfx::Point(512, 384));
    EXPECT_NEAR(ruler->moveDistance(), 80, 1e-9);
    touch(*dispatcher, 1, ui::TouchPhase::Moved, {580, 300});
    EXPECT_EQ(ruler->center(), gfx::Point(512, 284));
    EXPECT_EQ(ruler->b(), 284);
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {580, 300});

    // An oblique ruler keeps its centre on the middle of its chord.
    ruler->setRotaion(kPi / 4);
    // The finger moves by (50, −50), which asks for the centre (512, 284) + (50, −50).
    touch(*dispatcher, 2, ui::TouchPhase::Began, {512, 300});
    touch(*dispatcher, 2, ui::TouchPhase::Moved, {562, 250});
    // With k = 1 the line is y = x − 328. It leaves the area at (328, 0) and (1024, 696), so its
    // middle (676, 348) becomes the centre.
    const auto [m0, m1] = guides::lineCrossings(ruler->line(), {1024, 768});
    EXPECT_NEAR(ruler->center().x, (m0.x + m1.x) / 2, 1e-9);
    EXPECT_NEAR(ruler->center().y, (m0.y + m1.y) / 2, 1e-9);
    EXPECT_NEAR(ruler->m0().x, m0.x, 1e-9);
    EXPECT_NEAR(ruler->center().y - ruler->k() * ruler->center().x, ruler->b(), 1e-9);
    // The requested centre (562, 234) lies on the new line; the slide along it
    // is the distance from the chord's middle.
    EXPECT_NEAR(234 - ruler->k() * 562, ruler->b(), 1e-9);
    // The slide is the request's offset from that middle projected on the line's direction: (−114
    // − 114) / √2 ≈ −161. Hence the final check that its size exceeds 1.
    EXPECT_NEAR(ruler->moveDistance(),
                (562 - ruler->center().x) * std::cos(kPi / 4) +
                    (234 - ruler->center().y) * std::sin(kPi / 4),
                1e-9);
    EXPECT_GT(std::fabs(ruler->moveDistance()), 1);
    touch(*dispatcher, 2, ui::TouchPhase::Ended, {562, 250});
}

// Insets are top, left, bottom, right. The first drag asks for y = 384 + (10 − 400) = −6, clamped
// to 50. The second asks for 384 + 360 = 744, clamped to 768 − 60 = 708.
TEST_F(RulerTest, TheCentreStaysInsideTheAreaLessTheInsets) {
    DeviceData::Instance()->setCanvasTouchInsets({50, 0, 60, 0});
    touch(*dispatcher, 1, ui::TouchPhase::Began, {500, 400});
    touch(*dispatcher, 1, ui::TouchPhase::Moved, {500, 10});
    EXPECT_EQ(ruler->center().y, 50);
    touch(*dispatcher, 1, ui::TouchPhase::Moved, {500, 760});
    EXPECT_EQ(ruler->center().y, 768 - 60);
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {500, 760});
}

// Holding a finger on the ruler fades it out by 0.6 s without telling the owner. By 0.91 s the
// owner has received exactly one brush (tool type 3, brush type −1), and the ruler is opaque
// again.
TEST_F(RulerTest, ALongPressFadesItOutAndSwitchesTheGuidesOff) {
    auto owner = std::make_shared<OwnerStub>();
    ruler->setRootController(owner);
    touch(*dispatcher, 1, ui::TouchPhase::Began, {512, 384});
    advance(0.6);
    EXPECT_LT(ruler->alpha(), 1e-9);
    EXPECT_TRUE(owner->chosen.empty());
    advance(0.31);
    ASSERT_EQ(owner->chosen.size(), 1u);
    EXPECT_EQ(owner->chosen[0]->toolType(), 3);
    EXPECT_EQ(owner->chosen[0]->brushType(), -1);
    EXPECT_EQ(ruler->alpha(), 1);
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {512, 384});

    // rulerOn follows the view's hidden flag.
    ruler->setHidden(true);
    EXPECT_FALSE(ruler->rulerOn());
    ruler->setHidden(false);
    EXPECT_TRUE(ruler->rulerOn());
}

class CompassesTest : public GuideViewsTest {
protected:
    void SetUp() override {
        GuideViewsTest::SetUp();
        // A 180×180 disc centred at (512, 384).
        compasses = PXCompasses::create({0, 0, 180, 180});
        compasses->setCenter({512, 384});
        root->addSubview(compasses);
    }
    std::shared_ptr<PXCompasses> compasses;
};

// The snapshot is compared with a direct render at the screen scale, sampling every third pixel.
// Alpha must match exactly. Colour may differ by 2, because the snapshot passes through PNG, which
// stores colour without premultiplication.
TEST_F(CompassesTest, TheSnapshotIsTheGuideAtTheScreensScaleThroughPNG) {
    const double scale = ui::Screen::main().scale();
    const auto shot = compasses->snapShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), int(180 * scale));
    EXPECT_EQ(shot->pixelHeight(), int(180 * scale));
    EXPECT_EQ(shot->size(), (gfx::Size{180, 180}));
    auto direct = ui::renderToImage(*compasses, scale);
    ASSERT_TRUE(direct);
    // Every alpha survives the round trip; colours within the rounding of
    // taking the premultiplication off and putting it back.
    int drawn = 0;
    for (int y = 0; y < shot->pixelHeight(); y += 3)
        for (int x = 0; x < shot->pixelWidth(); x += 3) {
            const uint8_t* a = shot->bitmap().pixel(x, y);
            const uint8_t* b = (*direct)->bitmap().pixel(x, y);
            ASSERT_EQ(a[3], b[3]) << x << "," << y;
            // A fully transparent pixel carries no colour to compare.
            if (a[3] == 0) continue;
            ++drawn;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(a[c], b[c], 2) << x << "," << y;
        }
    // Guards against passing on an image in which nothing is drawn.
    EXPECT_GT(drawn, 0) << "the guide draws something";
}

// The pinch scale is taken against the opening finger distance of 60. 500/60 clamps to 3 (radius
// 270), 10/60 clamps to 0.5 (radius 45), and 30/60 is exactly 0.5.
TEST_F(CompassesTest, PinchingKeepsTheScaleBetweenHalfAndThree) {
    EXPECT_EQ(compasses->scaleRadius(), 90);
    const gfx::Point c{512, 384};
    both(ui::TouchPhase::Began, {482, 384}, {542, 384});
    both(ui::TouchPhase::Moved, {262, 384}, {762, 384});
    EXPECT_EQ(compasses->scale(), 3);
    EXPECT_EQ(compasses->scaleRadius(), 270);
    both(ui::TouchPhase::Moved, {507, 384}, {517, 384});
    EXPECT_EQ(compasses->scale(), 0.5);
    EXPECT_EQ(compasses->scaleRadius(), 45);
    both(ui::TouchPhase::Moved, {497, 384}, {527, 384});
    EXPECT_NEAR(compasses->scale(), 0.5, 1e-12);
    both(ui::TouchPhase::Ended, {497, 384}, {527, 384});
    // The fingers stayed symmetric about x = 512, so the pinch did not move the disc.
    EXPECT_EQ(compasses->center(), c);

    compasses->setScale(1);
    both(ui::TouchPhase::Began, onCircle(c, -50, 0), onCircle(c, 50, 0));
    // 1.3 rad is far from any snap angle and is kept. 1.56 rad is about 0.6° short of π/2 and
    // lands on it.
    both(ui::TouchPhase::Moved, onCircle(c, -50, 1.3), onCircle(c, 50, 1.3));
    EXPECT_NEAR(compasses->rotation(), 1.3, 1e-6);
    both(ui::TouchPhase::Moved, onCircle(c, -50, 1.56), onCircle(c, 50, 1.56));
    EXPECT_NEAR(compasses->rotation(), kPi / 2, 1e-12);
    both(ui::TouchPhase::Ended, onCircle(c, -50, 1.56), onCircle(c, 50, 1.56));
}

TEST_F(CompassesTest, TouchesInTheCornersReachTheCanvas) {
    // (427, 299) is inside the 180-point square but 85√2 ≈ 120 from the centre, beyond radius 90,
    // so hit-testing gives it to the root. A point 60 from the centre hits the compasses.
    const gfx::Point corner{512 - 85, 384 - 85};
    EXPECT_EQ(root->hitTest(corner, nullptr), root);
    EXPECT_EQ(root->hitTest({512 - 60, 384}, nullptr), compasses);

    // One finger moves the disc from where it was.
    touch(*dispatcher, 1, ui::TouchPhase::Began, {520, 390});
    // The centre moves by the finger's offset from touch-down, (100, −100).
    touch(*dispatcher, 1, ui::TouchPhase::Moved, {620, 290});
    EXPECT_EQ(compasses->center(), gfx::Point(612, 284));
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {620, 290});
}

} // namespace

namespace {

// Returns the four channel bytes at (x, y), reading four bytes per pixel.
std::array<int, 4> pixel(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// PENTIMO_GUIDE_PNG=folder writes the pictures there, to look at.
void dumpIfAsked(const gfx::Image& image, const std::string& name) {
    // Writes only when the variable is set. Encoding or file-open failures are skipped silently.
    const char* folder = std::getenv("PENTIMO_GUIDE_PNG");
    if (!folder) return;
    auto png = image.encodePNG();
    if (!png) return;
    if (FILE* f = std::fopen((std::string(folder) + "/" + name + ".png").c_str(), "wb")) {
        std::fwrite(png->data(), 1, png->size(), f);
        std::fclose(f);
    }
}

// The guides drawn on their own (no background): bands, ticks, label, markers.
TEST(GuideDrawingTest, TheRulerDrawsTicksFromBothEdgesAndItsMarkers) {
    // A 300×140 ruler in drawing mode, with a stroke from x = 40 to x = 102.
    auto ruler = PXRulerView::create({0, 0, 300, 140});
    ruler->setStart({40, 30});
    ruler->setEnd({102, 30});
    ruler->setInDraw(true);
    auto context = gfx::Context::imageContext({300, 140});
    ruler->drawRect(*context, ruler->bounds());
    auto image = context->makeImage();
    // Ticks 5 apart from x = 0; the fifth, tenth, … (x = 20, 45, …) are 12
    // long, the others 5. A one-wide line on a whole x covers two columns
    // at half strength.
    EXPECT_GT(pixel(*image, 20, 10)[3], 100);
    // (45, 130) lies within 12 of the bottom edge, so long ticks are drawn from both edges.
    EXPECT_GT(pixel(*image, 45, 130)[3], 100);
    EXPECT_GT(pixel(*image, 10, 3)[3], 100);
    EXPECT_LT(pixel(*image, 10, 8)[3], 60); // a short tick ends at 5: only the band
    // x = 12 falls between the ticks at 10 and 15.
    EXPECT_LT(pixel(*image, 12, 3)[3], 60);
    // The marker runs across the ruler at the stroke's x.
    EXPECT_GT(pixel(*image, 102, 70)[3], 100);
    // x = 70, between the stroke's ends, carries no marker.
    EXPECT_LT(pixel(*image, 70, 70)[3], 10);
    // The label "0°" sits on the middle.
    int inked = 0;
    // Counts strongly inked pixels in a 30×24 box around the ruler's middle, (150, 70).
    for (int y = 58; y < 82; ++y)
        for (int x = 135; x < 165; ++x)
            inked += pixel(*image, x, y)[3] > 100;
    EXPECT_GT(inked, 20);
    dumpIfAsked(*image, "ruler");
}

TEST(GuideDrawingTest, TheCompassesDrawARingOfTicksAndACentreCross) {
    // Drawn at its default scale into a 180×180 image, centred at (90, 90).
    auto compasses = PXCompasses::create({0, 0, 180, 180});
    auto context = gfx::Context::imageContext({180, 180});
    compasses->drawRect(*context, compasses->bounds());
    auto image = context->makeImage();
    dumpIfAsked(*image, "compasses");
    // The first tick (long) at angle 0 on the right, the cross spoke beside the dot.
    EXPECT_GT(pixel(*image, 170, 90)[3], 100);
    EXPECT_GT(pixel(*image, 100, 90)[3], 100);
    EXPECT_GT(pixel(*image, 90, 100)[3], 100);
    // The red dot in the middle.
    EXPECT_GT(pixel(*image, 90, 90)[0], pixel(*image, 90, 90)[1]);
    // Inside the ring and away from the cross: nothing.
    EXPECT_EQ(pixel(*image, 130, 130)[3], 0);
}

} // namespace
