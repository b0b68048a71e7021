/*
 * Exercises the drawing context in its two forms: a bitmap context that draws for a caller's
 * Bitmap with y pointing up, and an image context that owns its surface, has y pointing down and
 * hands out snapshots through makeImage. The small helpers read one pixel as four ints and build
 * solid or striped RGBA sources, so each test can draw and then compare chosen pixels against
 * exact byte colours. A bitmap context writes into its bitmap only at flush, which the tests reach
 * by calling flush or by ending the context's inner block. Expectations on the bitmap therefore
 * come after that block.
 */
#include "platform/gfx/Context.h"

#include "platform/sys/Exception.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <thread>
#include <vector>

namespace gfx {
namespace {

using Pixel = std::array<int, 4>;

// Copies the four channel bytes at (x, y) into a Pixel of ints, so results compare directly with
// the constants below. It assumes a four-byte pixel format.
Pixel at(const Bitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Reads the snapshot's bitmap, so x and y are in pixels, not points; at scale 2 a point covers two
// pixels each way.
Pixel at(const ImagePtr& image, int x, int y) { return at(image->bitmap(), x, y); }

// Expected pixels in byte form; kRedColor is the same red as a unit-range Color for the fill and
// stroke setters.
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
const Color kRedColor{1, 0, 0, 1};

// Gives a known destination for blending and masking tests, with every one of the w by h pixels
// set to p.
Bitmap filled(int w, int h, Pixel p) {
    Bitmap bitmap(w, h, PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                bitmap.pixel(x, y)[c] = uint8_t(p[c]);
    return bitmap;
}

// An RGBA image whose rows, top first, have the given colours.
ImagePtr rowsImage(std::vector<Pixel> rows, int width = 1) {
    // The height is the number of rows, and row 0 in memory is the top row, so rowsImage({kRed,
    // kBlue}) has red above blue.
    Bitmap bitmap(width, int(rows.size()), PixelFormat::RGBA8);
    for (size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                bitmap.pixel(x, int(y))[c] = uint8_t(rows[y][c]);
    return Image::create(std::move(bitmap));
}

// The same rectangle lands at opposite ends: the y-up bitmap context puts it at the bottom rows,
// the y-down image context at the top rows.
TEST(ContextTest, BitmapContextIsYUpAndImageContextIsYDown) {
    Bitmap bitmap(100, 100, PixelFormat::RGBA8);
    {
        auto context = Context::bitmapContext(bitmap);
        context->setFillColor(kRedColor);
        context->fillRect({0, 0, 10, 10});
    }
    // The rectangle covers y 0..10 in y-up points, which is bitmap rows 90 to 99 of 100. Column 10
    // and row 89 lie just past its edges, so they stay clear.
    for (int y : {90, 95, 99}) {
        EXPECT_EQ(at(bitmap, 0, y), kRed) << y;
        EXPECT_EQ(at(bitmap, 9, y), kRed) << y;
        EXPECT_EQ(at(bitmap, 10, y), kClear) << y;
    }
    EXPECT_EQ(at(bitmap, 0, 89), kClear);
    EXPECT_EQ(at(bitmap, 0, 0), kClear);

    auto image = Context::imageContext({100, 100});
    image->setFillColor(kRedColor);
    image->fillRect({0, 0, 10, 10});
    const ImagePtr snapshot = image->makeImage();
    EXPECT_EQ(at(snapshot, 0, 0), kRed);
    EXPECT_EQ(at(snapshot, 9, 9), kRed);
    EXPECT_EQ(at(snapshot, 0, 10), kClear);
    EXPECT_EQ(at(snapshot, 0, 99), kClear);
}

// Drawing goes to the context's own surface first. makeImage already sees the red, while the
// caller's bitmap stays clear until flush copies it back.
TEST(ContextTest, BitmapChangesOnlyAtFlush) {
    Bitmap bitmap(4, 4, PixelFormat::RGBA8);
    auto context = Context::bitmapContext(bitmap);
    context->setFillColor(kRedColor);
    context->fillRect({0, 0, 4, 4});
    EXPECT_EQ(at(bitmap, 0, 0), kClear);
    EXPECT_EQ(at(context->makeImage(), 0, 0), kRed);
    context->flush();
    EXPECT_EQ(at(bitmap, 0, 0), kRed);
}

// With scale 2, baseTransform holds the scale and currentTransform starts as identity.
// deviceTransform combines both.
TEST(ContextTest, ImageContextScaleAndTransformState) {
    auto context = Context::imageContext({10, 5}, 2);
    EXPECT_EQ(context->baseTransform(), AffineTransform::scale(2, 2));
    EXPECT_TRUE(context->currentTransform().isIdentity());
    context->save();
    context->translate(3, 4);
    context->scaleBy(2, 2);
    EXPECT_EQ(context->currentTransform(), AffineTransform::translation(3, 4).scaled(2, 2));
    // Point (1, 1) goes through scale 2 to (2, 2) and translate to (5, 6), then the base scale
    // doubles it to pixels (10, 12).
    EXPECT_EQ(context->deviceTransform().apply(Point{1, 1}), Point(10, 12));
    context->setFillColor(kRedColor);
    context->fillRect({0, 0, 1, 1}); // points 3..5, pixels 6..10
    context->restore();
    EXPECT_TRUE(context->currentTransform().isIdentity());
    context->restore(); // unbalanced: ignored

    // The snapshot has 20 by 10 pixels for a 10 by 5 point size, because the context scale carries
    // over to the image.
    const ImagePtr image = context->makeImage();
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 10);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), Size(10, 5));
    // The fill covers points y 4..6, which is pixel rows 8..12. The 10-row surface keeps only rows
    // 8 and 9, and pixel columns 6..9 are red while column 5 is not.
    EXPECT_EQ(at(image, 6, 8), kRed);
    EXPECT_EQ(at(image, 9, 9), kRed);
    EXPECT_EQ(at(image, 5, 8), kClear);

    Bitmap bitmap(10, 20, PixelFormat::RGBA8);
    auto yUp = Context::bitmapContext(bitmap);
    EXPECT_TRUE(yUp->isYUp());
    // For a y-up bitmap 20 pixels high, the base transform maps y to 20 - y.
    EXPECT_EQ(yUp->baseTransform(), (AffineTransform{1, 0, 0, -1, 0, 20}));
    // The translation added last acts on points first: (0, 0) moves to (1, 0), and the quarter
    // turn then takes it to (0, 1). The y-flip base is not part of currentTransform.
    yUp->rotate(std::numbers::pi / 2);
    yUp->concatenate(AffineTransform::translation(1, 0));
    const Point p = yUp->currentTransform().apply(Point{0, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
}

// An empty bitmap gives a context that accepts drawing and flushing and snapshots as empty.
TEST(ContextTest, EmptyAndOversizedTargets) {
    Bitmap empty;
    auto context = Context::bitmapContext(empty);
    context->fillRect({0, 0, 10, 10});
    context->flush();
    EXPECT_TRUE(context->makeImage()->bitmap().isEmpty());
    // Oversized image contexts throw sys::Exception. At scale 2, 20000 points is 40000 pixels
    // wide. A negative scale falls back to 1 instead of throwing.
    EXPECT_THROW(Context::imageContext({1e12, 10}), sys::Exception);
    EXPECT_THROW(Context::imageContext({20000, 10}, 2), sys::Exception);
    auto badScale = Context::imageContext({4, 4}, -3);
    EXPECT_EQ(badScale->scale(), 1);
}

TEST(ContextTest, EvenOddAgainstNonZeroOnSelfOverlap) {
    // Two squares drawn the same way round overlap in 20..40.
    Path path = Path::rect({0, 0, 40, 40});
    // The second square spans 20..60 on both axes. So (10, 10) lies in the first only, (50, 50) in
    // the second only, (30, 30) in both, and (50, 10) in neither.
    path.addRect({20, 20, 40, 40});
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        auto context = Context::imageContext({60, 60});
        context->setFillColor(kRedColor);
        context->fillPath(path, rule);
        const ImagePtr image = context->makeImage();
        EXPECT_EQ(at(image, 10, 10), kRed);
        EXPECT_EQ(at(image, 50, 50), kRed);
        // In the overlap the winding count is 2: NonZero fills it, while EvenOdd counts two
        // crossings and leaves it empty.
        EXPECT_EQ(at(image, 30, 30), rule == FillRule::NonZero ? kRed : kClear);
        EXPECT_EQ(at(image, 50, 10), kClear);
    }
}

// A 4-wide stroke along y 5 covers y 3..7, so rows 3 to 6 are red and row 7 is not.
TEST(ContextTest, StrokeWidthCapsAndDashes) {
    auto context = Context::imageContext({40, 20});
    context->setStrokeColor(kRedColor);
    context->setLineWidth(4);
    context->setLineCap(LineCap::Square);
    Path line;
    line.moveTo({10, 5});
    line.lineTo({30, 5});
    context->strokePath(line);
    // The cap and dash set here apply only to the second stroke; the first path was already
    // stroked with a square cap.
    context->setLineCap(LineCap::Butt);
    // Phase 0 with a 4-on, 4-off pattern gives dashes over x 0..4 and 8..12 and a gap over 4..8.
    context->setLineDash(0, {4, 4});
    Path dashed;
    dashed.moveTo({0, 15});
    dashed.lineTo({40, 15});
    context->strokePath(dashed);
    const ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 20, 3), kRed);
    EXPECT_EQ(at(image, 20, 6), kRed);
    EXPECT_EQ(at(image, 20, 7), kClear);
    EXPECT_EQ(at(image, 8, 5), kRed); // square cap reaches 2 past the end
    EXPECT_EQ(at(image, 7, 5), kClear);
    EXPECT_EQ(at(image, 1, 15), kRed);   // dash on
    EXPECT_EQ(at(image, 5, 15), kClear); // gap
    EXPECT_EQ(at(image, 9, 15), kRed);
}

// A dash pattern whose entries are all zero must not stop the stroke. The line is drawn solid, and
// later drawing still works.
TEST(ContextTest, DashOfOnlyGapsDrawsSolidAndKeepsTheContextUsable) {
    auto context = Context::imageContext({20, 10});
    context->setStrokeColor(kRedColor);
    context->setLineWidth(2);
    context->setLineDash(0, {0, 0});
    Path line;
    line.moveTo({0, 5});
    line.lineTo({20, 5});
    context->strokePath(line);
    context->setFillColor(kRedColor);
    context->fillRect({0, 0, 2, 2});
    const ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 10, 5), kRed);
    EXPECT_EQ(at(image, 1, 1), kRed);
}

