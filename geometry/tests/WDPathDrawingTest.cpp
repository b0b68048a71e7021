#include "geometry/WDPath.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};
const gfx::Color kRedColor{1, 0, 0, 1};

std::shared_ptr<WDBezierNode> curved(gfx::Point in, gfx::Point anchor, gfx::Point out) {
    return WDBezierNode::bezierNodeWithCGInPoint(in, anchor, out);
}

std::shared_ptr<WDBezierNode> corner(double x, double y) {
    return WDBezierNode::bezierNodeWithCGAnchorPoint({x, y});
}

std::shared_ptr<WDPath> pathOf(std::initializer_list<std::shared_ptr<WDBezierNode>> nodes) {
    return WDPath::pathWithNodes(std::make_shared<WDNodeList>(nodes));
}

// Half a pixel over, so that one-unit lines and marks around whole
// coordinates cover whole pixels.
const gfx::AffineTransform kPixelCentres = gfx::AffineTransform::translation(0.5, 0.5);

// A y-up bitmap context of 80 × 60 pixels that a path is drawn into.
struct Canvas {
    gfx::Bitmap bitmap{80, 60, gfx::PixelFormat::RGBA8};

    void draw(WDPath& path, int32_t mode, const gfx::AffineTransform& t = kPixelCentres,
              const gfx::Color& color = kRedColor, bool fill = false) {
        auto context = gfx::Context::bitmapContext(bitmap);
        path.drawInContext(*context, color, fill, t, mode);
        context->flush();
    }
    // The pixel holding the context point (x, y); row 0 is the largest y.
    [[nodiscard]] Pixel at(double x, double y) const {
        const uint8_t* p =
            bitmap.pixel(static_cast<int>(x), bitmap.height() - 1 - static_cast<int>(y));
        return {p[0], p[1], p[2], p[3]};
    }
    [[nodiscard]] bool isBlank() const {
        for (size_t i = 0; i < bitmap.byteCount(); ++i)
            if (bitmap.data()[i] != 0) return false;
        return true;
    }
};

TEST(WDPathDrawingTest, OneNodePathsDrawADotASquareOrASquareWithHandles) {
    auto path = pathOf({curved({30, 20}, {20, 20}, {10, 20})});
    Canvas dot;
    dot.draw(*path, 0);
    EXPECT_EQ(dot.at(20, 20), kRed);
    EXPECT_EQ(dot.at(22, 20), kClear);
    EXPECT_EQ(dot.at(20, 22), kClear);

    Canvas square;
    square.draw(*path, 2);
    EXPECT_EQ(square.at(16, 16), kBlack);
    EXPECT_EQ(square.at(24, 24), kBlack);
    EXPECT_EQ(square.at(26, 20), kClear);

    (*path->nodes())[0]->setSelected(true);
    Canvas handles;
    handles.draw(*path, 1);
    EXPECT_EQ(handles.at(24, 24), kBlack);
    EXPECT_EQ(handles.at(30, 20), kBlack); // dot at the in point
    EXPECT_EQ(handles.at(10, 20), kBlack); // and at the out point
    EXPECT_EQ(handles.at(30, 24), kClear);

    Canvas filled;
    path->setClosedQuiet(true);
    filled.draw(*path, 0, kPixelCentres, kRedColor, true); // a fill needs an outline
    EXPECT_TRUE(filled.isBlank());
}

TEST(WDPathDrawingTest, EndsShowTheHalfOfTheirSquareTheyLeaveBy) {
    const gfx::AffineTransform flipY{1, 0, 0, -1, 0.5, 60.5};
    struct Case {
        const char* what;
        gfx::Point out; // first node's out point, anchor (20, 30)
        gfx::AffineTransform transform;
        gfx::Point filled, empty; // context points in the square
        gfx::Point edge;          // on the square's outline, off the half
    } cases[] = {
        {"out along +x", {30, 30}, kPixelCentres, {23, 27}, {17, 27}, {15, 26}},
        {"out along +y", {20, 40}, kPixelCentres, {17, 33}, {17, 27}, {15, 26}},
        // The direction is taken before the transform; the half is chosen
        // in context axes, so the flip does not flip it.
        {"out along +y, flipped", {20, 40}, flipY, {17, 33}, {17, 27}, {15, 26}},
        {"out along -x", {10, 30}, kPixelCentres, {17, 27}, {23, 27}, {25, 26}},
    };
    for (const Case& c : cases) {
        auto path = pathOf({curved({20, 30}, {20, 30}, c.out), corner(60, 50)});
        Canvas canvas;
        canvas.draw(*path, 2, c.transform);
        EXPECT_EQ(canvas.at(c.filled.x, c.filled.y), kBlack) << c.what;
        EXPECT_EQ(canvas.at(c.empty.x, c.empty.y), kClear) << c.what;
        // The whole square's outline is stroked in the given colour.
        EXPECT_EQ(canvas.at(c.edge.x, c.edge.y), kRed) << c.what;
    }

    // Closed, or extended from its end: whole squares.
    for (const bool closed : {true, false}) {
        auto path = pathOf({curved({20, 30}, {20, 30}, {30, 30}), corner(60, 50)});
        if (closed)
            path->setClosedQuiet(true);
        else
            path->setGoForward(true);
        Canvas canvas;
        canvas.draw(*path, 2);
        EXPECT_EQ(canvas.at(17, 27), kBlack) << closed;
        EXPECT_EQ(canvas.at(23, 27), kBlack) << closed;
    }
}

