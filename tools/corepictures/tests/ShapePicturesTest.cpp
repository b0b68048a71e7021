// The shape chooser's pictures against the shape overlay's own outlines.

#include "tools/corepictures/ShapePictures.h"
#include "base/BundleImage.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace corepictures;

// Covered pixels (alpha at least half) of a picture.
std::vector<bool> coverage(const gfx::Image& image) {
    // Row by row, one entry per pixel (512 × 512 = 262144 for a shape picture); a pixel counts as
    // covered at alpha 128 or more.
    std::vector<bool> covered;
    const gfx::Bitmap& b = image.bitmap();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            covered.push_back(b.pixel(x, y)[3] >= 128);
    return covered;
}

gfx::Rect coveredBox(const gfx::Image& image) {
    const gfx::Bitmap& b = image.bitmap();
    // The bounds start inverted, so the first covered pixel sets all four; with no covered pixel
    // the box keeps x0 = width and x1 = −1.
    int x0 = b.width(), y0 = b.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y)[3] >= 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // The bounds are inclusive, hence + 1: covered columns 64 to 447 give a width of 384.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// The overlay's outline, fitted onto the box the picture covers (less half
// a line on each side for an outline) and drawn as the overlay draws it.
gfx::ImagePtr outlineOver(const ShapePicture& shape, const gfx::Rect& covered) {
    const gfx::Path outline = shapeOutline(shape.partType);
    const gfx::Rect box = outline.tightBoundingBox();
    const gfx::Rect target =
        shape.filled ? covered : covered.insetBy(kShapeLine / 2, kShapeLine / 2);
    // The smaller ratio keeps the outline's proportions inside the target; the 1e-9 floor stops a
    // zero-wide or zero-tall box from dividing by zero.
    const double scale = std::min(target.width() / std::max(box.width(), 1e-9),
                                  target.height() / std::max(box.height(), 1e-9));
    const auto fit = gfx::AffineTransform::translation(-box.midX(), -box.midY())
                         .concat(gfx::AffineTransform::scale(scale, scale))
                         .concat(gfx::AffineTransform::translation(target.midX(), target.midY()));
    // No colour is set: the comparison reads only coverage from alpha, so the ink does not matter
    // here.
    auto context = gfx::Context::imageContext({double(kShapeSide), double(kShapeSide)});
    context->setLineWidth(kShapeLine);
    context->setLineCap(gfx::LineCap::Round);
    context->setLineJoin(gfx::LineJoin::Round);
    if (shape.filled)
        context->fillPath(outline.transformed(fit));
    else
        context->strokePath(outline.transformed(fit));
    return context->makeImage();
}

TEST(ShapePictures, TheTwelveFollowTheShapeBrushsList) {
    const auto shapes = shapePictures();
    ASSERT_EQ(shapes.size(), 12u);
    EXPECT_EQ(shapes.front().name, "shape_love");
    EXPECT_EQ(shapes[3].name, "shape_arrow");
    EXPECT_EQ(shapes.back().name, "shape_starFill");
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i].partType, int(i) + 1);
        // A type is filled exactly when its name ends in "Fill".
        EXPECT_EQ(shapes[i].filled, shapes[i].name.ends_with("Fill")) << shapes[i].name;
    }
}

TEST(ShapePictures, OverlapTheOverlaysOutlineOfTheirPartType) {
    for (const ShapePicture& shape : shapePictures()) {
        SCOPED_TRACE(shape.name);
        const auto picture = bundleImageNamed(shape.name);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->pixelWidth(), kShapeSide);
        ASSERT_EQ(picture->pixelHeight(), kShapeSide);
        // The expected outline is drawn into the picture's own covered box, so the test compares
        // shape and not size or position.
        const auto expected = outlineOver(shape, coveredBox(*picture));
        const auto a = coverage(*picture), b = coverage(*expected);
        int both = 0, either = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        ASSERT_GT(either, 0);
        // The shared coverage over the combined coverage must be at least 0.9.
        EXPECT_GE(double(both) / either, 0.9);
    }
}

// Outlines are hollow, fills solid; every picture keeps to the central part
// of its square and uses the ink alone.
TEST(ShapePictures, OutlinesAreHollowAndFillsSolid) {
    for (const ShapePicture& shape : shapePictures()) {
        SCOPED_TRACE(shape.name);
        const auto picture = bundleImageNamed(shape.name);
        ASSERT_NE(picture, nullptr);
        const gfx::Rect box = coveredBox(*picture);
        // The central three quarters of 512 run from 64 to 448; one pixel of slack is allowed on
        // each side.
        EXPECT_GE(box.minX(), kShapeSide / 8.0 - 1);
        EXPECT_LE(box.maxX(), kShapeSide * 7 / 8.0 + 1);
        EXPECT_GE(box.minY(), kShapeSide / 8.0 - 1);
        EXPECT_LE(box.maxY(), kShapeSide * 7 / 8.0 + 1);
        const gfx::Bitmap& b = picture->bitmap();
        // Closed shapes: the middle of the covered box.
        if (shape.partType != 3 && shape.partType != 4) {
            const uint8_t* middle = b.pixel(int(box.midX()), int(box.midY()));
            EXPECT_EQ(middle[3], shape.filled ? 255 : 0);
        }
        // Every third pixel is checked, and only fully opaque ones, which skips the partly covered
        // edges. Red and blue must match the ink, 0.18 × 255 ≈ 45.9 and 0.13 × 255 ≈ 33.2, within
        // 1.
        for (int y = 0; y < kShapeSide; y += 3)
            for (int x = 0; x < kShapeSide; x += 3) {
                const uint8_t* p = b.pixel(x, y);
                if (p[3] != 255) continue;
                EXPECT_NEAR(p[0], 0.18 * 255, 1);
                EXPECT_NEAR(p[2], 0.13 * 255, 1);
            }
    }
}

} // namespace