// Each case fills the left half of a grey bitmap in one blend mode and checks one covered pixel
// and one uncovered pixel.
TEST(ContextTest, BlendModes) {
    struct Case {
        BlendMode mode;
        Color source;
        Pixel expected;
    };
    // Over a destination of opaque mid grey (128).
    const Case cases[] = {
        {BlendMode::Normal, {1, 0.5, 0, 1}, {255, 128, 0, 255}},
        {BlendMode::Normal, {1, 0, 0, 0.5}, {192, 64, 64, 255}},
        {BlendMode::Multiply, {1, 0.5, 0, 1}, {128, 64, 0, 255}},
        {BlendMode::Screen, {1, 0.5, 0, 1}, {255, 192, 128, 255}},
        {BlendMode::Clear, {1, 0.5, 0, 1}, {0, 0, 0, 0}},
        {BlendMode::Copy, {1, 0, 0, 0.5}, {128, 0, 0, 128}},
    };
    // Worked numbers over grey 128: Normal with half-alpha red gives 0.5·255 + 0.5·128 ≈ 192 red
    // and 64 for green and blue. Multiply halves green to 64. Screen computes 1 − (1 − s)(1 − d),
    // so green 0.5 becomes 0.75, or 192. Copy replaces the pixel with premultiplied half red (128,
    // 0, 0, 128).
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The destination is opaque grey. The rectangle covers columns 0 and 1 at full height, so
        // the y-up flip does not change which pixels it hits.
        Bitmap bitmap = filled(4, 4, {128, 128, 128, 255});
        {
            auto context = Context::bitmapContext(bitmap);
            context->setBlendMode(c.mode);
            context->setFillColor(c.source);
            context->fillRect({0, 0, 2, 4});
        }
        EXPECT_EQ(at(bitmap, 0, 0), c.expected);
        // Outside the shape nothing changes, whatever the mode.
        EXPECT_EQ(at(bitmap, 3, 0), (Pixel{128, 128, 128, 255}));
    }
}