TEST(WDPathDrawingTest, TouchedOutlinesAndLongPressMarks) {
    auto path = pathOf({corner(10, 10), corner(70, 10)});
    path->setTouched(true);
    Canvas touched;
    touched.draw(*path, 0);
    const Pixel line = touched.at(40, 10);
    EXPECT_GT(line[2], line[0]); // the highlight blue, not the red given
    EXPECT_EQ(touched.at(10, 13), kClear);

    path->setTouched(false);
    path->setLongPress(true);
    Canvas pressed;
    pressed.draw(*path, 2);
    EXPECT_EQ(pressed.at(12, 12), kClear); // no filled marks, only squares
    EXPECT_EQ(pressed.at(10, 15)[0], 255);
}

TEST(WDPathDrawingTest, EditingModeShowsSelectedHandlesAndMirrorDotsOnce) {
    auto path = pathOf({corner(10, 50), curved({20, 30}, {40, 30}, {60, 30}), corner(70, 50)});
    const auto middle = (*path->nodes())[1];
    middle->setSelected(true);
    middle->setTestHandlerMirror(true);
    Canvas mirror;
    mirror.draw(*path, 1);
    EXPECT_EQ(mirror.at(63.5, 30), kBlack); // radius 4.5
    EXPECT_EQ(mirror.at(40, 30), kBlack);   // the node's square
    EXPECT_EQ(mirror.at(12, 52), kClear);   // unselected: a stroked square
    EXPECT_EQ(mirror.at(10, 55)[3], 255);
    EXPECT_FALSE(middle->testHandlerMirror());

    Canvas plain;
    plain.draw(*path, 1);
    EXPECT_EQ(plain.at(60, 30), kBlack);
    EXPECT_LT(plain.at(63.5, 30)[3], 255); // radius 3 now
    EXPECT_EQ(plain.at(64.5, 30), kClear);
}

TEST(WDPathDrawingTest, FillMasks) {
    auto square = WDPath::pathWithRect({0, 2, 10, 1.5});
    const auto mask = square->fillingImageWithSize({10.7, 3.2}, {});
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->size(), 120u);
    // The first row is the top of the y-up space (y from 2 to 3): white.
    EXPECT_EQ((*mask)[0], 255);
    EXPECT_EQ((*mask)[3], 255);
    EXPECT_EQ((*mask)[39], 255);
    // The bottom row (y from 0 to 1) is empty.
    EXPECT_EQ((*mask)[80], 0);
    EXPECT_EQ((*mask)[83], 0);

    // A pixel half covered is half white and half opaque, all four bytes
    // alike (premultiplied, as the colour fill reads it).
    const auto half = WDPath::pathWithRect({0, 0.5, 4, 1})->fillingImageWithSize({4, 2}, {});
    ASSERT_TRUE(half);
    ASSERT_EQ(half->size(), 32u);
    for (size_t pixel = 0; pixel < 8; ++pixel) {
        const uint8_t* bytes = half->data() + 4 * pixel;
        EXPECT_NEAR(bytes[3], 128, 2) << pixel;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(bytes[channel], bytes[3]) << pixel;
    }

    EXPECT_FALSE(pathOf({corner(0, 0), corner(5, 5)})->fillingImageWithSize({10, 10}, {}));
    for (const gfx::Size size : {gfx::Size{0.5, 10}, gfx::Size{NAN, 10}, gfx::Size{20000, 2}})
        EXPECT_FALSE(square->fillingImageWithSize(size, {})) << size.width;

    Canvas open;
    open.draw(*pathOf({corner(0, 0), corner(50, 50), corner(0, 50)}), 0, kPixelCentres, kRedColor,
              true);
    EXPECT_TRUE(open.isBlank());
}

TEST(WDPathDrawingTest, FillMaskOfAShapeSmallerThanThePaintingIsTheShapeDrawnWhole) {
    // The mask must hold what drawing the shape over a whole painting-sized
    // plane of coverage and widening every byte gives, whatever part of
    // the painting the shape covers: odd widths, edges, a shape outside.
    struct Case {
        gfx::Size size;
        gfx::Rect oval;
        gfx::AffineTransform transform;
    };
    const Case cases[] = {
        {{37, 23}, {4.3, 5.1, 9.7, 6.2}, {}},
        {{64, 48}, {50.5, 30.25, 30, 40}, {}},
        {{33, 65}, {-10, -3, 20.5, 12}, {}},
        {{29, 31}, {2, 3, 6, 5}, gfx::AffineTransform{1.5, 0.3, -0.2, 1.1, 4.25, 7.5}},
        {{17, 19}, {40, 40, 5, 5}, {}},
    };
    for (const Case& c : cases) {
        const auto oval = WDPath::pathWithOvalInRect(c.oval);
        const int w = int(c.size.width), h = int(c.size.height);
        gfx::Bitmap coverage(w, h, gfx::PixelFormat::Alpha8);
        {
            auto context = gfx::Context::bitmapContext(coverage);
            oval->drawInContext(*context, gfx::Color::white(), true, c.transform, 0);
        }
        std::vector<uint8_t> expected(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::fill_n(expected.data() + (size_t(y) * w + x) * 4, 4, coverage.row(y)[x]);
        const auto mask = oval->fillingImageWithSize(c.size, c.transform);
        ASSERT_TRUE(mask) << w << "x" << h;
        EXPECT_TRUE(
            std::equal(mask->data(), mask->data() + mask->size(), expected.begin(), expected.end()))
            << w << "x" << h;
    }
}

} // namespace
