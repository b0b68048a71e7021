/*
 * Tests the small canvas overlays: the brush size overlay's label, preview scale and background
 * shape; the eyedropper loupe's redraw count, hit testing and shadow ring; and PartView's
 * filled-shape types and defaults. The tests build each overlay on its own, with no canvas.
 */
#include "base/WDColor.h"
#include "canvas/PartFill.h"
#include "canvas/PartView.h"
#include "canvas/WDBrushSizeOverlay.h"
#include "canvas/WDEyedropper.h"
#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

TEST(WDBrushSizeOverlay, TitleTruncatesAndPreviewFollowsTheSize) {
    WDBrushSizeOverlay overlay({0, 0, 160, 160});
    overlay.setValue(512);
    EXPECT_EQ(overlay.title()->text(), "512 px");
    overlay.setValue(3.9f);
    // The value is cut down to a whole number, not rounded: 3.9 shows as "3 px".
    EXPECT_EQ(overlay.title()->text(), "3 px");
    // For 512 with a factor of 2: (512/512 × 0.95 + 0.05) × 2 × 0.5 = 1.
    EXPECT_FLOAT_EQ(WDBrushSizeOverlay::previewScale(512, 2), 1.0f);
    EXPECT_FLOAT_EQ(WDBrushSizeOverlay::previewScale(1, 2),
                    (1.0f / 512.0f * 0.95f + 0.05f) * 2 * 0.5f);
    overlay.setPreviewImage(nullptr);
    // A null preview image still leaves a preview view, which then follows later size changes.
    ASSERT_TRUE(overlay.preview());
    overlay.setValue(256);
    EXPECT_FLOAT_EQ(float(overlay.preview()->transform().a),
                    WDBrushSizeOverlay::previewScale(256, 1));
}

TEST(WDBrushSizeOverlay, APointerOnlyBelowATallOverlay) {
    WDBrushSizeOverlay square({0, 0, 160, 160});
    WDBrushSizeOverlay tall({0, 0, 160, 200});
    EXPECT_DOUBLE_EQ(square.backgroundPath().boundingBox().maxY(), 160);
    // The tall overlay's background reaches its full 200, past the 160 square, which leaves room
    // for the pointer.
    EXPECT_NEAR(tall.backgroundPath().boundingBox().maxY(), 200, 1e-6);
    // The square part stays 160 high, the overlay's width.
    EXPECT_DOUBLE_EQ(tall.squareBounds().height(), 160);
}

TEST(WDEyedropper, TheSameColourTwiceRedrawsOnceAndTouchesPassThrough) {
    WDEyedropper loupe({0, 0, 160, 160});
    loupe.setColor(WDColor::colorWithRed(1, 0, 0, 1));
    loupe.setColor(WDColor::colorWithRed(1, 0, 0, 1));
    // A colour equal to the current one causes no second redraw.
    EXPECT_EQ(loupe.colorRedisplayCount(), 1);
    loupe.setColor(nullptr);
    loupe.setColor(nullptr);
    // Setting null twice adds only one redraw, for the change from red to null.
    EXPECT_EQ(loupe.colorRedisplayCount(), 2);
    // The centre is not inside the loupe, so touches there reach the view beneath.
    EXPECT_FALSE(loupe.pointInside({80, 80}, nullptr));
}

TEST(WDEyedropper, OnlyTheRingCastsTheShadow) {
    WDEyedropper loupe({0, 0, 160, 160});
    loupe.setBorderWidth(20);
    const auto& shadow = loupe.shadowPath();
    ASSERT_NE(shadow, nullptr);
    // Shadows are filled by the non-zero rule: the middle, where the
    // painting shows through, must lie outside the shape.
    for (gfx::Point middle : {gfx::Point{80, 80}, gfx::Point{104, 104}, gfx::Point{80, 35}})
        EXPECT_FALSE(shadow->contains(middle, gfx::FillRule::NonZero))
            << middle.x << "," << middle.y;
    // Points on the 20-wide ring must be inside the shadow.
    for (gfx::Point band : {gfx::Point{15, 80}, gfx::Point{80, 145}, gfx::Point{80, 25}})
        EXPECT_TRUE(shadow->contains(band, gfx::FillRule::NonZero)) << band.x << "," << band.y;
}

TEST(PartView, FilledShapesAndTheUnsetScale) {
    PartView view({0, 0, 10, 10});
    for (int64_t type = 0; type <= 13; ++type) {
        view.setPartType(type);
        // Of the kinds 0 to 13, only 2, 6, 8, 10 and 12 are filled.
        const bool filled = type == 2 || type == 6 || type == 8 || type == 10 || type == 12;
        EXPECT_EQ(view.isFilledShape(), filled) << type;
    }
    EXPECT_EQ(view.scale(), 1);
    // A negative scale is ignored, and the scale stays at 1.
    view.setScale(-2);
    EXPECT_EQ(view.scale(), 1);
    // With no scissor set, the rectangle is the zero-sized one at (10000, 10000).
    EXPECT_EQ(view.scissorRect(), (gfx::Rect{10000, 10000, 0, 0}));
    // part() returns the same object on every call, with part type 0.
    EXPECT_EQ(&PartFill::part(), &PartFill::part());
    EXPECT_EQ(PartFill::part().partType(), 0);
}

} // namespace