TEST(ContextTest, ClipToRectAndPath) {
    auto context = Context::imageContext({20, 20});
    context->save();
    // Clips intersect: the rectangle keeps x 0..10, and the ring then removes its hole inside
    // that.
    context->clipToRect({0, 0, 10, 20});
    Path ring = Path::rect({0, 0, 20, 20});
    // The hole spans 5..15. Filled EvenOdd it counts twice and is left out of the clip.
    ring.addRect({5, 5, 10, 10});
    context->clipToPath(ring, FillRule::EvenOdd);
    context->setFillColor(kRedColor);
    context->fillRect({0, 0, 20, 20});
    context->restore();
    context->setFillColor({0, 0, 1, 1});
    context->fillRect({18, 18, 2, 2}); // clip gone after restore
    const ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 2, 2), kRed);
    EXPECT_EQ(at(image, 7, 7), kClear);  // in the hole
    EXPECT_EQ(at(image, 12, 2), kClear); // outside the rectangle
    // Point (19, 19) lies outside both clips, so it is blue only because restore dropped them.
    EXPECT_EQ(at(image, 19, 19), kBlue);
}

TEST(ContextTest, ClipToGreyMask) {
    // Left half white, right half black, a middle column at half.
    Bitmap mask(10, 10, PixelFormat::Grey8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            mask.row(y)[x] = x < 5 ? 255 : 0;
    auto context = Context::imageContext({10, 10});
    // The mask is stretched over the given rectangle. Here each mask pixel matches one point, so
    // its white columns 0..4 let the fill through and its black columns block it.
    context->clipToMask({0, 0, 10, 10}, *Image::create(mask));
    context->setFillColor(kRedColor);
    context->fillRect({0, 0, 10, 10});
    ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 2, 5), kRed);
    EXPECT_EQ(at(image, 7, 5), kClear);

    // A uniform half grey is half coverage; outside the mask's rectangle
    // nothing is drawn.
    Bitmap half(4, 4, PixelFormat::Grey8);
    // A mask value of 128 is about half coverage, so full red arrives as premultiplied (128, 0, 0,
    // 128).
    half.fill(128);
    auto second = Context::imageContext({10, 10});
    // The mask spans only 0..4, so the fill is limited to that square.
    second->clipToMask({0, 0, 4, 4}, *Image::create(half));
    second->setFillColor(kRedColor);
    second->fillRect({0, 0, 10, 10});
    image = second->makeImage();
    EXPECT_EQ(at(image, 1, 1), (Pixel{128, 0, 0, 128}));
    EXPECT_EQ(at(image, 6, 6), kClear);
}

TEST(ContextTest, MaskIsUprightInBitmapContextAndAppliesToCopy) {
    // Top rows white: in a y-up context they cover the top of the bitmap.
    Bitmap mask(1, 2, PixelFormat::Grey8);
    // Only row 0, the top row in memory, is made white.
    mask.row(0)[0] = 255;
    Bitmap bitmap = filled(10, 10, {0, 0, 255, 255});
    {
        auto context = Context::bitmapContext(bitmap);
        // In the y-up context the mask is not flipped: its top row covers the top half of the
        // bitmap, so the red lands in bitmap rows 0..4.
        context->clipToMask({0, 0, 10, 10}, *Image::create(mask));
        // Copy would replace every covered pixel, yet the mask still limits it. The masked half
        // gets (128, 0, 0, 128), and the lower half keeps its blue.
        context->setBlendMode(BlendMode::Copy);
        context->setFillColor({1, 0, 0, 0.5});
        context->fillRect({0, 0, 10, 10});
    }
    EXPECT_EQ(at(bitmap, 5, 0), (Pixel{128, 0, 0, 128}));
    EXPECT_EQ(at(bitmap, 5, 9), kBlue);
}

TEST(ContextTest, ShadowReachesPastTheShape) {
    auto context = Context::imageContext({100, 100});
    // With blur 0, the shadow is a hard copy of the shape moved by (10, 10), so it spans 30..50.
    // Pixels under the shadow but outside the shape, like (45, 45) and (35, 45), are black, while
    // (25, 45) is in neither.
    context->setShadow({10, 10}, 0, Color::black());
    context->setFillColor(kRedColor);
    context->fillRect({20, 20, 20, 20});
    context->clearShadow();
    context->fillRect({80, 80, 5, 5});
    ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 25, 25), kRed);
    EXPECT_EQ(at(image, 45, 45), kBlack); // shadow beyond the shape
    EXPECT_EQ(at(image, 35, 45), kBlack);
    EXPECT_EQ(at(image, 25, 45), kClear);
    EXPECT_EQ(at(image, 87, 87), kClear); // shadow turned off

    // Blurred, the shadow fades out past its offset edge.
    auto blurred = Context::imageContext({100, 100});
    // With blur 8 the shadow edge at x 50 softens. So x 52 is only partly covered, and x 90 is far
    // outside the blur.
    blurred->setShadow({10, 10}, 8, Color::black());
    blurred->setFillColor(kRedColor);
    blurred->fillRect({20, 20, 20, 20});
    image = blurred->makeImage();
    EXPECT_EQ(at(image, 25, 25), kRed);
    const int fringe = at(image, 52, 40)[3];
    EXPECT_GT(fringe, 0);
    EXPECT_LT(fringe, 255);
    EXPECT_EQ(at(image, 90, 40), kClear);

    // In a bitmap context the offset is y up: (10, -10) goes down.
    Bitmap bitmap(100, 100, PixelFormat::RGBA8);
    {
        auto yUp = Context::bitmapContext(bitmap);
        // Offset (10, −10) in y-up points moves the shadow down to points y 10..30. Bitmap row 99
        // − 15 therefore falls inside the shadow, and row 99 − 25 inside the shape.
        yUp->setShadow({10, -10}, 0, Color::black());
        yUp->setFillColor(kRedColor);
        yUp->fillRect({20, 20, 20, 20});
    }
    EXPECT_EQ(at(bitmap, 45, 99 - 15), kBlack);
    EXPECT_EQ(at(bitmap, 25, 99 - 25), kRed);
}

TEST(ContextTest, ShapesBeyondTheEdgesCastTheirShadowIn) {
    // A square wholly left of the surface throws its shadow onto it.
    auto context = Context::imageContext({100, 100}, 2);
    context->setShadow({15, 0}, 0, Color::black());
    context->setFillColor(kRedColor);
    // The square spans points x −10..0, entirely off the surface, yet its shadow moved by 15 lands
    // at x 5..15. At scale 2, point 10 is pixel 20 and is black, while point 16 is pixel 32 and
    // lies past the shadow.
    context->fillRect({-10, 20, 10, 10});
    ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 2 * 10, 2 * 25), kBlack);
    EXPECT_EQ(at(image, 2 * 16, 2 * 25), kClear);

    // An inner shadow: a frame just outside the clip, blurred, darkens the
    // top edge (the offset is down) and leaves the middle.
    auto inner = Context::imageContext({60, 60});
    inner->clipToRect({0, 0, 60, 60});
    inner->setShadow({0, 4}, 8, Color::black());
    // Filled EvenOdd, the frame is the band between −20..80 and −1..61, all outside the 0..60
    // clip. Only its shadow, moved down 4 and blurred, reaches in. The top edge darkens more than
    // the bottom, and the middle stays untouched.
    Path frame = Path::rect({-20, -20, 100, 100});
    frame.addRect({-1, -1, 62, 62});
    inner->fillPath(frame, FillRule::EvenOdd);
    image = inner->makeImage();
    EXPECT_GT(at(image, 30, 1)[3], 100);
    EXPECT_GT(at(image, 30, 1)[3], at(image, 30, 58)[3]);
    EXPECT_EQ(at(image, 30, 30)[3], 0);
}

TEST(ContextTest, RadialGradientExtends) {
    const Gradient gradient({{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}});
    struct Case {
        GradientExtend extend;
        Pixel inside;  // 5 from the centre, within the start circle
        Pixel outside; // 30 from the centre, past the end circle
    };
    const Case cases[] = {
        {GradientExtend::None, kClear, kClear},
        {GradientExtend::Before, kRed, kClear},
        {GradientExtend::After, kClear, kBlue},
        {GradientExtend::Both, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.extend));
        auto context = Context::imageContext({100, 100});
        // The circles are concentric at (50, 50) with radii 10 and 20. Pixel 55 is 5 from the
        // centre, pixel 80 is 30 away, and pixel 65 is 15 away, the middle with t = 0.5, so red
        // and blue both come out near 128. The extend flag alone decides the two areas outside the
        // band.
        context->drawRadialGradient(gradient, {50, 50}, 10, {50, 50}, 20, c.extend);
        const ImagePtr image = context->makeImage();
        EXPECT_EQ(at(image, 55, 50), c.inside);
        EXPECT_EQ(at(image, 80, 50), c.outside);
        const Pixel middle = at(image, 65, 50); // halfway between the circles
        EXPECT_EQ(middle[3], 255);
        EXPECT_NEAR(middle[0], 128, 16);
        EXPECT_NEAR(middle[2], 128, 16);
    }
}

TEST(ContextTest, LinearGradientAndShading) {
    auto context = Context::imageContext({100, 10});
    // The gradient runs from x 20 to 80 and extends only past the end. So x 95 is blue, while x 10
    // and 19 stay clear and x 20 is nearly full red.
    context->drawLinearGradient(Gradient::evenlySpaced({{1, 0, 0, 1}, {0, 0, 1, 1}}), {20, 0},
                                {80, 0}, GradientExtend::After);
    ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 10, 5), kClear);
    EXPECT_EQ(at(image, 95, 5), kBlue);
    EXPECT_EQ(at(image, 19, 5), kClear); // before the start, not extended
    EXPECT_NEAR(at(image, 20, 5)[0], 255, 3);

    auto shading = Context::imageContext({100, 10});
    // The shading runs over 0..100, so pixel 25 gets t ≈ 0.25, about 64 grey, and pixel 75 gets t
    // ≈ 0.75, about 191.
    shading->drawAxialShading([](double t) { return Color(t, t, t, 1); }, {0, 0}, {100, 0},
                              GradientExtend::Both);
    image = shading->makeImage();
    EXPECT_NEAR(at(image, 25, 5)[0], 64, 3);
    EXPECT_NEAR(at(image, 75, 5)[0], 191, 3);
    EXPECT_EQ(at(image, 75, 5)[3], 255);
}

TEST(ContextTest, GreyBitmapDrawsLuminanceAndCompositesAlpha) {
    Bitmap grey(10, 10, PixelFormat::Grey8);
    grey.fill(200);
    {
        // The bitmap is y up: rect (0, 0, 5, 5) covers rows 5..9 on the left, so row 9 column 0 is
        // in it. The two rects at y 5 cover rows 0..4, and row 9 column 9 is never drawn.
        auto context = Context::bitmapContext(grey);
        context->setFillColor(kRedColor);
        context->fillRect({0, 0, 5, 5}); // bottom-left quarter
        // This is a black of half alpha, so over 200 it gives 200 · 0.5 = 100.
        context->setFillColor(Color::grey(0, 0.5));
        context->fillRect({5, 5, 5, 5}); // top-right quarter
        // Grey 0.4 is stored as 0.4 · 255 = 102.
        context->setFillColor(Color::grey(0.4));
        context->fillRect({0, 5, 5, 5});
        EXPECT_EQ(grey.row(9)[0], 200); // untouched until flushed
    }
    EXPECT_EQ(grey.row(9)[0], 76);  // luminance of red
    EXPECT_EQ(grey.row(0)[9], 100); // black at half over 200
    EXPECT_EQ(grey.row(0)[0], 102); // the grey itself
    EXPECT_EQ(grey.row(9)[9], 200);
}

TEST(ContextTest, AlphaBitmapKeepsCoverage) {
    Bitmap alpha(4, 4, PixelFormat::Alpha8);
    {
        // An Alpha8 target keeps only coverage times alpha: the colour channels are dropped, and
        // alpha 0.5 becomes 128.
        auto context = Context::bitmapContext(alpha);
        context->setFillColor({0.3, 0.6, 0.9, 0.5});
        context->fillRect({0, 0, 2, 4});
    }
    EXPECT_EQ(alpha.row(0)[0], 128);
    EXPECT_EQ(alpha.row(0)[3], 0);
}

TEST(ContextTest, ImagesDrawUprightInBothKinds) {
    // Red is the top row and blue the bottom row. Stretched over 10 by 20, both kinds of context
    // must show red at pixel row 0, so a y-up context does not draw images upside down.
    const ImagePtr image = rowsImage({kRed, kBlue});
    Bitmap bitmap(10, 20, PixelFormat::RGBA8);
    {
        auto context = Context::bitmapContext(bitmap);
        context->drawImage(*image, {0, 0, 10, 20});
    }
    EXPECT_EQ(at(bitmap, 5, 0), kRed);
    EXPECT_EQ(at(bitmap, 5, 19), kBlue);

    auto context = Context::imageContext({10, 20});
    context->drawImage(*image, {0, 0, 10, 20});
    const ImagePtr drawn = context->makeImage();
    EXPECT_EQ(at(drawn, 5, 0), kRed);
    EXPECT_EQ(at(drawn, 5, 19), kBlue);
}

TEST(ContextTest, AnImageDrawnAgainOrOnOtherThreadsDrawsTheSamePixels) {
    // A small picture keeps its drawing form after the first drawing; a
    // large one is converted for each. Either way every drawing, on any
    // thread and at once, gives the pixels of the first.
    for (const int side : {4, 1600}) {
        Bitmap bitmap(side, side, PixelFormat::RGBA8);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                uint8_t* p = bitmap.pixel(x, y);
                // Alpha changes with x and y, and each colour channel stays at or below alpha, as
                // premultiplied pixels require.
                p[3] = uint8_t(x * 37 + y * 11);
                p[0] = uint8_t(p[3] / 2);
                p[1] = uint8_t(p[3] / 3);
                p[2] = p[3];
            }
        const ImagePtr image = Image::create(std::move(bitmap));
        // Each call draws into a fresh 6 by 6 context. The half-point origin makes drawImage
        // resample, and the tiled draw covers the clip too.
        const auto drawn = [&] {
            auto context = Context::imageContext({6, 6});
            context->drawImage(*image, {0.5, 0.5, 5, 5});
            context->drawTiledImage(*image, {0, 0, 3, 3});
            return context->makeImage();
        };
        const ImagePtr first = drawn();
        std::vector<ImagePtr> others(4);
        std::vector<std::thread> threads;
        // The four threads draw the same image at once, each writing only its own slot. After the
        // joins, a fifth drawing runs on this thread.
        for (auto& other : others)
            threads.emplace_back([&other, &drawn] { other = drawn(); });
        for (auto& thread : threads)
            thread.join();
        others.push_back(drawn());
        for (const auto& other : others)
            EXPECT_EQ(other->bitmap(), first->bitmap()) << side;
    }
}

// The 3 by 3 source has red corners, green edges and a blue centre.
TEST(ContextTest, NinePatchKeepsCapsAndStretchesTheRest) {
    const Pixel green{0, 255, 0, 255};
    Bitmap bitmap(3, 3, PixelFormat::RGBA8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const bool cornerX = x != 1, cornerY = y != 1;
            const Pixel p = cornerX && cornerY ? kRed : (cornerX || cornerY) ? green : kBlue;
            for (int c = 0; c < 4; ++c)
                bitmap.pixel(x, y)[c] = uint8_t(p[c]);
        }
    auto context = Context::imageContext({30, 20});
    // Insets of 1 keep each 1-point corner at its size. The edges stretch along one axis, and the
    // centre stretches to fill the rest of 30 by 20.
    context->drawImageWithCapInsets(*Image::create(bitmap), {0, 0, 30, 20}, {1, 1, 1, 1});
    const ImagePtr image = context->makeImage();
    EXPECT_EQ(at(image, 0, 0), kRed);
    EXPECT_EQ(at(image, 29, 19), kRed);
    EXPECT_EQ(at(image, 1, 0), green);
    EXPECT_EQ(at(image, 15, 0), green);
    EXPECT_EQ(at(image, 0, 10), green);
    EXPECT_EQ(at(image, 15, 10), kBlue);
    // Pixel (2, 2) is already past the 1-point corner on both axes, so it is centre blue.
    EXPECT_EQ(at(image, 2, 2), kBlue);
}

TEST(ContextTest, TiledImageRepeatsOverTheClip) {
    // The tile is 2 by 2, with its red row above its blue row.
    const ImagePtr tile = rowsImage({kRed, kBlue}, 2);
    auto context = Context::imageContext({8, 8});
    // The tile starts at (1, 1), and copies repeat across the whole clip, including rows before
    // that origin.
    context->drawTiledImage(*tile, {1, 1, 2, 2});
    const ImagePtr image = context->makeImage();
    for (int y = 0; y < 8; ++y) {
        // Since tiles start at y 1, odd rows hold the red tile row and even rows the blue one.
        const Pixel expected = (y % 2 == 1) ? kRed : kBlue;
        EXPECT_EQ(at(image, 0, y), expected) << y;
        EXPECT_EQ(at(image, 7, y), expected) << y;
    }
}

} // namespace
} // namespace gfx
